#include "enemies/Zombie.h"
#include <cmath>
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "enemies/Gore.h"
#include "enemies/Peers.h"
#include "enemies/Ragdoll.h"
#include "enemies/Style.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"

namespace game {

namespace {
constexpr float kAirDamageBonus = 1.5f;     // damage factor while the zombie is off the ground
constexpr float kKnockBackScale = 100;      // a hit's force is divided by this for the knock-back
constexpr float kParrySpeed = 18;           // player speed above which a close blast or punch parries anywhere
constexpr float kDeathForceScale = 10;      // the killing force as it reaches the ragdoll
constexpr float kStopHealingDelay = 1;      // seconds a fresh corpse's blood still heals
constexpr int kHeadBloodHealing = 10;

bool Is(const std::string& h, std::string_view name) { return h == name; }

float GibFactor(const std::string& h) {
    if (Is(h, hitter::kShotgun) || Is(h, hitter::kShotgunZone)) return 0.5f;
    if (Is(h, hitter::kExplosion)) return 0.25f;
    return 1;
}
}  // namespace

void Zombie::Start() {
    eid = GetComponent<EnemyIdentifier>();
    if (spawnIn && spawnEffect) {
        engine::Instantiate(spawnEffect.get(), transform()->position() + engine::Vector3(0, 1.5f, 0),
                            transform()->rotation());
        spawnIn = false;
    }
    if (!friendly) {
        if (!player) player = engine::GameObject::FindWithTag("Player");
        if (player) target = player->transform();
        for (engine::Component* scanner : peers::InChildren(gameObject(), "EnemyScanner"))
            scanner->gameObject()->SetActive(false);
    }
    if (limp) noheal = true;
}

void Zombie::Update() { knockBackCharge = engine::Mathf::MoveTowards(knockBackCharge, 0, engine::Time::deltaTime); }

void Zombie::FixedUpdate() {}

bool Zombie::OnGround() const { return true; }

void Zombie::KnockBack(engine::Vector3 force) {
    knockedBack = true;
    brakes = 1;
    knockBackCharge += force.magnitude() / 1500;
}

void Zombie::StopKnockBack() {}

engine::Transform* Zombie::GoreContainer(bool gibs) { return gore::Container(gameObject(), gibs); }

engine::GameObject* Zombie::TakeGore(int goreType) { return gore::Take(static_cast<gore::Kind>(goreType)); }

void Zombie::GetHurt(engine::GameObject* target, engine::Vector3 force, float multiplier, float critMultiplier,
                     engine::Vector3) {
    const bool airborne = !OnGround();
    if (airborne) multiplier *= kAirDamageBonus;
    if (!eid) eid = GetComponent<EnemyIdentifier>();
    if (!eid) return;
    if (!player) player = engine::GameObject::FindWithTag("Player");

    const std::string& h = eid->hitter;
    if (force != engine::Vector3::zero() && !limp) {
        KnockBack(force / kKnockBackScale);
        eid->useBrakes = !Is(h, hitter::kHeavyPunch);
    }
    const bool bloodOn = true;

    const std::string tag = target ? target->tag() : std::string();
    if (chestExploding && health <= 0 && (tag == "Limb" || tag == "EndLimb") &&
        EnemyIdentifierIdentifier::EnemyOf(target))
        ChestExplodeEnd();

    const bool wasAlive = !limp;
    const float playerSpeed = 0;
    std::string zoneTag = tag;
    if (target && tag != "Body" && attacking && (Is(h, hitter::kShotgunZone) || Is(h, hitter::kPunch)) &&
        playerSpeed > kParrySpeed)
        zoneTag = "Body";

    float m = 0;
    int goreKind = -1;
    const char* zone = nullptr;
    if (zoneTag == "Head") {
        m = multiplier + multiplier * critMultiplier;
        health -= m;
        goreKind = (m >= 1 || health <= 0) ? gore::Head : gore::Small;
        zone = "head";
    } else if (zoneTag == "Limb" || zoneTag == "EndLimb") {
        m = multiplier + multiplier * 0.5f * critMultiplier;
        health -= m;
        const bool explosion = Is(h, hitter::kExplosion);
        if ((m >= 1 || health <= 0) && !explosion) goreKind = gore::Limb;
        else if (explosion && zoneTag == "EndLimb") goreKind = gore::Limb;
        else if (!explosion) goreKind = gore::Small;
        zone = "limb";
    } else if (zoneTag == "Body") {
        m = multiplier;
        const bool onChest = chest && target == chest.get();
        if (Is(h, hitter::kShotgunZone)) {
            if (attacking) {
                if (onChest || playerSpeed > kParrySpeed) {
                    peers::Call(peers::InScene("Punch"), "Parry");
                    m = 2 * multiplier;
                }
            } else if (!(onChest && health - multiplier <= 0)) {
                m = 0;
            }
        } else if (Is(h, hitter::kPunch) && attacking) {
            attacking = false;
            peers::Call(peers::InScene("Punch"), "Parry");
            m = 2;
        }
        health -= m;
        goreKind = (m >= 1 || health <= 0) ? gore::Body : gore::Small;
        zone = "body";
    }
    if (!zone) return;
    if (m <= 0 || Is(h, hitter::kFire)) goreKind = -1;

    if (health <= 0) {
        if (zoneTag == "Head") {
            if (!limp) GoLimp();
            if (!Is(h, hitter::kFire) && bloodOn && !Is(h, hitter::kHarpoon)) SpawnGibs(target, h, bloodOn);
        } else if (zoneTag == "Limb" || zoneTag == "EndLimb") {
            if (!limp) GoLimp();
        } else {
            if (!limp) GoLimp();
        }
    }

    if (goreKind >= 0) {
        if (engine::GameObject* burst = TakeGore(goreKind)) {
            burst->transform()->SetPosition(target->transform()->position());
            if (engine::Transform* zoneT = GoreContainer(false)) burst->transform()->SetParent(zoneT, true);
            if (Is(h, hitter::kShotgun) || Is(h, hitter::kShotgunZone) || Is(h, hitter::kExplosion))
                gore::SetHealing(burst, 3);
            else if (Is(h, hitter::kNail))
                gore::SetHealing(burst, 1);
            if (!noheal) gore::Ready(burst);
        }
    }

    if (wasAlive && !Is(h, hitter::kEnemy)) ReportStyle(h, zone, health <= 0);
}

void Zombie::SpawnGibs(engine::GameObject* part, const std::string& h, bool) {
    const float e = GibFactor(h);
    engine::Transform* container = GoreContainer(false);
    auto spawn = [&](const engine::Ref<engine::GameObject>& tmpl, int count) {
        if (!tmpl) return;
        for (int i = 0; i < count; ++i) {
            engine::GameObject* gib =
                engine::Instantiate(tmpl.get(), part->transform()->position(), engine::Random::rotation());
            if (gib && container) gib->transform()->SetParent(container, true);
        }
    };
    spawn(skullFragment, engine::Mathf::CeilToInt(6 * e));
    spawn(brainChunk, engine::Mathf::CeilToInt(4 * e));
    spawn(eyeBall, engine::Mathf::CeilToInt(2 * e));
    spawn(jawHalf, engine::Mathf::CeilToInt(2 * e));
}

void Zombie::ExplodeChest(engine::GameObject*, const std::string&, bool, bool) {}
void Zombie::Sever(engine::GameObject*) {}

void Zombie::ReportStyle(const std::string& h, const char* zone, bool killed) {
    if (killed && !OnGround()) {
        if (Is(h, hitter::kExplosion) || Is(h, hitter::kFriendlyExplosion) || Is(h, hitter::kRailcannon))
            enemystyle::AddPoints(120, "<color=cyan>FIREWORKS</color>");
        else if (!Is(h, hitter::kDeathZone))
            enemystyle::AddPoints(50, "<color=cyan>AIRSHOT</color>");
    }
    if (!Is(h, hitter::kSecret)) enemystyle::HitCalculator(h, "zombie", zone, killed, gameObject());
    if (killed && !Is(h, hitter::kFire)) {
        for (engine::Component* f : peers::InChildren(gameObject(), "Flammable"))
            if (bool* burning = peers::Field<bool>(f, "burning"); burning && *burning) {
                enemystyle::AddPoints(50, "<color=cyan>FINISHED OFF</color>");
                break;
            }
    }
}

void Zombie::GoLimp() {
    attacking = false;
    Invoke("StopHealing", kStopHealingDelay);
    // A body counts once: a corpse placed in the level, or one already limp, never again.
    if (!limp) {
        if (!friendly) {
            engine::Component* gz = peers::InParents(gameObject(), "GoreZone");
            engine::Component* checkpoint = nullptr;
            if (auto* cp = peers::Field<engine::Ref<engine::Component>>(gz, "checkpoint")) checkpoint = cp->get();
            engine::Component* stats = nullptr;
            if (checkpoint) {
                peers::Call(gz, "AddDeath");
                if (auto* s = peers::Field<engine::Ref<engine::Component>>(checkpoint, "sm")) stats = s->get();
            } else {
                stats = peers::On(engine::GameObject::FindWithTag("RoomManager"), "StatsManager");
            }
            if (int* kills = peers::Field<int>(stats, "kills")) ++*kills;
        }
        if (auto* wave = peers::InParents(gameObject(), "ActivateNextWave"))
            if (int* deadEnemies = peers::Field<int>(wave, "deadEnemies")) ++*deadEnemies;
        if (engine::Transform* gibs = GoreContainer(true)) transform()->SetParent(gibs, true);
    }
    peers::Call(peers::On(gameObject(), "EnemySimplifier"), "Begone");
    if (musicRequested) {
        musicRequested = false;
        if (engine::GameObject* rm = engine::GameObject::FindWithTag("RoomManager"))
            for (engine::Component* music : peers::InChildren(rm, "MusicManager")) {
                peers::Call(music, "PlayCleanMusic");
                break;
            }
    }
    limp = true;
    for (engine::Component* scanner : peers::InChildren(gameObject(), "EnemyScanner"))
        engine::Destroy(scanner->gameObject());
}

void Zombie::ChestExplodeEnd() { chestExploding = false; }

void Zombie::StopHealing() { noheal = true; }

std::vector<engine::Rigidbody*> Zombie::RagdollBodies() const { return {}; }

void Zombie::Describe(engine::Schema<Zombie>& s) {
    s.field("spawnIn", &Zombie::spawnIn)
        .field("spawnEffect", &Zombie::spawnEffect)
        .field("health", &Zombie::health)
        .field("limp", &Zombie::limp)
        .field("player", &Zombie::player)
        .field("hurtSoundVol", &Zombie::hurtSoundVol)
        .field("deathSoundVol", &Zombie::deathSoundVol)
        .field("headBlood", &Zombie::headBlood)
        .field("skullFragment", &Zombie::skullFragment)
        .field("eyeBall", &Zombie::eyeBall)
        .field("jawHalf", &Zombie::jawHalf)
        .field("brainChunk", &Zombie::brainChunk)
        .field("giblet", &Zombie::giblet)
        .field("chest", &Zombie::chest)
        .field("chestHP", &Zombie::chestHP)
        .field("chestExplosionStuff", &Zombie::chestExplosionStuff)
        .field("lmask", &Zombie::lmask)
        .field("friendly", &Zombie::friendly)
        .field("juggleWeight", &Zombie::juggleWeight)
        .field("variableSpeed", &Zombie::variableSpeed)
        .op("GoLimp", &Zombie::GoLimp)
        .op("ChestExplodeEnd", &Zombie::ChestExplodeEnd)
        .op("StopHealing", &Zombie::StopHealing)
        .op("StopKnockBack", &Zombie::StopKnockBack);
}
ENGINE_REGISTER(Zombie);

}  // namespace game
