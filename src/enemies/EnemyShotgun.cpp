// The enemy shotgun's shots, warning, grenade charge and the sounds its clips ask for.
#include "enemies/EnemyShotgun.h"
#include "combat/Combat.h"
#include "combat/Grenade.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"

namespace game {

using engine::Random;

namespace {
constexpr float kChargeRate = 2;      // per second: a full grenade charge in half a second
constexpr float kGrenadeSpeed = 70;   // velocity change along the muzzle
constexpr float kShotVolume = 0.35f;
constexpr float kShotPitchMin = 0.95f, kShotPitchMax = 1.05f;
constexpr float kGrenadePitchMin = 0.75f, kGrenadePitchMax = 0.85f;  // the grenade thumps lower
constexpr float kClickVolume = 0.5f, kSmackVolume = 0.75f;
constexpr float kSmackPitchMin = 2, kSmackPitchMax = 2.2f;
}  // namespace

void EnemyShotgun::FindParts() {
    if (!gunAud) gunAud = GetComponent<engine::AudioSource>();
    if (!heatSinkAud && shootPoint) heatSinkAud = shootPoint->gameObject()->GetComponent<engine::AudioSource>();
    if (!anim) anim = GetComponentInChildren<engine::Animator>(true);
    if (!chargeSound && transform()->childCount() > 0)
        chargeSound = transform()->GetChild(0)->gameObject()->GetComponent<engine::AudioSource>();
}

void EnemyShotgun::Start() {
    FindParts();
    parts.clear();
    for (auto* p : GetComponentsInChildren<engine::ParticleSystem>(true)) parts.emplace_back(p);
}

void EnemyShotgun::Update() {
    if (!charging) return;
    chargeAmount = engine::Mathf::MoveTowards(chargeAmount, 1, kChargeRate * engine::Time::deltaTime);
    if (chargeSound) chargeSound->pitch = chargeAmount;
}

engine::Transform* EnemyShotgun::Muzzle() { return shootPoint ? shootPoint.get() : transform(); }

// The first pellet flies straight; each other one turns on every axis of its own within the spread.
void EnemyShotgun::Fire() {
    FindParts();
    gunReady = false;
    if (anim) anim->SetTrigger("Shoot");
    engine::Transform* muzzle = Muzzle();
    for (int i = 0; i < kPellets && bullet; ++i) {
        engine::GameObject* pellet = engine::Instantiate(bullet.get(), muzzle->position(), muzzle->rotation());
        if (!pellet || i == 0) continue;
        pellet->transform()->Rotate(engine::Vector3(Random::Range(-spread, spread), Random::Range(-spread, spread),
                                                    Random::Range(-spread, spread)));
    }
    Play(shootSound, kShotVolume, kShotPitchMin, kShotPitchMax);
    if (muzzleFlash) engine::Instantiate(muzzleFlash.get(), muzzle->position(), muzzle->rotation());
}

void EnemyShotgun::AltFire() {
    FindParts();
    gunReady = false;
    engine::Transform* muzzle = Muzzle();
    if (engine::GameObject* g = grenade ? engine::Instantiate(grenade.get(), muzzle->position(), Random::rotation()) : nullptr) {
        if (auto* body = g->GetComponent<engine::Rigidbody>())
            body->AddForce(muzzle->forward() * kGrenadeSpeed, engine::ForceMode::VelocityChange);
        if (auto* gr = g->GetComponent<Grenade>()) gr->enemy = true;
    }
    if (anim) anim->SetTrigger("Secondary Fire");
    Play(shootSound, kShotVolume, kGrenadePitchMin, kGrenadePitchMax);
    if (muzzleFlash) engine::Instantiate(muzzleFlash.get(), muzzle->position(), muzzle->rotation());
    EndCharge();
}

void EnemyShotgun::PrepareFire() {
    FindParts();
    if (heatSinkAud) heatSinkAud->Play();
    engine::Transform* muzzle = Muzzle();
    if (warningFlash) engine::Instantiate(warningFlash.get(), muzzle->position(), muzzle->rotation());
}

void EnemyShotgun::PrepareAltFire() {
    FindParts();
    charging = true;
    chargeAmount = 0;
    if (chargeSound) chargeSound->pitch = 0;
}

void EnemyShotgun::EndCharge() {
    charging = false;
    chargeAmount = 0;
    if (chargeSound) chargeSound->pitch = 0;
}

void EnemyShotgun::ReleaseHeat() {
    for (auto& p : parts)
        if (p) p->Play();
}

void EnemyShotgun::ClickSound() { Play(clickSound, kClickVolume, kShotPitchMin, kShotPitchMax); }
void EnemyShotgun::ReadyGun() { gunReady = true; }
void EnemyShotgun::Smack() { Play(smackSound, kSmackVolume, kSmackPitchMin, kSmackPitchMax); }

void EnemyShotgun::Play(const std::shared_ptr<engine::AudioClip>& clip, float volume, float pitchMin, float pitchMax) {
    if (gunAud) gunAud->panStereo = 0;
    combat::PlayClip(gunAud.get(), clip, volume, pitchMin, pitchMax);
}

void EnemyShotgun::Describe(engine::Schema<EnemyShotgun>& s) {
    s.field("shootSound", &EnemyShotgun::shootSound)
        .field("clickSound", &EnemyShotgun::clickSound)
        .field("smackSound", &EnemyShotgun::smackSound)
        .field("bullet", &EnemyShotgun::bullet)
        .field("grenade", &EnemyShotgun::grenade)
        .field("spread", &EnemyShotgun::spread)
        .field("shootPoint", &EnemyShotgun::shootPoint)
        .field("muzzleFlash", &EnemyShotgun::muzzleFlash)
        .field("warningFlash", &EnemyShotgun::warningFlash)
        .field("gunReady", &EnemyShotgun::gunReady)
        .op("Fire", &EnemyShotgun::Fire)
        .op("AltFire", &EnemyShotgun::AltFire)
        .op("PrepareFire", &EnemyShotgun::PrepareFire)
        .op("PrepareAltFire", &EnemyShotgun::PrepareAltFire)
        .op("ReleaseHeat", &EnemyShotgun::ReleaseHeat)
        .op("ClickSound", &EnemyShotgun::ClickSound)
        .op("ReadyGun", &EnemyShotgun::ReadyGun)
        .op("Smack", &EnemyShotgun::Smack);
}

ENGINE_REGISTER(EnemyShotgun);

}  // namespace game
