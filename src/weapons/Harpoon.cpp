// The harpoon's flight, its strikes on enemies and walls, the skewered limb and the drill.
#include "weapons/Harpoon.h"
#include "combat/Combat.h"
#include "combat/GoreZone.h"
#include "combat/TimeBomb.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "weapons/Magnet.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr float kDrillSpin = 14400;       // degrees per second about the bolt's own axis
constexpr float kDrillDamage = 0.15f;
constexpr float kDrillInterval = 0.025f;  // seconds between drill ticks
constexpr float kDamageFalloff = 3;       // each enemy struck takes a third of the damage before
constexpr float kSkewerPush = 1;          // the bolt flies on through a corpse's limb
constexpr float kHitPitchMin = 0.9f, kHitPitchMax = 1.1f;
constexpr float kHitVolume = 0.4f;
constexpr float kSurfaceMargin = 0.5f;    // units behind the last step the surface is looked for from

// Where a stuck bolt is kept so the room's clean-up finds it: the gore container of the room
// around from, else of the nearest active room.
engine::Transform* GoreParent(const engine::GameObject* from, engine::Vector3 near) {
    GoreZone* zone = from ? from->GetComponentInParent<GoreZone>(true) : nullptr;
    if (!zone) {
        float best = 0;
        for (GoreZone* z : engine::FindObjectsOfType<GoreZone>()) {
            const float d = engine::Vector3::Distance(z->transform()->position(), near);
            if (!zone || d < best) {
                zone = z;
                best = d;
            }
        }
    }
    if (!zone) return nullptr;
    return zone->goreZone ? zone->goreZone.get() : zone->transform();
}

engine::FixedJoint* WeldTo(engine::GameObject* bolt, engine::Rigidbody* other) {
    auto* joint = bolt->AddComponent<engine::FixedJoint>();
    joint->SetConnectedBody(other);
    return joint;
}
}  // namespace

void Harpoon::Start() {
    if (!rb) rb = GetComponent<engine::Rigidbody>();
    if (!aud) aud = GetComponent<engine::AudioSource>();
    damageLeft = damage;
}

void Harpoon::Update() {
    const float dt = engine::Time::deltaTime;
    if (!stopped) {
        if (rb && !rb->isKinematic() && rb->velocity().magnitude() > 0) transform()->SetForward(rb->velocity());
        return;
    }
    if (!drilling || !target) return;
    transform()->Rotate(engine::Vector3::forward(), kDrillSpin * dt, engine::Space::Self);
    if (drillCooldown > 0) {
        drillCooldown = engine::Mathf::MoveTowards(drillCooldown, 0, dt);
        return;
    }
    EnemyIdentifier* eid = EnemyIdentifierIdentifier::EnemyOf(target->gameObject());
    if (eid) {
        eid->hitter = std::string(hitter::kDrill);
        eid->DeliverDamage(target->gameObject(), engine::Vector3::zero(), transform()->position(), kDrillDamage, false, 0);
    }
    drillCooldown = kDrillInterval;
}

void Harpoon::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* go = other.gameObject();
    if (!go) return;
    const int l = go->layer();
    if (!hit && (l == layer::Limb || l == layer::EnemySolid) && tag::IsHitZone(go)) StrikeEnemy(other);
    else if (!stopped && layer::IsEnvironment(l)) StrikeWall(other);
}

