// The late-parry zone, the punch volume and the glowing skull.
#include "combat/ProjectileParryZone.h"
#include <algorithm>
#include "combat/Flammable.h"
#include "combat/Projectile.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Schema.h"
#include "world/Names.h"

namespace game {

namespace {
// Shots join the tracked list on trigger entry and leave it on exit, but one destroyed or disabled
// inside stays listed until the next query prunes it. The punch volume disarms itself on its first
// environment or enemy contact, so it acts once each time active is set. The skull glows in two
// stages: a swing widens its light and starts a one-second hold, then Update shrinks the range
// back to the value read in Start, and until it gets there another swing does nothing.
constexpr float kFarthest = 100;          // the zone never tracks a shot farther than this
constexpr float kPunchZoneForce = 10000;
constexpr float kSkullGlow = 2.5f;         // light range while swung, times its rest range
constexpr float kSkullFade = 5;            // range units per second back to rest
constexpr float kSkullHeat = 4;
}  // namespace

void ProjectileParryZone::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* go = other.gameObject();
    if (go->layer() != layer::Projectile || !go->GetComponentInChildren<Projectile>(true)) return;
    // One object can enter more than once, for instance through several colliders. Keeping a
    // single entry per object means one exit is enough to remove it.
    if (std::none_of(projs.begin(), projs.end(), [&](const engine::Ref<engine::GameObject>& g) { return g.get() == go; }))
        projs.emplace_back(go);
    // Only a shot that wears origMat is recoloured, and the exit handler restores only one that
    // wears newMat, so shots with other materials keep their look.
    if (auto* r = go->GetComponent<engine::MeshRenderer>(); r && origMat && r->sharedMaterial() == origMat)
        r->SetSharedMaterial(newMat);
}

void ProjectileParryZone::OnTriggerExit(engine::Collider& other) {
    engine::GameObject* go = other.gameObject();
    if (go->layer() != layer::Projectile) return;
    auto it = std::find_if(projs.begin(), projs.end(), [&](const engine::Ref<engine::GameObject>& g) { return g.get() == go; });
    if (it == projs.end()) return;
    projs.erase(it);
    if (auto* r = go->GetComponent<engine::MeshRenderer>(); r && newMat && r->sharedMaterial() == newMat)
        r->SetSharedMaterial(origMat);
}

Projectile* ProjectileParryZone::CheckParryZone() {
    Projectile* best = nullptr;
    float bestDistance = kFarthest;
    const engine::Vector3 from = transform()->parent() ? transform()->parent()->position() : transform()->position();
    std::vector<engine::GameObject*> spent;
    for (auto& entry : projs) {
        engine::GameObject* go = entry.get();
        if (!go || !go->activeInHierarchy()) {
            spent.push_back(go);
            continue;
        }
        const float d = engine::Vector3::Distance(go->transform()->position(), from);
        // This test comes before the deflectable check, so an undeflectable shot is dropped only
        // when it is nearer than the best found so far. A farther one stays listed until a later
        // query.
        if (d >= bestDistance) continue;
        Projectile* p = go->GetComponentInChildren<Projectile>(true);
        if (p && !p->undeflectable) {
            best = p;
            bestDistance = d;
        } else {
            spent.push_back(go);
        }
    }
    // Removal waits until the loop is over, because erasing inside it would invalidate the
    // iteration.
    std::erase_if(projs, [&](const engine::Ref<engine::GameObject>& g) {
        return !g || std::find(spent.begin(), spent.end(), g.get()) != spent.end();
    });
    return best;
}

void ProjectileParryZone::Describe(engine::Schema<ProjectileParryZone>& s) {
    s.field("projs", &ProjectileParryZone::projs)
        .field("origMat", &ProjectileParryZone::origMat)
        .field("newMat", &ProjectileParryZone::newMat);
}

void PunchZone::OnTriggerStay(engine::Collider& other) {
    if (!active) return;
    engine::GameObject* go = other.gameObject();
    if (layer::IsEnvironment(go->layer())) {
        engine::Log::Info("bep");
        if (auto* aud = GetComponent<engine::AudioSource>()) aud->Play();
        active = false;
        return;
    }
    if (!go->CompareTag(tag::Enemy)) return;
    // Cleared before the enemy lookup, so a tagged part that leads to no identifier still uses up
    // the hit.
    active = false;
    EnemyIdentifier* eid = EnemyIdentifierIdentifier::EnemyOf(go);
    if (!eid) eid = go->GetComponent<EnemyIdentifier>();
    if (!eid) return;
    const engine::Vector3 at = go->transform()->position();
    eid->DeliverDamage(go, (transform()->position() - at).normalized() * kPunchZoneForce, at, 1, false, 1);
}

void PunchZone::Describe(engine::Schema<PunchZone>& s) { s.field("active", &PunchZone::active); }

void Skull::Start() {
    if (!light) light = GetComponentInChildren<engine::Light>(true);
    if (light) origRange = light->range;
}

void Skull::Update() {
    const float dt = engine::Time::deltaTime;
    // The fade starts only after the hold has run out. With a rest range of 4 the swing sets 10,
    // holds it for 1 s, then falls by 5 per second and is back at 4 after another 1.2 s.
    if (litTime > 0) litTime = engine::Mathf::MoveTowards(litTime, 0, dt);
    else if (light && light->range > origRange)
        light->range = engine::Mathf::MoveTowards(light->range, origRange, kSkullFade * dt);
}

void Skull::PunchWith() {
    // The exact comparison works because MoveTowards lands on its target rather than near it.
    // During the glow a swing neither extends the hold nor replays the sound.
    if (!light || light->range != origRange) return;
    litTime = 1;
    light->range = origRange * kSkullGlow;
    if (auto* aud = GetComponent<engine::AudioSource>()) aud->Play();
}

void Skull::HitWith(engine::GameObject* target) {
    if (!target) return;
    if (auto* fire = target->GetComponent<Flammable>()) fire->Burn(kSkullHeat);
}

void Skull::Describe(engine::Schema<Skull>& s) {
    s.field("light", &Skull::light)
        .field("origRange", &Skull::origRange)
        .field("litTime", &Skull::litTime)
        .op("PunchWith", &Skull::PunchWith)
        .op("HitWith", &Skull::HitWith);
}

ENGINE_REGISTER(ProjectileParryZone);
ENGINE_REGISTER(PunchZone);
ENGINE_REGISTER(Skull);

}  // namespace game
