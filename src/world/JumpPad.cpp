// The jump pad's throw: velocity set along the pad's up axis, kept on the axes it lacks.
#include "world/JumpPad.h"
#include "enemies/EnemyIdentifier.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Schema.h"
#include "player/GroundCheck.h"
#include "player/NewMovement.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr float kSlamBoost = 1.2f;      // a slam into the pad throws 20% higher
constexpr float kEnemyNudge = 10;       // upward push that tells an enemy it left the ground
constexpr float kPitchSpread = 0.1f;
}  // namespace

void JumpPad::Start() {
    if (!aud) aud = GetComponent<engine::AudioSource>();
    if (aud) origPitch = aud->pitch;
}

void JumpPad::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* go = other.gameObject();
    float multiplier = 1;
    if (go->CompareTag(tag::Player)) {
        if (NewMovement* nm = go->GetComponentInParent<NewMovement>()) {
            // Launch ends the slam, so read it first.
            const bool slamming = nm->gc && nm->gc->heavyFall;
            nm->Launch(other.transform()->position(), 0, 1);
            if (slamming) multiplier = kSlamBoost;
        }
    } else if (go->CompareTag(tag::Enemy)) {
        if (auto* eid = go->GetComponent<EnemyIdentifier>(); eid && !eid->dead)
            eid->DeliverDamage(go, engine::Vector3::up() * kEnemyNudge, other.transform()->position(), 0, false, 0);
    }
    auto* body = go->GetComponent<engine::Rigidbody>();
    if (!body || body->isKinematic()) return;
    const engine::Vector3 up = transform()->up();
    engine::Vector3 v = body->velocity();
    if (up.x != 0) v.x = multiplier * up.x * force;
    if (up.y != 0) v.y = multiplier * up.y * force;
    if (up.z != 0) v.z = multiplier * up.z * force;
    body->SetVelocity(v);
    PlayLaunch(go, v);
}

// Heavy bodies thump, light ones and projectiles flick; a projectile turns along its flight.
void JumpPad::PlayLaunch(engine::GameObject* go, engine::Vector3 velocity) {
    const int l = go->layer();
    const bool heavy = (layer::Bit(l) & layer::JumpPadHeavyMask) != 0;
    if (l == layer::Projectile && velocity != engine::Vector3::zero()) go->transform()->SetForward(velocity);
    if (!aud) return;
    aud->clip = heavy ? launchSound : lightLaunchSound;
    aud->pitch = origPitch + engine::Random::Range(-kPitchSpread, kPitchSpread);
    aud->Play();
}

void JumpPad::Describe(engine::Schema<JumpPad>& s) {
    s.field("force", &JumpPad::force)
        .field("launchSound", &JumpPad::launchSound)
        .field("lightLaunchSound", &JumpPad::lightLaunchSound)
        .field("origPitch", &JumpPad::origPitch);
}

ENGINE_REGISTER(JumpPad);

}  // namespace game
