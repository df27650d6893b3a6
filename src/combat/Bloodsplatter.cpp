// A blood burst's life, its heals and the stains its particles leave.
#include "combat/Bloodsplatter.h"
#include "combat/Combat.h"
#include "combat/GoreZone.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "player/NewMovement.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr float kPitchMin = 0.75f, kPitchMax = 1.5f;
constexpr float kColliderLife = 0.25f;                 // seconds the heal trigger lasts
constexpr float kLifeMin = 2.5f, kLifeMax = 5;         // seconds before the burst goes
constexpr int kParticleHeal = 3;
constexpr float kStainCheck = 0.01f;                   // seconds a fresh stain looks for a remover
constexpr const char* kBloodOn = "BlOn";
constexpr const char* kStainChance = "BlStCh";
constexpr int kDefaultStainChance = 50;                // percent

// A missing setting counts as on.
bool BloodOn() { return engine::Prefs::GetInt(kBloodOn, 1) == 1; }
bool IsPlayer(const engine::GameObject* go) { return go && go->CompareTag(tag::Player); }
}  // namespace

// The halving is in whole numbers: 50 becomes 25, and 25 becomes 12.
int StainChance(bool halfChance) {
    const int chance = engine::Prefs::GetInt(kStainChance, kDefaultStainChance);
    return halfChance ? chance / 2 : chance;
}

// The upper bound is left out of the draw, so the result runs from 0 to count - 1. The -1 for an
// empty list is no index; Stain checks for looks before it asks.
int StainMaterialIndex(int count) { return count > 0 ? engine::Random::Range(0, count) : -1; }

void Bloodsplatter::Start() {
    // beenPlayed is also a schema field, so a burst that arrives with it set stays silent.
    if (!beenPlayed)
        if (auto* aud = GetComponent<engine::AudioSource>()) {
            beenPlayed = true;
            aud->pitch = engine::Random::Range(kPitchMin, kPitchMax);
            aud->Play();
        }
    if (!col) col = GetComponent<engine::SphereCollider>();
    // The trigger goes long before the burst does, so healing by touch needs the player close at
    // the start, while particles can still heal him later.
    Invoke("DestroyCollider", kColliderLife);
    Invoke("DestroyIt", engine::Random::Range(kLifeMin, kLifeMax));
    if (auto* particles = GetComponent<engine::ParticleSystem>()) {
        // With blood switched off only the particles are stopped and cleared; the trigger stays,
        // so the burst still heals on touch.
        if (BloodOn()) particles->Play();
        else particles->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    }
}

void Bloodsplatter::GetReady() { ready = true; }

void Bloodsplatter::OnTriggerEnter(engine::Collider& other) {
    // healed_ is set only once a real player is found, so a tagged object without one does not use
    // up the heal. After that the flag blocks a second trigger event, even one that comes before
    // the collider is gone.
    if (!ready || healed_ || !IsPlayer(other.gameObject())) return;
    NewMovement* player = combat::PlayerOf(other.gameObject());
    if (!player) return;
    healed_ = true;
    DestroyCollider();
    player->GetHealth(hpAmount, false);
}

void Bloodsplatter::DestroyCollider() {
    if (col) engine::Destroy(col.get());
    // Start's timer calls this again after a heal has already removed the collider; the cleared
    // reference makes that second call do nothing.
    col = nullptr;
}

void Bloodsplatter::DestroyIt() { engine::Destroy(gameObject()); }

void Bloodsplatter::OnParticleCollision(engine::GameObject* other) {
    if (!other) return;
    if (IsPlayer(other)) {
        if (!ready || !hpOnParticleCollision || !BloodOn()) return;
        auto* particles = GetComponent<engine::ParticleSystem>();
        NewMovement* player = combat::PlayerOf(other);
        if (!particles || !player) return;
        std::vector<engine::ParticleCollisionEvent> events;
        // Each collision event heals separately and healed_ is not consulted: 4 events in one call
        // give 12 health.
        for (int i = particles->GetCollisionEvents(other, events); i > 0; --i) player->GetHealth(kParticleHeal, false);
        return;
    }
    // Stains need one of these tags, and glass must also have at least one child; a childless pane
    // gets none. The ready flag plays no part here, so an unready burst can stain too.
    const bool surface = other->CompareTag(tag::Wall) || other->CompareTag(tag::Floor) || other->CompareTag(tag::Moving);
    const bool pane = (other->CompareTag(tag::Glass) || other->CompareTag(tag::GlassFloor)) &&
                      other->transform()->childCount() > 0;
    if (surface || pane) Stain(other);
}

