/*
 * Ties a body part to its enemy and watches for parts that leave the playable space. EnemyOf walks
 * up from an object to the nearest link and then to the identity, while a repeating check first
 * kills the enemy if it still lives and then removes the part.
 */
#include "enemies/EnemyIdentifierIdentifier.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/Ragdoll.h"
#include "engine/scene/World.h"

namespace game {

namespace {
constexpr float kOutOfWorldCheckEvery = 3;  // seconds
constexpr float kLowestY = -300;
constexpr float kWorldHalfWidth = 1000;
}  // namespace

void EnemyIdentifierIdentifier::Start() {
    if (!eid) eid = GetComponentInParent<EnemyIdentifier>(true);
    InvokeRepeating("SlowCheck", 0, kOutOfWorldCheckEvery);
}

EnemyIdentifier* EnemyIdentifierIdentifier::EnemyOf(const engine::GameObject* obj) {
    if (!obj) return nullptr;
    auto* link = obj->GetComponentInParent<EnemyIdentifierIdentifier>(true);
    if (!link) return nullptr;
    // Looked up here as well because a hit may arrive before Start has filled eid.
    if (!link->eid) link->eid = link->GetComponentInParent<EnemyIdentifier>(true);
    return link->eid.get();
}

void EnemyIdentifierIdentifier::SlowCheck() {
    if (deactivated || !gameObject()->activeInHierarchy()) return;
    engine::Vector3 p = transform()->position();
    // The limits themselves still count as inside, so y = -300 stays and -301 goes. There is no
    // upper limit on height.
    if (p.y >= kLowestY && p.x >= -kWorldHalfWidth && p.x <= kWorldHalfWidth && p.z >= -kWorldHalfWidth &&
        p.z <= kWorldHalfWidth)
        return;
    // Set before InstaKill, so a check that runs again during the kill stops at the top.
    deactivated = true;
    CancelInvoke("SlowCheck");
    // An enemy knocked off the map still dies for its wave and its kill, or the arena it
    // belongs to would wait for it for ever.
    if (!eid) eid = GetComponentInParent<EnemyIdentifier>(true);
    if (EnemyIdentifier* enemy = eid.get(); enemy && !enemy->dead) enemy->InstaKill();
    ragdoll::Disable(gameObject());
    engine::Destroy(this);
    engine::Destroy(gameObject());
}

void EnemyIdentifierIdentifier::Describe(engine::Schema<EnemyIdentifierIdentifier>& s) {
    s.field("eid", &EnemyIdentifierIdentifier::eid).op("SlowCheck", &EnemyIdentifierIdentifier::SlowCheck);
}
ENGINE_REGISTER(EnemyIdentifierIdentifier);

}  // namespace game
