// The death zone's victims: the player (killed, or bitten and returned), enemies and coins.
#include "world/DeathZone.h"

#include "combat/Coin.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "enemies/EnemyType.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "player/NewMovement.h"
#include "progress/hud/StyleHUD.h"
#include "world/Names.h"
#include "world/PlayerReturn.h"

using namespace engine;

namespace game {

namespace {
// More than any health, so nothing the difficulty or the assists do to damage saves the
// player; the screen goes black at once.
constexpr int kLethalDamage = 999999;
constexpr int kBite = 50;            // health a bite takes, leaving at least 1
constexpr int kLiveKillPoints = 80;
constexpr int kCorpsePoints = 20;    // a corpse thrown in scores less, in grey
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
    if (victim->CompareTag(tag::Player)) {
        if (playerAffected) CatchPlayer(other);
        return;
    }
    const bool enemyPart = victim->CompareTag(tag::Enemy) || victim->layer() == layer::Limb;
    if (enemyPart && enemyAffected && CatchEnemy(victim)) return;
    // Coins fly on the limb layer; one that no enemy owns is a coin to retire.
    if (victim->CompareTag(tag::Coin))
        if (Coin* coin = victim->GetComponent<Coin>()) coin->GetDeleted();
}

void DeathZone::CatchPlayer(Collider& other) {
    if (!pm) pm = other.gameObject()->GetComponentInParent<NewMovement>();
    if (!pm) return;
    if (!notInstakill) {
        pm->GetHurt(kLethalDamage, false, 1, false, true);
        Saw(other.transform()->position());
        SetEnabled(false);
        return;
    }
    if (pm->hp <= 0) return;
    pm->GetHurt(pm->hp > kBite ? kBite : pm->hp - 1, true, 1, false, false);
    Saw(other.transform()->position());
    Vector3 to;
    if (respawnTarget != Vector3::zero())
        to = respawnTarget + Vector3::up() * kReturnHeight;
    else
        to = CheckpointOrSpawn(nullptr);
    PlacePlayerAt(*pm, to);
}

// True when the victim belongs to an enemy (whether or not the zone acted on it).
bool DeathZone::CatchEnemy(GameObject* victim) {
    EnemyIdentifier* eid = victim->GetComponentInParent<EnemyIdentifier>();
    if (!eid) eid = EnemyIdentifierIdentifier::EnemyOf(victim);
    if (!eid) return false;
    if (eid->dead && (dontExplode || aliveOnly || eid->exploded)) return true;
    Saw(victim->transform()->position());
    eid->hitter = std::string(hitter::kDeathZone);
    if (StyleHUD* style = FindObjectOfType<StyleHUD>()) {
        if (eid->dead)
            style->AddPoints(kCorpsePoints, "<color=grey>" + deathType + "</color>");
        else
            style->AddPoints(kLiveKillPoints, deathType);
    }
    if (dontExplode)
        eid->InstaKill();
    else
        eid->Explode();
    return true;
}

void DeathZone::Saw(Vector3 at) {
    if (sawSound) Instantiate(sawSound.get(), at, Quaternion::identity());
}

void DeathZone::Describe(Schema<DeathZone>& s) {
    s.field("sawSound", &DeathZone::sawSound)
        .field("deathType", &DeathZone::deathType)
        .field("dontExplode", &DeathZone::dontExplode)
        .field("aliveOnly", &DeathZone::aliveOnly)
        .field("affected", &DeathZone::affected)
        .field("playerAffected", &DeathZone::playerAffected)
        .field("enemyAffected", &DeathZone::enemyAffected)
        .field("notInstakill", &DeathZone::notInstakill)
        .field("respawnTarget", &DeathZone::respawnTarget);
}

ENGINE_REGISTER(DeathZone);

}  // namespace game
