// The health side of the player body: damage with hard damage by difficulty, heals up to the
// cap, the supercharge, death with its fade, and the checkpoint respawn. Every change of the
// player's health goes through these operations; the movement side calls the per-frame
// steps at their places in its frame.
#include "engine/audio/AudioMixer.h"
#include "menus/Settings.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "combat/FistControl.h"
#include "player/CameraController.h"
#include "player/AssistController.h"
#include "player/NewMovement.h"
#include "progress/StatsManager.h"
#include "progress/hud/StyleHUD.h"
#include "weapons/GunControl.h"
#include "weapons/WeaponCharges.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
// Hard damage: the share of a hit that cannot be healed back for now (difficulty 2, and 3
// and above), its ceiling, and how fast it drains once the cooldown has run out.
constexpr float kHardDamageStandard = 0.35f;
constexpr float kHardDamageViolent = 0.5f;
constexpr float kHardDamageMax = 99;
constexpr float kHardDamageDrainPerSecond = 15;
constexpr int kHardDamageDifficulty = 2;   // hard damage from this difficulty up
constexpr int kViolentDifficulty = 3;
constexpr int kHardDamageHealthLimit = 100;  // a hit that leaves more adds none
constexpr int kCasualHealth = 200;  // start health and heal cap on difficulties 0 and 1
constexpr int kHealthCap = 100;
constexpr int kStartHealth = 100;
constexpr int kSuperCharged = 200;
constexpr float kRespawnStamina = 299;
constexpr int kHeavyHit = 50;          // from here the hurt flash is stronger
constexpr float kHurtAlpha = 0.5f, kHeavyHurtAlpha = 0.8f;
constexpr int kShakePerDamage = 20;    // whole shake units per this much damage
constexpr int kStyleLossPerDamage = 5;
constexpr int kHugeDamage = 200;       // above this a hit costs a flat amount of style
constexpr int kHugeDamageStyleLoss = 1000;
constexpr int kSoundHeal = 5;          // heals above this are heard and splash blood
// Death fade: the black screen and the text come up fast to half, then creep.
constexpr float kDeathFadeFast = 0.75f, kDeathFadeSlow = 0.05f, kDeathFadeKnee = 0.5f;
constexpr float kDeathPitchFallPerSecond = 0.1f;

void SetAlpha(Graphic* g, float a) {
    if (!g) return;
    g->color.a = a;
}
float Alpha(const Graphic* g) { return g ? g->color.a : 0; }

StatsManager* RoomStatistics() {
    GameObject* room = GameObject::FindWithTag(tag::RoomManager);
    return room ? room->GetComponent<StatsManager>() : nullptr;
}
}  // namespace

void NewMovement::StartHealth() {
    difficulty = settings::Difficulty.Get();
    if (difficulty <= 1 && hp == kStartHealth) hp = kCasualHealth;
    if (hurtScreen) {
        hurtColor = hurtScreen->color;
        currentColor = hurtColor;
        currentColor.a = 0;
        hurtScreen->color = currentColor;
        if (!hurtAud) hurtAud = hurtScreen->GetComponent<AudioSource>();
        if (!fullHud) fullHud = hurtScreen->GetComponentInParent<Canvas>(true);
    }
    if (blackScreen) blackColor = blackScreen->color;
    if (youDiedText) youDiedColor = youDiedText->color;
    if (greenHpFlash) greenHpColor = greenHpFlash->color;
    if (cc && !ccAud) ccAud = cc->GetComponent<AudioSource>();
}

StyleHUD* NewMovement::StyleMeter() {
    if (!shud) shud = GetComponentInChildren<StyleHUD>(true);
    return shud.get();
}

GunControl* NewMovement::Guns() {
    if (!gunc) gunc = GetComponentInChildren<GunControl>(true);
    return gunc.get();
}

void NewMovement::SetAllPitch(float pitch) {
    currentAllPitch = pitch;
    if (audmix) audmix->SetFloat(mixer::AllPitch, pitch);
}

