#include "world/DeathZone.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "player/NewMovement.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
// More than any health, so nothing the difficulty or the assists do to damage saves the
// player; the screen goes black at once.
constexpr int kLethalDamage = 999999;
}  // namespace

void DeathZone::Start() {
    switch (affected) {
        case AffectedSubjects::All: playerAffected = enemyAffected = true; break;
        case AffectedSubjects::PlayerOnly: playerAffected = true; enemyAffected = false; break;
        case AffectedSubjects::EnemiesOnly: playerAffected = false; enemyAffected = true; break;
        default: break;  // other values keep the two flags as the level set them
    }
}

void DeathZone::OnTriggerEnter(Collider& other) {
    GameObject* victim = other.gameObject();
    if (!victim->CompareTag(tag::Player) || !playerAffected) return;
    if (!pm) pm = victim->GetComponentInParent<NewMovement>();
    if (!pm) return;
    pm->GetHurt(kLethalDamage, false, 1, false, true);
    if (sawSound) Instantiate(sawSound.get(), other.transform()->position(), Quaternion::identity());
    SetEnabled(false);
}

void DeathZone::Describe(Schema<DeathZone>& s) {
    s.field("sawSound", &DeathZone::sawSound)
        .field("affected", &DeathZone::affected)
        .field("playerAffected", &DeathZone::playerAffected)
        .field("enemyAffected", &DeathZone::enemyAffected);
}

ENGINE_REGISTER(DeathZone);

}  // namespace game
