// The nailgun: heat and its gauge, the heat sinks and the overheat, the barrels' spin and
// glow, the nail stream and the magnet bolt; and the receiver of its animation's events.
#include "weapons/Nailgun.h"
#include <algorithm>
#include <cmath>
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "player/CameraController.h"
#include "player/NewMovement.h"
#include "player/input/InputManager.h"
#include "player/input/NewInput.h"
#include "weapons/GunControl.h"
#include "weapons/Nail.h"
#include "weapons/WeaponCharges.h"
#include "world/MotionUtilities.h"
#include "world/Names.h"

namespace game {

using engine::Mathf;
using engine::Random;
using engine::Vector3;

namespace {
constexpr float kHeatRise = 1;          // per second of held fire: hot in 1 s
constexpr float kHeatFall = 0.3f;       // per second while not firing
constexpr float kBurnOutFall = 1;       // per second while overheated or out of sinks
constexpr float kMinHeatToBurn = 0.1f;  // a cold gun cannot be overheated
constexpr float kSpinPerHeat = 2250, kSpinBase = 250, kSpinFall = 1000;  // degrees per second
constexpr float kBarrelPitchAt = 1500;  // the barrel sound's pitch is 2 at this spin
constexpr float kSpinLayerWeight = 0.9f;
constexpr int kSpinLayer = 1;
constexpr float kBurnOutRate = -2.5f;   // hundredths of a second off the base rate
constexpr float kColdRate = 3.5f;       // hundredths added to the base rate at heat 0
constexpr float kNoSinkRate = 10;       // a gun without sinks fires slowly
constexpr float kLightPerHeat = 10;
constexpr float kHeatAlphaPerHeat = 0.25f;
constexpr float kSinkRefill = 0.125f;   // per second: 8 s a sink, only while not firing
constexpr float kSinkFillBase = 1, kSinkFillPerGap = 20;  // per second
constexpr float kSinkPitchStep = 0.5f;
constexpr float kCooldownFall = 100;    // hundredths per second: the cooldown is in real seconds
constexpr float kMagnetCooldown = 10;   // 0.1 s
constexpr float kAhead = 1;             // units ahead of the aim where nails appear
constexpr float kNailSpeed = 100;
constexpr float kSpreadDivisor = 3;     // a nail turns at most a third of the spread per axis
constexpr float kStoredFullSinks = 1.99f;  // just short of full: the refill completes the sink with its sound
constexpr float kBurstInterval = 0.03f;
constexpr float kShakeBurnOut = 0.35f, kShakeNormal = 0.1f, kShakeBurst = 0.5f;
// Shot sounds: an overheated gun shrieks, a gun without sinks coughs, a warm one grows louder.
constexpr float kBurnOutShotVolume = 0.65f, kBurnOutShotPitch = 2;
constexpr float kSpentShotVolume = 0.25f, kSpentShotPitch = 0.25f;
constexpr float kShotVolume = 0.45f, kShotVolumePerHeat = 0.2f;
constexpr float kBurnOutSpread = 2;  // times the base spread: heated nails fly wild
}  // namespace

void Nailgun::FindParts() {
    if (!inman) inman = engine::FindObjectOfType<InputManager>();
    if (!anim) anim = GetComponentInChildren<engine::Animator>(true);
    if (!aud) aud = GetComponent<engine::AudioSource>();
    if (!cam) cam = engine::GameObject::FindWithTag(tag::MainCamera);
    if (cam && !cc) cc = cam->GetComponent<CameraController>();
    if (!nmov)
        if (engine::GameObject* player = engine::GameObject::FindWithTag(tag::Player))
            nmov = player->GetComponent<NewMovement>();
    if (!gc) gc = GetComponentInParent<GunControl>(true);
    if (!wc) wc = GetComponentInParent<WeaponCharges>(true);
}

// Putting the gun away stops its animator; every draw plays the draw clip again, which is
// what lets the gun fire. The heat and sinks come back from the charges kept while holstered.
void Nailgun::OnEnable() {
    FindParts();
    if (anim) anim->Rebind();
    if (!wc) return;
    if (variation == kMagnet) {
        heatUp = wc->nai1heatUp;
    } else {
        heatUp = wc->nai0heatUp;
        if (heatSinks < kMaxSinks) heatSinks = heatSinkFill = std::min(wc->nai0charge, kStoredFullSinks);
    }
}

void Nailgun::Start() {
    FindParts();
    barrels.clear();
    for (Spin* spin : GetComponentsInChildren<Spin>(true)) barrels.emplace_back(spin);
    barrelLights.clear();
    if (!barrels.empty() && barrels[0]) {
        if (!barrelAud) barrelAud = barrels[0]->GetComponent<engine::AudioSource>();
        engine::Transform* parent = barrels[0]->transform()->parent();
        if (parent)
            for (engine::Light* light : parent->gameObject()->GetComponentsInChildren<engine::Light>(true))
                barrelLights.emplace_back(light);
    }
    if (!barrelLights.empty() && barrelLights[0])
        if (auto* r = barrelLights[0]->GetComponent<engine::Renderer>()) barrelHeat = r->sharedMaterial();
    if (barrelHeat) {
        engine::Color c = barrelHeat->color();
        c.a = 0;
        barrelHeat->SetColor(c);
    }
    if (!heatSlider) heatSlider = GetComponentInChildren<engine::Slider>(true);
    if (heatSlider && !sliderBg)
        if (engine::Transform* up = heatSlider->transform()->parent())
            sliderBg = up->gameObject()->GetComponentInParent<engine::Image>(true);
    if (!heatSinkImages.empty() && heatSinkImages[0]) sinkColor = heatSinkImages[0]->color;
    if (!steam) steam = GetComponentInChildren<engine::ParticleSystem>(true);
    if (steam && !steamAud) steamAud = steam->GetComponent<engine::AudioSource>();
    currentFireRate = fireRate;
    currentSpread = spread;
    started_ = true;
}

// One frame of the gun, in the order its rules build on one another: heat first, then what
// shows it, then the rate it sets, then firing, then the sinks and the cooldown.
void Nailgun::Update() {
    const float dt = engine::Time::deltaTime;
    const bool activated = gc && gc->activated;
    const bool fire1 = Held("Fire1");

    UpdateHeat(dt, fire1, activated);
    UpdateGauge();
    UpdateBarrels(dt, fire1, activated);
    currentFireRate = burnOut            ? fireRate + kBurnOutRate
                      : heatSinks >= 1   ? fireRate + kColdRate - heatUp * kColdRate
                                         : fireRate + kNoSinkRate;
    UpdateGlow();

    if (canShoot) {
        if ((fire1 || burnOut) && activated && fireCooldown == 0) Shoot();
        if (canShoot && activated) {
            const bool fire2 = Pressed("Fire2");
            if (burnOut) {
                if (fire2 && fireCooldown == 0 && variation == kMagnet) ShootMagnet();
            } else if (variation == kHeatSinks) {
                if (heatSinks >= 1 && heatUp >= kMinHeatToBurn && fire2) StartBurnOut();
            } else if (variation == kMagnet && fireCooldown == 0 && fire2) {
                ShootMagnet();
            }
        }
    }

    UpdateSinks(dt, fire1);
    fireCooldown = Mathf::MoveTowards(fireCooldown, 0, kCooldownFall * dt);
}

void Nailgun::UpdateHeat(float dt, bool fire1, bool activated) {
    if (burnOut || heatSinks < 1) {
        heatUp = Mathf::MoveTowards(heatUp, 0, kBurnOutFall * dt);
        if (heatUp <= 0 && burnOut) {
            burnOut = false;
            StopSteam();
        }
    } else if (canShoot && fire1 && heatUp < 1 && activated) {
        heatUp = Mathf::MoveTowards(heatUp, 1, kHeatRise * dt);
    } else if (heatUp > 0 && (!canShoot || !fire1)) {
        heatUp = Mathf::MoveTowards(heatUp, 0, kHeatFall * dt);
    }
}

// The gauge's background goes clear while the gun has no sink and no heat, so an empty gun
// reads as spent rather than cold.
void Nailgun::UpdateGauge() {
    if (!heatSlider) return;
    if (heatSlider->value() != heatUp) {
        heatSlider->SetValue(heatUp);
        if (sliderBg) {
            sliderBg->color = engine::Color::Lerp(emptyColor, fullColor, heatUp);
            if (heatUp == 0 && heatSinks < 1) sliderBg->color.a = 0;
        }
    } else if (heatUp == 0 && heatSinks >= 1 && sliderBg && sliderBg->color.a == 0) {
        sliderBg->color = emptyColor;
    }
}

void Nailgun::UpdateBarrels(float dt, bool fire1, bool activated) {
    float weight = 0;
    if (canShoot && fire1 && activated) {
        spinSpeed = heatUp * kSpinPerHeat + kSpinBase;
        weight = burnOut ? 0 : kSpinLayerWeight - heatUp * kSpinLayerWeight;
    } else {
        spinSpeed = Mathf::MoveTowards(spinSpeed, 0, kSpinFall * dt);
    }
    if (anim && anim->layerCount() > kSpinLayer) anim->SetLayerWeight(kSpinLayer, weight);
    for (auto& barrel : barrels)
        if (barrel) barrel->speed = spinSpeed;
    if (barrelAud) barrelAud->pitch = spinSpeed / kBarrelPitchAt * 2;
}

void Nailgun::UpdateGlow() {
    for (auto& light : barrelLights)
        if (light) light->intensity = heatUp > 0 ? heatUp * kLightPerHeat : 0;
    if (barrelHeat) {
        engine::Color c = barrelHeat->color();
        c.a = heatUp > 0 ? heatUp * kHeatAlphaPerHeat : 0;
        barrelHeat->SetColor(c);
    }
}

// Sinks refill only while the trigger rests; the images fill toward the count and chime as
// each one becomes whole again.
void Nailgun::UpdateSinks(float dt, bool fire1) {
    if (heatSinks < kMaxSinks && !fire1) heatSinks = Mathf::MoveTowards(heatSinks, kMaxSinks, kSinkRefill * dt);
    heatSinkFill = Mathf::MoveTowards(heatSinkFill, heatSinks,
                                      (std::fabs(heatSinks - heatSinkFill) * kSinkFillPerGap + kSinkFillBase) * dt);
    for (size_t i = 0; i < heatSinkImages.size(); ++i) {
        engine::Image* image = heatSinkImages[i].get();
        if (!image) continue;
        const float index = static_cast<float>(i);
        image->fillAmount = heatSinkFill > index ? std::min(1.0f, heatSinkFill - index) : 0;
        if (image->fillAmount >= 1) {
            if (!(image->color == sinkColor)) {
                image->color = sinkColor;
                if (aud) {
                    aud->pitch = 1 + kSinkPitchStep * index;
                    aud->Play();
                }
            }
        } else {
            image->color = emptyColor;
        }
    }
}

void Nailgun::StartBurnOut() {
    burnOut = true;
    heatSinks -= 1;
    if (steam) steam->Play();
    if (steamAud) steamAud->Play();
}

void Nailgun::StopSteam() {
    if (steam) steam->Stop();
    if (steamAud) steamAud->Stop();
}

engine::Transform* Nailgun::NextMuzzle() {
    if (shootPoints.empty()) return transform();
    barrelNum = (barrelNum + 1) % static_cast<int>(shootPoints.size());
    engine::Transform* muzzle = shootPoints[static_cast<size_t>(barrelNum)].get();
    return muzzle ? muzzle : transform();
}

// A nail placed ahead of from, pointing back along its flight, turned within angle on each
// axis and sent off at nail speed.
engine::GameObject* Nailgun::LaunchNail(engine::GameObject* nailTemplate, engine::Transform* from, float angle) {
    if (!nailTemplate) return nullptr;
    const Vector3 at = from->position() + from->forward() * kAhead;
    const engine::Quaternion backward =
        engine::Quaternion::LookRotation(-transform()->forward(), transform()->rotation() * Vector3::up());
    engine::GameObject* go = engine::Instantiate(nailTemplate, at, backward);
    if (!go) return nullptr;
    go->transform()->Rotate(Vector3(Random::Range(-angle, angle), Random::Range(-angle, angle), Random::Range(-angle, angle)));
    if (auto* body = go->GetComponent<engine::Rigidbody>())
        body->AddForce(-go->transform()->forward() * kNailSpeed, engine::ForceMode::VelocityChange);
    if (auto* n = go->GetComponent<Nail>()) n->weaponType = "nailgun" + std::to_string(variation);
    return go;
}

void Nailgun::Shoot() {
    fireCooldown = currentFireRate;
    if (anim) anim->SetTrigger("Shoot");
    engine::Transform* muzzle = NextMuzzle();
    engine::GameObject* flash = engine::Instantiate(burnOut ? muzzleFlash2.get() : muzzleFlash.get(), muzzle);
    engine::AudioSource* flashAud = flash ? flash->GetComponent<engine::AudioSource>() : nullptr;
    if (burnOut) {
        if (flashAud) {
            flashAud->volume = kBurnOutShotVolume;
            flashAud->pitch = kBurnOutShotPitch;
        }
        currentSpread = spread * kBurnOutSpread;
    } else {
        if (flashAud) {
            if (heatSinks < 1) {
                flashAud->pitch = kSpentShotPitch;
                flashAud->volume = kSpentShotVolume;
            } else {
                flashAud->volume = kShotVolume + heatUp * kShotVolumePerHeat;
            }
        }
        currentSpread = spread;
    }
    engine::Transform* aim = cam ? cam->transform() : transform();
    LaunchNail(burnOut ? heatedNail.get() : nail.get(), aim, currentSpread / kSpreadDivisor);
    if (cc) cc->CameraShake(burnOut ? kShakeBurnOut : kShakeNormal);
}

void Nailgun::ShootMagnet() {
    engine::Transform* aim = cam ? cam->transform() : transform();
    if (magnetNail) {
        engine::GameObject* bolt =
            engine::Instantiate(magnetNail.get(), aim->position() + aim->forward() * kAhead, transform()->rotation());
        if (auto* body = bolt ? bolt->GetComponent<engine::Rigidbody>() : nullptr)
            body->AddForce(bolt->transform()->forward() * kNailSpeed, engine::ForceMode::VelocityChange);
    }
    if (anim) anim->SetTrigger("Shoot");
    fireCooldown = kMagnetCooldown;
}

void Nailgun::BurstFire() {
    --burstAmount;
    engine::Transform* muzzle = NextMuzzle();
    engine::Instantiate(muzzleFlash2.get(), muzzle);
    LaunchNail(heatedNail.get(), transform(), spread / kSpreadDivisor);
    if (cc) cc->CameraShake(kShakeBurst);
    if (burstAmount > 0) Invoke("BurstFire", kBurstInterval);
}

void Nailgun::CanShoot() { canShoot = true; }

void Nailgun::MaxCharge() {
    if (variation == kHeatSinks && heatSinks < kMaxSinks) heatSinks = heatSinkFill = kStoredFullSinks;
}

void Nailgun::OnDisable() {
    canShoot = false;
    harpoonCharge = 1;
    if (!wc) wc = GetComponentInParent<WeaponCharges>(true);
    if (!wc) return;
    if (variation == kMagnet) {
        wc->nai1heatUp = heatUp;
    } else {
        wc->nai0charge = heatSinks;
        wc->nai0heatUp = heatUp;
    }
}

bool Nailgun::Held(const char* action) const { return inman && NewInput::GetKey(inman->Key(action)); }
bool Nailgun::Pressed(const char* action) const { return inman && NewInput::GetKeyDown(inman->Key(action)); }

void Nailgun::Describe(engine::Schema<Nailgun>& s) {
    s.field("variation", &Nailgun::variation)
        .field("shootPoints", &Nailgun::shootPoints)
        .field("nail", &Nailgun::nail)
        .field("heatedNail", &Nailgun::heatedNail)
        .field("magnetNail", &Nailgun::magnetNail)
        .field("muzzleFlash", &Nailgun::muzzleFlash)
        .field("muzzleFlash2", &Nailgun::muzzleFlash2)
        .field("fireRate", &Nailgun::fireRate)
        .field("spread", &Nailgun::spread)
        .field("emptyColor", &Nailgun::emptyColor)
        .field("fullColor", &Nailgun::fullColor)
        .field("heatSinkImages", &Nailgun::heatSinkImages)
        .field("heatUp", &Nailgun::heatUp)
        .field("burnOut", &Nailgun::burnOut)
        .field("heatSinks", &Nailgun::heatSinks)
        .field("heatSinkFill", &Nailgun::heatSinkFill)
        .field("fireCooldown", &Nailgun::fireCooldown)
        .field("canShoot", &Nailgun::canShoot)
        .field("burstAmount", &Nailgun::burstAmount)
        .op("Shoot", &Nailgun::Shoot)
        .op("ShootMagnet", &Nailgun::ShootMagnet)
        .op("BurstFire", &Nailgun::BurstFire)
        .op("CanShoot", &Nailgun::CanShoot)
        .op("MaxCharge", &Nailgun::MaxCharge);
}

ENGINE_REGISTER(Nailgun);

void NailgunAnimationReceiver::CanShoot() {
    if (!nailgun) nailgun = GetComponentInParent<Nailgun>(true);
    if (nailgun) nailgun->CanShoot();
}

void NailgunAnimationReceiver::Describe(engine::Schema<NailgunAnimationReceiver>& s) {
    s.field("nailgun", &NailgunAnimationReceiver::nailgun).op("CanShoot", &NailgunAnimationReceiver::CanShoot);
}

ENGINE_REGISTER(NailgunAnimationReceiver);

}  // namespace game