// Damage from anything: the flash, hard damage, the style and statistics cost, and death.
void NewMovement::GetHurt(int damage, bool invincible, float scoreLossMultiplier, bool explosion, bool instablack) {
    if (dead) return;
    // The hit layer doubles as the dash's: invincible-type hits cannot land through it.
    if (invincible && gameObject()->layer() == layer::Invincible) return;
    if (explosion) exploded = true;
    auto* assists = dynamic_cast<AssistController*>(asscon.get());
    if (assists && assists->majorEnabled) damage = Mathf::RoundToInt(damage * assists->damageTaken);
    if (invincible) gameObject()->SetLayer(layer::Invincible);

    currentColor.a = damage < kHeavyHit ? kHurtAlpha : kHeavyHurtAlpha;
    if (hurtScreen) hurtScreen->color = currentColor;
    hurting = true;
    CameraShake(static_cast<float>(damage / kShakePerDamage));
    if (hurtAud) {
        hurtAud->pitch = Random::Range(0.8f, 1.0f);
        hurtAud->Play();
    }

    hp -= damage;
    if (hp <= 0) hp = canDie ? 0 : 1;

    bool noHardDamage = assists && assists->majorEnabled && assists->disableHardDamage;
    if (scoreLossMultiplier != 0 && invincible && difficulty >= kHardDamageDifficulty && !noHardDamage &&
        hp <= kHardDamageHealthLimit) {
        float share = difficulty >= kViolentDifficulty ? kHardDamageViolent : kHardDamageStandard;
        antiHp = Mathf::Min(antiHp + damage * share, kHardDamageMax);
        antiHpCooldown = (antiHpCooldown == 0 ? 1.0f : antiHpCooldown) + (difficulty >= kViolentDifficulty ? 1.0f : 0.0f) +
                         static_cast<float>(damage / 10);
    }

    if (StyleHUD* meter = StyleMeter()) {
        if (scoreLossMultiplier > 0.5f) {
            meter->RemovePoints(0);
            meter->DescendRank();
            if (damage >= 20 && scoreLossMultiplier >= 1 && meter->currentRank > 3) meter->DescendRank();
        } else {
            meter->RemovePoints(damage);
        }
    }

    if (StatsManager* stats = RoomStatistics()) {
        stats->stylePoints -= damage <= kHugeDamage
                                  ? Mathf::RoundToInt(static_cast<float>(damage * kStyleLossPerDamage) * scoreLossMultiplier)
                                  : Mathf::RoundToInt(scoreLossMultiplier * kHugeDamageStyleLoss);
        stats->tookDamage = true;
    }

    if (hp == 0) Die(instablack);
}

// The body goes limp, weapons and arm away; the statistics wait for the restart key.
void NewMovement::Die(bool instablack) {
    if (!endlessMode) {
        if (blackScreen) {
            blackScreen->gameObject()->SetActive(true);
            if (instablack) SetAlpha(blackScreen.get(), 1);
        }
        if (screenHud) screenHud->SetActive(false);
    }
    if (rb) rb->SetConstraints(RigidbodyConstraints::None);
    if (ccAud) ccAud->Play();
    if (cc) cc->SetEnabled(false);
    if (GunControl* guns = Guns()) guns->NoWeapon();
    dead = true;
    activated = false;
    if (!fists) FindFists();
    if (fists) fists->NoFist();
}

void NewMovement::GetHealth(int health, bool silent) {
    if (dead || exploded) return;
    const int cap = difficulty <= 1 ? kCasualHealth : kHealthCap;
    const int h = Mathf::Max(health, 1);
    // A supercharged player above the cap is never lowered by a heal.
    if (hp <= cap) {
        const int ceiling = cap - Mathf::RoundToInt(antiHp);
        if (hp + h < ceiling) hp += h;
        else if (hp != ceiling) hp = ceiling;
        SetAlpha(greenHpFlash.get(), 1);
        if (health > kSoundHeal && !silent) {
            if (!greenHpAud && greenHpFlash) greenHpAud = greenHpFlash->GetComponent<AudioSource>();
            if (greenHpAud) greenHpAud->Play();
        }
    }
    if (health > kSoundHeal && !silent && settings::BloodOn.On() && scrnBlood && fullHud)
        Instantiate(scrnBlood.get(), fullHud->transform(), false);
}

