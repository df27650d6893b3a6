// A nail's flight, its hits on enemies and walls, the style its magnet-borne hits earn, and
// its zap.
#include "weapons/Nail.h"
#include <algorithm>
#include "combat/Breakable.h"
#include "combat/Combat.h"
#include "combat/Flammable.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "enemies/Style.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "weapons/Magnet.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr float kRemoveAfter = 5;         // seconds of free flight or rest before a loose nail goes
constexpr float kMasterRemoveAfter = 15;  // seconds: every nail goes by then, stuck or not
constexpr float kWallRemoveAfter = 1;
constexpr float kBoundsCheckEvery = 2;    // seconds
constexpr float kLowest = -300, kFarthest = 1000;  // a nail beyond these has left the level
constexpr float kEnemyPush = 3000;
constexpr float kSinkIn = 0.5f;           // units the nail goes on into the body it sticks in
constexpr float kHitPitchMin = 0.9f, kHitPitchMax = 1.1f;
constexpr float kHitVolume = 0.2f;
constexpr float kFireHeat = 2;
constexpr int kAttraptorPoints = 60, kBipolarPoints = 120, kNailbombKillPoints = 120, kNailbombHitPoints = 10;

bool IsEnemyPart(const engine::GameObject* go) {
    const int l = go->layer();
    return (l == layer::Limb || l == layer::EnemySolid) && (tag::IsHitZone(go) || go->CompareTag(tag::Enemy));
}

// A solid nail meets a husk's main collider before any of its limbs inside it; it then hits
// the hit zone nearest to where it struck, or it would glance off every husk it is aimed at.
engine::Transform* NearestHitZone(engine::GameObject* enemyRoot, engine::Vector3 at) {
    engine::Transform* best = nullptr;
    float bestDistance = 0;
    for (auto* link : enemyRoot->GetComponentsInChildren<EnemyIdentifierIdentifier>()) {
        if (!tag::IsHitZone(link->gameObject())) continue;
        const float d = engine::Vector3::Distance(link->transform()->position(), at);
        if (!best || d < bestDistance) {
            best = link->transform();
            bestDistance = d;
        }
    }
    return best;
}
}  // namespace

void Nail::Start() {
    if (!rb) rb = GetComponent<engine::Rigidbody>();
    if (!aud) aud = GetComponent<engine::AudioSource>();
    Invoke("RemoveTime", kRemoveAfter);
    Invoke("MasterRemoveTime", kMasterRemoveAfter);
    InvokeRepeating("SlowUpdate", kBoundsCheckEvery, kBoundsCheckEvery);
}

// Nails point back along their flight, so the trail and the model read right.
void Nail::Update() {
    if (hit || !rb || rb->isKinematic()) return;
    const engine::Vector3 v = rb->velocity();
    if (v.magnitude() > 0) transform()->SetForward(-v);
}

void Nail::OnCollisionEnter(const engine::Collision& c) {
    if (c.collider) Touch(*c.collider, true);
}

void Nail::OnTriggerEnter(engine::Collider& other) { Touch(other, false); }

void Nail::Touch(engine::Collider& other, bool solid) {
    engine::GameObject* go = other.gameObject();
    if (hit || !go) return;
    if (IsEnemyPart(go)) {
        hit = true;
        HitEnemy(other.transform());
        return;
    }
    if (go->layer() == layer::EnemyTrigger && go->CompareTag(tag::Enemy) && go->GetComponent<EnemyIdentifier>()) {
        if (engine::Transform* zone = NearestHitZone(go, transform()->position())) {
            hit = true;
            HitEnemy(zone);
        }
        return;
    }
    if (!solid || !layer::IsEnvironment(go->layer()) || !magnets.empty()) return;
    hit = true;
    CancelInvoke("RemoveTime");
    Invoke("RemoveTime", kWallRemoveAfter);
    PlayHitSound(environmentHitSound);
    if (auto* breakable = go->GetComponent<Breakable>())
        if ((breakable->weak || heated) && !breakable->precisionOnly) breakable->Break();
    if (heated)
        if (auto* fire = go->GetComponentInChildren<Flammable>()) fire->Burn(kFireHeat);
}

