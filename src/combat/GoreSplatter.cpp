// Gib flight, freezing and clean-up, and the ambient particle switch.
#include "combat/GoreSplatter.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "world/Names.h"

namespace game {

namespace {
// The integer range leaves out its upper end, so the force is a whole number from 20 to 59.
constexpr int kForceMin = 20, kForceMaxExclusive = 60;
constexpr float kStopGoreAfter = 5;   // seconds a frozen-gore gib has to land
constexpr float kRestingSpeed = 0.1f;
constexpr float kLowest = -300, kFarthest = 1000;  // beyond: fallen out of the world
// Keys of stored settings. With another spelling the lookup would find nothing and fall back to
// the default 0.
constexpr const char* kFreezeGore = "FreGor";
constexpr const char* kEnviroParticles = "EnvPar";

// Needs both an environment layer and a wall or floor tag; other contacts never count as landing.
bool RestingSurface(const engine::Collision& c) {
    return c.gameObject && layer::IsEnvironment(c.gameObject->layer()) &&
           (c.gameObject->CompareTag(tag::Wall) || c.gameObject->CompareTag(tag::Floor));
}
}  // namespace

void GoreSplatter::Start() {
    if (!rb) rb = GetComponent<engine::Rigidbody>();
    // Not normalised, so the launch speed varies with its length as well: near zero the gib hardly
    // moves, while (1, 1, 1) with force 59 gives about 102 units per second.
    direction = engine::Vector3(engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f),
                                engine::Random::Range(-1.0f, 1.0f));
    force = static_cast<float>(engine::Random::Range(kForceMin, kForceMaxExclusive));
    if (rb) rb->AddForce(direction * force, engine::ForceMode::VelocityChange);
    transform()->SetRotation(engine::Random::rotation());
    // Read once, so a changed setting affects only gibs that start later.
    freezeGore = engine::Prefs::GetInt(kFreezeGore, 0) == 1;
    Invoke("ReadyToStopGore", kStopGoreAfter);
    InvokeRepeating("SlowUpdate", 1, 1);
}

void GoreSplatter::SlowUpdate() {
    const engine::Vector3 p = transform()->position();
    // Applies whatever the freeze setting is. There is no upper height limit: y = 500 stays, x =
    // -1001 is removed.
    if (p.y < kLowest || engine::Mathf::Abs(p.x) > kFarthest || engine::Mathf::Abs(p.z) > kFarthest) {
        engine::Destroy(gameObject());
        return;
    }
    // Only vertical speed is tested, so a touching gib that slides at (3, 0.05, 0) freezes too.
    if (!freezeGore || !goreOver || !rb || engine::Mathf::Abs(rb->velocity().y) > kRestingSpeed) return;
    // Takes away the physics and then this component, leaving the object in place as still
    // scenery.
    engine::Destroy(rb.get());
    if (auto* c = GetComponent<engine::Collider>()) engine::Destroy(c);
    engine::Destroy(this);
}

void GoreSplatter::OnCollisionEnter(const engine::Collision& c) {
    // Counts surfaces rather than keeping a flag. A gib on floor and wall has 2; leaving the wall
    // gives 1 and it still counts as landed, and leaving the floor too gives 0.
    if (freezeGore && RestingSurface(c)) goreOver = ++touchedCollisions > 0;
}

void GoreSplatter::OnCollisionExit(const engine::Collision& c) {
    if (freezeGore && RestingSurface(c)) goreOver = --touchedCollisions > 0;
}

void GoreSplatter::ReadyToStopGore() {
    // Runs once. A gib in contact at that moment is kept, even if still moving, and SlowUpdate can
    // freeze it later.
    if (freezeGore && !goreOver) engine::Destroy(gameObject());
}

void GoreSplatter::Describe(engine::Schema<GoreSplatter>& s) {
    s.field("rb", &GoreSplatter::rb)
        .field("freezeGore", &GoreSplatter::freezeGore)
        .field("goreOver", &GoreSplatter::goreOver)
        .op("SlowUpdate", &GoreSplatter::SlowUpdate)
        .op("ReadyToStopGore", &GoreSplatter::ReadyToStopGore);
}

void EnviroParticle::Start() {
    if (!part) part = GetComponent<engine::ParticleSystem>();
    // Start can only stop the particles; CheckEnviroParticles is the one that also plays them.
    if (part && engine::Prefs::GetInt(kEnviroParticles, 0) == 1)
        part->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
}

// Reads the setting again at each enabling, so a change made while the object was off takes
// effect.
void EnviroParticle::OnEnable() { CheckEnviroParticles(); }

// Applies the setting in both directions: 1 stops emission and clears the particles already in the
// air, and other values, the unset default included, play.
void EnviroParticle::CheckEnviroParticles() {
    if (!part) part = GetComponent<engine::ParticleSystem>();
    if (!part) return;
    if (engine::Prefs::GetInt(kEnviroParticles, 0) == 1)
        part->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    else
        part->Play();
}

void EnviroParticle::Describe(engine::Schema<EnviroParticle>& s) {
    s.field("part", &EnviroParticle::part).op("CheckEnviroParticles", &EnviroParticle::CheckEnviroParticles);
}

ENGINE_REGISTER(GoreSplatter);
ENGINE_REGISTER(EnviroParticle);

}  // namespace game