void NewMovement::SuperCharge() {
    // A corpse keeps its zero: only a respawn or a reload brings the player back.
    if (dead) return;
    GetHealth(100, true);
    hp = kSuperCharged;
}

// Back to life at a checkpoint.
void NewMovement::Respawn() {
    if (sliding) StopSlide();
    hp = kStartHealth;
    boostCharge = kRespawnStamina;
    antiHp = 0;
    antiHpCooldown = 0;
    if (rb) rb->SetConstraints(defaultRBConstraints);
    activated = true;
    if (blackScreen) blackScreen->gameObject()->SetActive(false);
    if (cc) cc->SetEnabled(true);
    if (StatsManager* stats = RoomStatistics()) stats->stylePoints = stats->stylePoints / 3 * 2;
    if (GunControl* guns = Guns()) guns->YesWeapon();
    if (screenHud) screenHud->SetActive(true);
    dead = false;
    SetAlpha(blackScreen.get(), 0);
    SetAlpha(youDiedText.get(), 0);
    SetAllPitch(1);
    if (!fists) FindFists();
    if (fists) fists->YesFist();
    slowMode = false;
    if (auto* charges = GetComponentInChildren<WeaponCharges>(true)) charges->MaxCharges();
}

void NewMovement::ResetHardDamage() {
    antiHp = 0;
    antiHpCooldown = 0;
}

// While dead: the world's sound slows to a halt and the screen goes black.
void NewMovement::UpdateDeathFade() {
    if (!dead || endlessMode) return;
    const float dt = Time::deltaTime;
    // Held at a standstill: below zero every sound would start playing backwards.
    SetAllPitch(Mathf::Max(0.0f, currentAllPitch - kDeathPitchFallPerSecond * dt));
    float rise = Alpha(blackScreen.get()) < kDeathFadeKnee ? dt * kDeathFadeFast : dt * kDeathFadeSlow;
    SetAlpha(blackScreen.get(), Alpha(blackScreen.get()) + rise);
    SetAlpha(youDiedText.get(), Alpha(youDiedText.get()) + rise);
}

void NewMovement::UpdateFlashes() {
    const float dt = Time::deltaTime;
    if (hurting && hp > 0) {
        currentColor.a -= dt;
        if (currentColor.a <= 0) {
            currentColor.a = 0;
            hurting = false;
        }
        if (hurtScreen) hurtScreen->color = currentColor;
    }
    if (Alpha(greenHpFlash.get()) > 0) SetAlpha(greenHpFlash.get(), Mathf::Max(0.0f, Alpha(greenHpFlash.get()) - dt));
}

// Hard damage holds for its cooldown, then drains.
void NewMovement::UpdateHardDamage() {
    const float dt = Time::deltaTime;
    if (antiHpCooldown > 0) antiHpCooldown = Mathf::Max(0.0f, antiHpCooldown - dt);
    else if (antiHp > 0) antiHp = Mathf::Max(0.0f, antiHp - kHardDamageDrainPerSecond * dt);
}

void NewMovement::DescribeHealth(Schema<NewMovement>& s) {
    s.field("hp", &NewMovement::hp)
        .field("dead", &NewMovement::dead)
        .field("antiHp", &NewMovement::antiHp)
        .field("antiHpCooldown", &NewMovement::antiHpCooldown)
        .field("difficulty", &NewMovement::difficulty)
        .field("canDie", &NewMovement::canDie)
        .field("endlessMode", &NewMovement::endlessMode)
        .field("hurtScreen", &NewMovement::hurtScreen)
        .field("hurtAud", &NewMovement::hurtAud)
        .field("blackScreen", &NewMovement::blackScreen)
        .field("youDiedText", &NewMovement::youDiedText)
        .field("greenHpFlash", &NewMovement::greenHpFlash)
        .field("greenHpAud", &NewMovement::greenHpAud)
        .field("scrnBlood", &NewMovement::scrnBlood)
        .field("fullHud", &NewMovement::fullHud)
        .field("audmix", &NewMovement::audmix)
        .field("ccAud", &NewMovement::ccAud)
        .op("SuperCharge", &NewMovement::SuperCharge)
        .op("Respawn", &NewMovement::Respawn)
        .op("ResetHardDamage", &NewMovement::ResetHardDamage);
}

}  // namespace game