void Nail::HitEnemy(engine::Transform* other) {
    if (!other) return;
    EnemyIdentifier* eid = EnemyIdentifierIdentifier::EnemyOf(other->gameObject());
    if (!eid) eid = other->gameObject()->GetComponentInParent<EnemyIdentifier>();
    if (!eid) return;
    eid->hitter = std::string(hitter::kNail);
    if (std::find(eid->hitterWeapons.begin(), eid->hitterWeapons.end(), weaponType) == eid->hitterWeapons.end())
        eid->hitterWeapons.push_back(weaponType);

    // A magnet sitting in this very enemy still holds the nail, but the hit is softened for
    // each such magnet: the pull alone should not grind an enemy down.
    bool heldByItsOwnMagnet = false;
    for (auto& m : magnets)
        if (m && m->Ignores(eid)) {
            damage /= 2;
            heldByItsOwnMagnet = true;
        }

    const bool wasAlive = !eid->dead;
    const engine::Vector3 push = (other->position() - transform()->position()).normalized() * kEnemyPush;
    eid->DeliverDamage(other->gameObject(), push, transform()->position(), damage, false, 0);
    const bool killed = wasAlive && eid->dead;

    size_t holding = 0;
    for (auto& m : magnets)
        if (m) ++holding;
    if (killed && !heldByItsOwnMagnet && holding > 0) {
        if (holding == 1) enemystyle::AddPoints(kAttraptorPoints, "<color=cyan>ATTRAPTOR</color>");
        else enemystyle::AddPoints(kBipolarPoints, "<color=cyan>BIPOLAR</color>");
    } else if (launched) {
        if (killed) enemystyle::AddPoints(kNailbombKillPoints, "NAILBOMBED");
        else if (!eid->dead) enemystyle::AddPoints(kNailbombHitPoints, "<color=grey>NAILBOMBED</color>");
    }

    ++eid->nailsAmount;
    eid->nails.emplace_back(this);

    PlayHitSound(enemyHitSound);
    const engine::Vector3 flight = -transform()->forward();
    for (engine::Collider* c : GetComponents<engine::Collider>()) c->SetEnabled(false);
    if (rb) {
        rb->SetKinematic(true);
        engine::Destroy(rb.get());
        rb = nullptr;
    }
    transform()->SetPosition(transform()->position() + flight * kSinkIn);
    transform()->SetParent(other, true);
    if (auto* trail = GetComponentInChildren<engine::TrailRenderer>()) trail->emitting = false;
    CancelInvoke("RemoveTime");

    if (heated)
        if (auto* fire = eid->GetComponentInChildren<Flammable>()) fire->Burn(kFireHeat);
}

void Nail::MagnetCaught(Magnet* magnet) {
    if (!magnet || hit) return;
    CancelInvoke("RemoveTime");
    launched = false;
    if (std::find(magnets.begin(), magnets.end(), engine::Ref<Magnet>(magnet)) == magnets.end())
        magnets.emplace_back(magnet);
}

// The last magnet letting go turns the nail into a free shot of its own.
void Nail::MagnetRelease(Magnet* magnet) {
    std::erase_if(magnets, [&](const engine::Ref<Magnet>& m) { return !m || m.get() == magnet; });
    if (hit) return;
    Invoke("RemoveTime", kRemoveAfter);
    if (!magnets.empty()) return;
    if (auto* sphere = GetComponent<engine::SphereCollider>()) sphere->SetEnabled(true);
    launched = true;
}

void Nail::Zap() {
    ++zaps;
    zapped = true;
    if (!zapMaterial) return;
    for (engine::Renderer* r : GetComponentsInChildren<engine::Renderer>())
        if (!dynamic_cast<engine::TrailRenderer*>(r)) r->sharedMaterials = {zapMaterial};
}

void Nail::RemoveTime() { engine::Destroy(gameObject()); }
void Nail::MasterRemoveTime() { engine::Destroy(gameObject()); }

void Nail::SlowUpdate() {
    const engine::Vector3 p = transform()->position();
    if (p.y < kLowest || p.x < -kFarthest || p.x > kFarthest || p.z < -kFarthest || p.z > kFarthest)
        engine::Destroy(gameObject());
}

// A zapped nail bursts into sparks when it goes, but not when the level is torn down.
void Nail::OnDestroy() {
    if (!zapped || !zapParticle) return;
    engine::Scene* scene = gameObject()->scene();
    if (scene && scene->unloading) return;
    combat::Spawn(zapParticle, transform()->position(), transform()->rotation());
}

void Nail::PlayHitSound(const std::shared_ptr<engine::AudioClip>& clip) {
    combat::PlayClip(aud.get(), clip, kHitVolume, kHitPitchMin, kHitPitchMax);
}

void Nail::Describe(engine::Schema<Nail>& s) {
    s.field("damage", &Nail::damage)
        .field("heated", &Nail::heated)
        .field("weaponType", &Nail::weaponType)
        .field("environmentHitSound", &Nail::environmentHitSound)
        .field("enemyHitSound", &Nail::enemyHitSound)
        .field("zapMaterial", &Nail::zapMaterial)
        .field("zapParticle", &Nail::zapParticle)
        .field("hit", &Nail::hit)
        .field("zapped", &Nail::zapped)
        .field("launched", &Nail::launched)
        .field("zaps", &Nail::zaps)
        .op("Zap", &Nail::Zap)
        .op("RemoveTime", &Nail::RemoveTime)
        .op("MasterRemoveTime", &Nail::MasterRemoveTime)
        .op("SlowUpdate", &Nail::SlowUpdate);
}

ENGINE_REGISTER(Nail);

}  // namespace game