void Harpoon::StrikeEnemy(engine::Collider& other) {
    engine::GameObject* go = other.gameObject();
    hit = true;
    auto* link = go->GetComponentInParent<EnemyIdentifierIdentifier>(true);
    target = link;
    EnemyIdentifier* eid = EnemyIdentifierIdentifier::EnemyOf(go);
    if (eid) {
        eid->hitter = std::string(hitter::kHarpoon);
        eid->DeliverDamage(go, engine::Vector3::zero(), transform()->position(), damageLeft, false, 0);
    }
    damageLeft /= kDamageFalloff;

    const bool limb = go->layer() == layer::Limb;
    if (limb) {
        if (auto* body = go->GetComponentInParent<engine::Rigidbody>(true)) WeldTo(gameObject(), body);
        if (engine::Transform* gore = GoreParent(go, transform()->position()); gore && go->GetComponentInParent<GoreZone>(true))
            transform()->SetParent(gore, true);
    } else {
        // Frozen and carried by the body it sits in: a kinematic bolt rides with its parent.
        if (rb) {
            rb->SetVelocity(engine::Vector3::zero());
            rb->SetUseGravity(false);
            rb->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
            rb->SetKinematic(true);
        }
        transform()->SetParent(other.transform(), true);
    }

    if (!magnet && limb && eid && eid->dead) {
        // Skewered: the limb rides the bolt on, and the bolt may still stick in a wall.
        go->transform()->SetPosition(transform()->position());
        if (rb) rb->AddForce(transform()->forward() * kSkewerPush, engine::ForceMode::VelocityChange);
    } else {
        stopped = true;
        if (drill) {
            drilling = true;
            if (drillSound) engine::Instantiate(drillSound.get(), transform()->position(), transform()->rotation(), transform());
        }
        Stick();
        if (Magnet* m = GetComponentInChildren<Magnet>(true)) {
            m->onEnemy = true;
            if (eid && !m->Ignores(eid)) m->ignoredEids.emplace_back(eid);
        }
    }
    PlayHitSound(enemyHitSound);
}

void Harpoon::StrikeWall(engine::Collider& other) {
    engine::GameObject* go = other.gameObject();
    hit = stopped = true;
    BackToSurface(other);
    if (rb) {
        rb->SetCollisionDetectionMode(engine::CollisionDetectionMode::Discrete);
        rb->SetKinematic(true);
    }
    engine::Rigidbody* moving =
        (go->CompareTag(tag::Door) || go->CompareTag(tag::Moving)) ? go->GetComponent<engine::Rigidbody>() : nullptr;
    if (moving) {
        WeldTo(gameObject(), moving);
        if (rb) rb->SetKinematic(false);
        transform()->SetParent(other.transform(), true);
    } else if (engine::Transform* gore = GoreParent(go, transform()->position())) {
        transform()->SetParent(gore, true);
    }
    PlayHitSound(environmentHitSound);
    Settle();
}

// A fast bolt is found inside the wall a step after it reached it; it is set back along its
// flight to the surface, so that it sticks out of the wall instead of sinking into it.
void Harpoon::BackToSurface(engine::Collider& wall) {
    if (!rb) return;
    const engine::Vector3 v = rb->velocity();
    const float step = v.magnitude() * engine::Time::fixedDeltaTime;
    if (step <= 0) return;
    const engine::Vector3 flight = v.normalized();
    const engine::Vector3 from = transform()->position() - flight * (step + kSurfaceMargin);
    for (const engine::RaycastHit& h : engine::Physics::RaycastAll(from, flight, step + kSurfaceMargin, layer::EnvironmentMask))
        if (h.collider.get() == &wall) {
            transform()->SetPosition(h.point);
            return;
        }
}

// A bolt stuck in an enemy stops sweeping for contacts, leaves its trail and arms its bomb.
void Harpoon::Stick() {
    if (rb) rb->SetCollisionDetectionMode(engine::CollisionDetectionMode::Discrete);
    Settle();
}

void Harpoon::Settle() {
    for (auto* trail : GetComponentsInChildren<engine::TrailRenderer>()) trail->emitting = false;
    for (auto* bomb : GetComponentsInChildren<TimeBomb>(true)) bomb->StartCountdown();
}

void Harpoon::PlayHitSound(const std::shared_ptr<engine::AudioClip>& clip) {
    combat::PlayClip(aud.get(), clip, kHitVolume, kHitPitchMin, kHitPitchMax);
}

void Harpoon::Describe(engine::Schema<Harpoon>& s) {
    s.field("magnet", &Harpoon::magnet)
        .field("drill", &Harpoon::drill)
        .field("damage", &Harpoon::damage)
        .field("environmentHitSound", &Harpoon::environmentHitSound)
        .field("enemyHitSound", &Harpoon::enemyHitSound)
        .field("drillSound", &Harpoon::drillSound)
        .field("damageLeft", &Harpoon::damageLeft)
        .field("hit", &Harpoon::hit)
        .field("stopped", &Harpoon::stopped)
        .field("drilling", &Harpoon::drilling)
        .field("drillCooldown", &Harpoon::drillCooldown);
}

ENGINE_REGISTER(Harpoon);

}  // namespace game