GoreZone* Bloodsplatter::Zone() {
    // The zone above the burst wins over a search of the whole scene, and the result is kept for
    // later calls. Only stains on moving surfaces ask for it.
    if (!gz) gz = GetComponentInParent<GoreZone>(true);
    if (!gz) gz = engine::FindObjectOfType<GoreZone>();
    return gz.get();
}

void Bloodsplatter::Stain(engine::GameObject* surface) {
    // The draw runs from 0 to 99 and must be below the chance: at 50 the draws 0 to 49 leave a
    // stain, at 0 none do and at 100 all do.
    if (!bloodStain || StainChance(halfChance) <= engine::Random::Range(0, 100)) return;
    auto* particles = GetComponent<engine::ParticleSystem>();
    std::vector<engine::ParticleCollisionEvent> events;
    if (!particles || particles->GetCollisionEvents(surface, events) == 0) return;
    // Only the first event is used, so one call leaves at most one stain however many particles
    // hit.
    const engine::ParticleCollisionEvent& hit = events.front();
    engine::GameObject* stain = engine::Instantiate(bloodStain.get(), hit.intersection, transform()->rotation());
    if (!stain) return;
    // The stain's forward points into the surface. A zero normal gives no direction, so the
    // burst's rotation is kept.
    if (hit.normal != engine::Vector3::zero()) stain->transform()->SetForward(-hit.normal);
    if (!materials.empty())
        if (auto* r = stain->GetComponentInChildren<engine::Renderer>(true))
            r->SetSharedMaterial(materials[static_cast<size_t>(StainMaterialIndex(static_cast<int>(materials.size())))]);
    // The random roll about the stain's own forward axis has to follow SetForward, which would
    // otherwise overwrite it.
    stain->transform()->Rotate(engine::Vector3::forward(), static_cast<float>(engine::Random::Range(0, 359)));
    if (surface->CompareTag(tag::Moving)) {
        stain->transform()->SetParent(surface->transform(), true);
        // A stain on a moving surface hangs under that surface and not beside the burst, so it is
        // entered in the zone's outsideGore list.
        if (GoreZone* zone = Zone()) zone->outsideGore.emplace_back(stain);
    } else if (surface->CompareTag(tag::Glass) || surface->CompareTag(tag::GlassFloor)) {
        stain->transform()->SetParent(surface->transform(), true);
    } else {
        // The stain goes under the burst's parent, not the burst itself, or it would vanish with
        // the burst after a few seconds.
        stain->transform()->SetParent(transform()->parent(), true);
    }
}

// DestroyCollider and DestroyIt are registered under the same strings that Start hands to Invoke;
// keep both spellings in step.
void Bloodsplatter::Describe(engine::Schema<Bloodsplatter>& s) {
    s.field("hpAmount", &Bloodsplatter::hpAmount)
        .field("hpOnParticleCollision", &Bloodsplatter::hpOnParticleCollision)
        .field("halfChance", &Bloodsplatter::halfChance)
        .field("bloodStain", &Bloodsplatter::bloodStain)
        .field("materials", &Bloodsplatter::materials)
        .field("ready", &Bloodsplatter::ready)
        .field("col", &Bloodsplatter::col)
        .field("beenPlayed", &Bloodsplatter::beenPlayed)
        .op("GetReady", &Bloodsplatter::GetReady)
        .op("DestroyCollider", &Bloodsplatter::DestroyCollider)
        .op("DestroyIt", &Bloodsplatter::DestroyIt)
        .op("OnParticleCollision", &Bloodsplatter::OnParticleCollision);
}

void Bloodstain::Start() { Invoke("StopChecking", kStainCheck); }

// The trigger and its body are there only for the first moment's look for a remover. A room
// keeps up to its gore limit of stains, lying where a crowd walks and where blood falls, and
// each one left in physics would cost every step: its body, its pairs with the feet over it
// and the particle casts that pass it. Past the check the stain is only a picture.
void Bloodstain::StopChecking() {
    // The flag drops first, so a trigger event that still arrives while the colliders are being
    // destroyed cannot remove the stain.
    checking = false;
    for (engine::Collider* c : GetComponents<engine::Collider>()) engine::Destroy(c);
    if (auto* body = GetComponent<engine::Rigidbody>()) engine::Destroy(body);
}

void Bloodstain::OnTriggerEnter(engine::Collider& other) {
    if (checking && other.gameObject()->layer() == layer::StainRemover) engine::Destroy(gameObject());
}

void Bloodstain::Describe(engine::Schema<Bloodstain>& s) {
    s.field("checking", &Bloodstain::checking).op("StopChecking", &Bloodstain::StopChecking);
}

ENGINE_REGISTER(Bloodsplatter);
ENGINE_REGISTER(Bloodstain);

}  // namespace game
