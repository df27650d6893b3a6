// The spread's fan: projectileAmount + 1 copies around the template, then gone after 5 s.
#include "combat/ProjectileSpread.h"
#include <algorithm>
#include "combat/Projectile.h"
#include "enemies/EnemyIdentifier.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"

namespace game {

namespace {
constexpr float kLift = 0.1f;       // copies start this far up the pivot, off the centre line
constexpr float kLifetime = 5;      // seconds
}  // namespace

void ProjectileSpread::Start() {
    if (!projectile) projectile = GetComponentInChildren<Projectile>(true);
    if (projectile) {
        engine::Vector3 pivotPos = transform()->position();
        engine::Quaternion pivot = transform()->rotation();
        const float turn = projectileAmount != 0 ? static_cast<float>(360 / projectileAmount) : 0;
        // One copy more than the amount: the last lands on the first, as the ring has always done.
        for (int i = 0; i < projectileAmount + 1; ++i) {
            engine::Quaternion rot = pivot * engine::Quaternion::AngleAxis(spreadAmount, engine::Vector3::right());
            engine::GameObject* copy = engine::Instantiate(projectile->gameObject(), pivotPos + pivot * engine::Vector3::up() * kLift, rot);
            if (copy) copy->transform()->SetParent(transform(), true);
            pivot = pivot * engine::Quaternion::AngleAxis(turn, engine::Vector3::forward());
        }
    }
    Invoke("Remove", kLifetime);
}

bool ProjectileSpread::FirstHitOn(EnemyIdentifier* eid) {
    if (std::any_of(hitEnemies.begin(), hitEnemies.end(), [&](const engine::Ref<EnemyIdentifier>& e) { return e.get() == eid; }))
        return false;
    hitEnemies.emplace_back(eid);
    return true;
}

void ProjectileSpread::Remove() { engine::Destroy(gameObject()); }

void ProjectileSpread::Describe(engine::Schema<ProjectileSpread>& s) {
    s.field("projectile", &ProjectileSpread::projectile)
        .field("spreadAmount", &ProjectileSpread::spreadAmount)
        .field("projectileAmount", &ProjectileSpread::projectileAmount)
        .field("parried", &ProjectileSpread::parried)
        .op("Remove", &ProjectileSpread::Remove);
}

ENGINE_REGISTER(ProjectileSpread);

}  // namespace game
