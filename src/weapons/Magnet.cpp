// The magnet's pull on loose metal and nailed enemies, and its last fling.
#include "weapons/Magnet.h"
#include <algorithm>
#include "enemies/EnemyIdentifier.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Schema.h"
#include "weapons/Nail.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr float kBodyPull = 50;     // loose metal is light: a strong pull
constexpr float kEnemyPull = 5;     // per nail the enemy carries
constexpr float kFlingRadius = 20;  // the cast that looks for an enemy to fling each nail at
constexpr float kFlingRange = 100;
constexpr float kFlingForce = 10;

template <class T>
bool Listed(const std::vector<engine::Ref<T>>& list, const T* item) {
    return std::any_of(list.begin(), list.end(), [&](const engine::Ref<T>& r) { return r.get() == item; });
}
}  // namespace

void Magnet::Start() {
    if (!col) col = GetComponent<engine::SphereCollider>();
    lmask = engine::LayerMask(layer::Bit(layer::Limb) | layer::Bit(layer::EnemySolid));
}

float Magnet::Radius() const {
    if (!col) return 0;
    const engine::Vector3 s = transform()->lossyScale();
    return col->radius() * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

bool Magnet::Ignores(const EnemyIdentifier* e) const { return e && Listed(ignoredEids, e); }

void Magnet::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* go = other.gameObject();
    if (!go) return;
    if (go->layer() == layer::Projectile && go->CompareTag(tag::Metal)) {
        engine::Rigidbody* body = other.attachedRigidbody();
        if (!body || Listed(affectedRbs, body)) return;
        affectedRbs.emplace_back(body);
        if (auto* nail = body->GetComponent<Nail>()) nail->MagnetCaught(this);
    } else if (go->layer() == layer::EnemyTrigger) {
        auto* eid = go->GetComponent<EnemyIdentifier>();
        if (!eid || eid->bigEnemy || Listed(eids, eid) || Ignores(eid)) return;
        auto* body = go->GetComponent<engine::Rigidbody>();
        if (!body) return;
        eids.emplace_back(eid);
        eidRbs.emplace_back(body);
    }
}

void Magnet::OnTriggerExit(engine::Collider& other) {
    // A magnet on its way out loses its sphere before it goes, and every body in it "leaves":
    // those are the ones its last fling must still throw.
    if (pendingDestroy() || gameObject()->pendingDestroy()) return;
    engine::GameObject* go = other.gameObject();
    if (!go) return;
    if (go->layer() == layer::Projectile && go->CompareTag(tag::Metal)) {
        engine::Rigidbody* body = other.attachedRigidbody();
        if (!body || !Listed(affectedRbs, body)) return;
        std::erase_if(affectedRbs, [&](const engine::Ref<engine::Rigidbody>& r) { return r.get() == body; });
        if (auto* nail = body->GetComponent<Nail>()) nail->MagnetRelease(this);
    } else if (go->layer() == layer::EnemyTrigger) {
        auto* eid = go->GetComponent<EnemyIdentifier>();
        for (size_t i = 0; i < eids.size(); ++i)
            if (eids[i].get() == eid) {
                eids.erase(eids.begin() + static_cast<std::ptrdiff_t>(i));
                eidRbs.erase(eidRbs.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
    }
}

// Pulls weaken linearly to nothing at the sphere's edge.
void Magnet::Update() {
    const float dt = engine::Time::deltaTime;
    PullBodies(dt);
    PullEnemies(dt);
}

void Magnet::PullBodies(float dt) {
    const float radius = Radius();
    if (radius <= 0) return;
    const engine::Vector3 here = transform()->position();
    for (auto& ref : affectedRbs) {
        engine::Rigidbody* body = ref.get();
        if (!body) continue;
        const engine::Vector3 toMagnet = here - body->position();
        const float falloff = (radius - toMagnet.magnitude()) / radius;
        body->AddForce(toMagnet * dt * (falloff * strength * kBodyPull));
    }
    std::erase_if(affectedRbs, [](const engine::Ref<engine::Rigidbody>& r) { return !r; });
}

// An enemy is pulled harder the more nails it holds, and only while physics moves it.
void Magnet::PullEnemies(float dt) {
    const float radius = Radius();
    const engine::Vector3 here = transform()->position();
    for (size_t i = eids.size(); i-- > 0;) {
        EnemyIdentifier* eid = eids[i].get();
        engine::Rigidbody* body = eidRbs[i].get();
        if (!eid || !body || Ignores(eid)) {
            eids.erase(eids.begin() + static_cast<std::ptrdiff_t>(i));
            eidRbs.erase(eidRbs.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (eid->nailsAmount <= 0 || body->isKinematic() || radius <= 0) continue;
        eid->useBrakes = false;
        eid->magneted = true;
        const engine::Vector3 toMagnet = here - body->position();
        const float falloff = (radius - toMagnet.magnitude()) / radius;
        body->AddForce(toMagnet.normalized() * dt * (falloff * strength * static_cast<float>(eid->nailsAmount) * kEnemyPull));
    }
}

void Magnet::OnDestroy() {
    engine::Scene* scene = gameObject()->scene();
    if (scene && scene->unloading) return;
    Launch();
}

// Every held body is flung outward: at the first enemy part a wide cast away from the magnet
// finds, else straight away.
void Magnet::Launch() {
    const engine::Vector3 here = transform()->position();
    for (auto& ref : affectedRbs) {
        engine::Rigidbody* body = ref.get();
        if (!body) continue;
        body->SetVelocity(engine::Vector3::zero());
        const engine::Vector3 from = body->position();
        const engine::Vector3 away = (from - here).normalized();
        engine::Vector3 direction = away;
        if (engine::Physics::SphereCast(from, kFlingRadius, away, rhit, kFlingRange, lmask.value))
            direction = (rhit.point - from).normalized();
        body->AddForce(direction * strength * kFlingForce);
        if (auto* nail = body->GetComponent<Nail>()) nail->MagnetRelease(this);
    }
    affectedRbs.clear();
}

void Magnet::Describe(engine::Schema<Magnet>& s) {
    s.field("strength", &Magnet::strength)
        .field("onEnemy", &Magnet::onEnemy)
        .field("col", &Magnet::col)
        .op("Launch", &Magnet::Launch);
}

ENGINE_REGISTER(Magnet);

}  // namespace game
