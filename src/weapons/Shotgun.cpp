// The shotgun: pellets, the point-blank zone, pumping and its overload, the grenade-core
// throw, the charge bar and heat tint, the animation's events; and the spent shell.
#include "weapons/Shotgun.h"
#include <cmath>
#include "combat/Explosion.h"
#include "combat/Projectile.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "player/CameraController.h"
#include "player/WeaponPos.h"
#include "player/input/InputManager.h"
#include "player/input/NewInput.h"
#include "progress/hud/StyleHUD.h"
#include "weapons/GunControl.h"
#include "world/Names.h"

namespace game {

using engine::Random;
using engine::Vector3;

namespace {
// Pellets and shot pitch by pumps taken (pump variation); the overload shot has none.
constexpr int kPumpPellets[Shotgun::kMaxPumps + 1] = {10, 16, 24, 0};
// Both tables are indexed by the pump count, 0 to kMaxPumps, so changing kMaxPumps means giving
// each a matching number of entries.
constexpr float kPumpPitchLow[Shotgun::kMaxPumps + 1] = {1.15f, 0.95f, 0.75f, 0.75f};
constexpr int kCorePellets = 12;
constexpr float kPitchSpread = 0.1f;      // each pitch band is this wide
constexpr float kBarPerPump = 20;         // the bar reads 60 at three pumps
constexpr float kBarFull = 60;
// Added to the bar's fraction: one pump gives 20 / 60 + 0.33 = 0.66 of the way to the second
// colour, two pumps about 1.
constexpr float kPumpBlendOffset = 0.33f;  // a first pump already tints the bar
constexpr float kBeepFall = 5;             // per second: one beep every 0.2 s
constexpr float kBeepBlackBelow = 0.5f;    // the red fill blinks black for the rest of a beep
constexpr float kWindUpRate = 60;          // per second: full wind-up in 1 s
// Added to the aim's y: a full wind-up of 60 lifts it by 0.12.
constexpr float kLiftPerForce = 0.002f;    // the throw aims higher the harder it is wound
// At full wind-up the gun shakes by up to 60 / 3000 = 0.02 units on each axis.
constexpr float kShakePerForce = 1.0f / 3000;
// A full tint of 1 is gone after 0.4 s.
constexpr float kHeatFall = 2.5f;          // tint alpha per second
constexpr float kShotVolume = 0.45f;
constexpr float kMinThrowForce = 10;       // added to the wind-up: a flick still throws
constexpr float kCoreAhead = 0.5f;         // units ahead of the camera
constexpr float kExplosionAhead = 1;
constexpr int kOverpumpDamage = 50;     // the blast in the player's face outdoes a thrown one
constexpr float kOverpumpSize = 1.5f;   // times the template's largest radius
constexpr int kQuickDrawPoints = 50;
constexpr float kZoneForce = 10000;
constexpr float kZoneMultiplier = 4;
// PointBlank compares this with the animator's current state, so it has to match the name of the
// draw state in the animation.
constexpr const char* kEquipState = "Equip";
constexpr const char* kTintColor = "_TintColor";
constexpr int kHeatMaterial = 2;           // the heat-sink model's third material
constexpr float kClickPan = 0.1f;
constexpr float kShellGibDelay = 0.2f, kShellLifetime = 2;  // seconds

float PitchFrom(float low) { return Random::Range(low, low + kPitchSpread); }
}  // namespace

// Fills only the references that are still empty, so ones already set are kept. The order matters:
// cc is read from cam, and sliderFill from chargeSlider.
void Shotgun::FindParts() {
    if (!inman) inman = engine::FindObjectOfType<InputManager>();
    if (!gunAud) gunAud = GetComponent<engine::AudioSource>();
    if (!anim) anim = GetComponentInChildren<engine::Animator>(true);
    if (!cam) cam = engine::GameObject::FindWithTag(tag::MainCamera);
    if (cam && !cc) cc = cam->GetComponent<CameraController>();
    if (!gc) gc = GetComponentInParent<GunControl>(true);
    if (!chargeSlider) chargeSlider = GetComponentInChildren<engine::Slider>(true);
    if (chargeSlider && !sliderFill && chargeSlider->fillRect)
        sliderFill = chargeSlider->fillRect->gameObject()->GetComponent<engine::Image>();
}

// Putting the gun away stops its animator; every draw plays the draw clip again from its
// start, which is what readies the gun, or a gun drawn a second time would never fire.
void Shotgun::OnEnable() {
    // FindParts runs from Start, so the animator is looked up here too, for an enable that comes
    // before it.
    if (!anim) anim = GetComponentInChildren<engine::Animator>(true);
    if (anim) anim->Rebind();
}

// FindParts has to come first, since the bar, its colour and the particle list all hang on what it
// finds.
void Shotgun::Start() {
    FindParts();
    parts.clear();
    for (engine::ParticleSystem* p : GetComponentsInChildren<engine::ParticleSystem>(true)) parts.emplace_back(p);
    // Gives the fade a starting colour. SetHeatAlpha is handed only its alpha; the rest of the
    // tint stays with the material.
    if (heatSinkSMR && heatSinkSMR->sharedMaterials.size() > kHeatMaterial && heatSinkSMR->sharedMaterials[kHeatMaterial])
        tempColor = heatSinkSMR->sharedMaterials[kHeatMaterial]->GetColor(kTintColor);
    // The rest position is the centre of the wind-up shake and the place ShootSinks puts the gun
    // back to.
    WeaponPos* rest = GetComponentInChildren<WeaponPos>(true);
    wpos = rest ? rest->currentDefault : transform()->localPosition();
    // Read before SetBar below, which paints the fill with this colour.
    if (sliderFill) origSliderColor = sliderFill->color;
    SetBar(variation == kPump ? 0 : kBarFull, true);
    started_ = true;
}

// Firing is checked before pumping. Shoot clears gunReady, so with both buttons held the shot wins
// and no pump follows in the same frame.
void Shotgun::Update() {
    const float dt = engine::Time::deltaTime;
    const bool activated = gc && gc->activated;
    const bool fire2 = Held("Fire2");
    // Held rather than pressed: keeping the button down fires again as soon as ReadyGun sets
    // gunReady. A wind-up in progress blocks the primary shot.
    if (Held("Fire1") && gunReady && activated && !charging) Shoot();
    if (variation == kPump && fire2 && gunReady && activated) Pump();

    if (timeToBeep > 0) timeToBeep = engine::Mathf::MoveTowards(timeToBeep, 0, kBeepFall * dt);
    // Repeats until Shoot or OnDisable sets the pump count back to zero.
    if (variation == kPump && primaryCharge == kMaxPumps) {
        // MoveTowards stops exactly on its target, so comparing with 0 works. The timer starts at
        // 0, so the first beep comes in the same frame as the third pump.
        if (timeToBeep == 0) {
            timeToBeep = 1;
            SpawnSound(warningBeep);
            if (sliderFill) sliderFill->color = engine::Color::red();
        } else if (timeToBeep < kBeepBlackBelow && sliderFill) {
            // The timer falls from 1 to 0 in 0.2 s, so the fill is red for about 0.1 s and black
            // for the next 0.1 s.
            sliderFill->color = engine::Color::black();
        }
    }

    if (variation == kGrenadeCore && gunReady && activated) {
        if (fire2) {
            WindUp();
        } else if (charging) {
            // The throw happens on release. It reads grenadeForce and grenadeVector, so the force
            // may be cleared only after it.
            ShootSinks();
            charging = false;
            grenadeForce = 0;
            // The whole spawned object goes, not just its audio source.
            if (tempChargeSound) engine::Destroy(tempChargeSound->gameObject());
            tempChargeSound = nullptr;
        }
    }

    // ReleaseHeat starts this fade and the next shot or throw stops it.
    if (releasingHeat) {
        tempColor.a = engine::Mathf::MoveTowards(tempColor.a, 0, kHeatFall * dt);
        SetHeatAlpha(tempColor.a);
    }
}

// One pump: the animation plays every time, but a fourth pump adds nothing.
void Shotgun::Pump() {
    // Cleared even when the pump adds nothing, because the animation still has to run through to
    // ReadyGun. Holding the button therefore pumps again and again.
    gunReady = false;
    if (anim) anim->SetTrigger("Pump");
    if (primaryCharge >= kMaxPumps) return;
    ++primaryCharge;
    // Counts on from the slider's own value, which Shoot and OnDisable set back to 0, so the pumps
    // read 20, 40 and 60. Without a slider the same figure comes from the pump count.
    const float bar = chargeSlider ? chargeSlider->value() + kBarPerPump : primaryCharge * kBarPerPump;
    // The colour is left alone here because the blend below sets it.
    SetBar(bar, false);
    if (sliderFill && sliderColors.size() >= 2)
        sliderFill->color = engine::Color::Lerp(sliderColors[0], sliderColors[1], bar / kBarFull + kPumpBlendOffset);
}

// Called every frame while the secondary button is held. Setting charging is what lets Update
// recognise the release as a throw.
void Shotgun::WindUp() {
    charging = true;
    grenadeForce = engine::Mathf::MoveTowards(grenadeForce, kMaxGrenadeForce, kWindUpRate * engine::Time::deltaTime);
    Vector3 forward = cam ? cam->transform()->forward() : transform()->forward();
    // Taken afresh each frame, so the throw follows the aim of the last frame in which the button
    // was held. The vector is not normalized again after the lift.
    grenadeVector = Vector3(forward.x, forward.y + grenadeForce * kLiftPerForce, forward.z);
    if (chargeSlider) chargeSlider->SetValue(grenadeForce);
    if (sliderFill && sliderColors.size() >= 2)
        sliderFill->color = engine::Color::Lerp(sliderColors[0], sliderColors[1], grenadeForce / kMaxGrenadeForce);
    const float shake = grenadeForce * kShakePerForce;
    // Offset from wpos, not from the current position, so the shake never adds up and carries the
    // gun away.
    transform()->SetLocalPosition(wpos + Vector3(Random::Range(-shake, shake), Random::Range(-shake, shake),
                                                 Random::Range(-shake, shake)));
    // Spawned once per wind-up and kept, so that its pitch can climb from 0 to 1 with the force.
    // Update destroys it after the throw and OnDisable when the gun is put away.
    if (!tempChargeSound) tempChargeSound = SpawnSound(chargeSoundBubble);
    if (tempChargeSound) tempChargeSound->pitch = grenadeForce / kMaxGrenadeForce;
}

// Does not check gunReady itself; Update does that before calling. The gun stays unready until the
// animation reports ReadyGun.
void Shotgun::Shoot() {
    gunReady = false;
    // primaryCharge is a public, registered field, so it is clamped before it indexes the tables.
    const int pumps = engine::Mathf::Clamp(primaryCharge, 0, kMaxPumps);
    const int pellets = variation == kPump ? kPumpPellets[pumps] : kCorePellets;
    float pitch = variation == kPump ? PitchFrom(kPumpPitchLow[pumps]) : 1;

    // Runs before the fire trigger is set, so the animator state it reads for the quickdraw bonus
    // is the one the gun was fired from.
    PointBlank();

    engine::Transform* aim = cam ? cam->transform() : transform();
    // An overloaded shot spawns the blast in place of pellets; the point-blank hit above still
    // applies.
    if (variation == kPump && pumps == kMaxPumps) {
        if (explosion) {
            engine::GameObject* blast =
                engine::Instantiate(explosion.get(), aim->position() + aim->forward() * kExplosionAhead, aim->rotation());
            // The overpumped blast is the shotgun's own, stronger than the template's default.
            if (blast)
                for (auto* e : blast->GetComponentsInChildren<Explosion>()) {
                    // The damage is set outright, while the size scales whatever the template has.
                    // Every Explosion in the spawned object gets both.
                    e->damage = kOverpumpDamage;
                    e->maxSize *= kOverpumpSize;
                }
        }
    } else {
        // With a spread of 12 the angle is 8 unpumped, 12 after one pump and 24 after two. The
        // grenade-core variation always uses the plain spread.
        const float angle = variation == kPump && pumps == 0   ? spread / 1.5f
                            : variation == kPump && pumps == 2 ? spread * 2
                                                               : spread;
        SpawnPellets(pellets, angle);
    }

    // Replaces the placeholder pitch of 1 given to this variation above.
    if (variation == kGrenadeCore) pitch = Random::Range(0.95f, 1.05f);
    PlayGunSound(shootSound, kShotVolume, pitch, 0);
    if (cc) cc->CameraShake(1);
    if (anim) anim->SetTrigger(variation == kPump ? "PumpFire" : "Fire");
    MuzzleFlashes();

    // The fade has to stop first, or Update would go on lowering the alpha set here. The heat sink
    // then stays fully tinted until ReleaseHeat.
    releasingHeat = false;
    tempColor.a = 1;
    SetHeatAlpha(1);

    // The pumps are spent whatever the shot was, which also ends the warning beep. The bar's
    // colour is restored with its value because the beep may have left it red or black.
    if (variation == kPump) {
        primaryCharge = 0;
        SetBar(0, true);
    }
}

// Every enemy body collider within a few units straight ahead takes a heavy hit, one per
// collider, on top of whatever the pellets do.
void Shotgun::PointBlank() {
    engine::Transform* aim = cam ? cam->transform() : transform();
    // Collects every hit along the ray, not just the nearest, so enemies standing behind one
    // another are all struck.
    const auto hits = engine::Physics::RaycastAll(aim->position(), aim->forward(), kZoneLength,
                                                  shotgunZoneLayerMask.value);
    const std::string weapon = "shotgun" + std::to_string(variation);
    for (const engine::RaycastHit& hit : hits) {
        engine::GameObject* target = hit.gameObject();
        // Colliders with another tag are passed over, even if they belong to an enemy.
        if (!target || !target->CompareTag(tag::Body)) continue;
        EnemyIdentifier* eid = EnemyIdentifierIdentifier::EnemyOf(target);
        if (!eid) continue;
        // Hitting a living enemy while the draw state is still current earns the bonus, once for
        // each body collider hit.
        if (!eid->dead && anim && anim->GetCurrentStateName(0) == kEquipState)
            if (StyleHUD* style = cam ? cam->GetComponentInChildren<StyleHUD>() : nullptr)
                style->AddPoints(kQuickDrawPoints, "<color=cyan>QUICKDRAW</color>");
        // Set before the damage is delivered, so the enemy already carries the source of this hit.
        eid->hitter = "shotgunzone";
        // Each weapon name is kept once in the list, however often the enemy is hit.
        if (std::find(eid->hitterWeapons.begin(), eid->hitterWeapons.end(), weapon) == eid->hitterWeapons.end())
            eid->hitterWeapons.push_back(weapon);
        // The direction runs from the gun to the enemy's own origin, not along the ray, and always
        // has the same strength whatever the distance.
        const Vector3 push = (eid->transform()->position() - transform()->position()).normalized() * kZoneForce;
        eid->DeliverDamage(target, push, hit.point, kZoneMultiplier, false, 0);
    }
}

void Shotgun::SpawnPellets(int count, float angle) {
    // Unlike the rest of the shot, pellets have no fallback to the gun's transform: without a
    // camera none are spawned.
    if (!bullet || !cam) return;
    engine::Transform* aim = cam->transform();
    const std::string weapon = "shotgun" + std::to_string(variation);
    for (int i = 0; i < count; ++i) {
        engine::GameObject* pellet = engine::Instantiate(bullet.get(), aim->position(), aim->rotation());
        if (!pellet) continue;
        // Every pellet starts along the aim and is turned by its own random amount on each axis,
        // up to angle degrees either way, so an angle of 12 covers a range of 24.
        pellet->transform()->Rotate(
            Vector3(Random::Range(-angle, angle), Random::Range(-angle, angle), Random::Range(-angle, angle)));
        // The same string that PointBlank records, so pellets and zone hits count as one weapon.
        if (auto* p = pellet->GetComponent<Projectile>()) p->weaponType = weapon;
    }
}

// Throws one core for each shoot point, but all of them start in front of the camera; the points
// set only the number. Relies on the force and vector left by WindUp, which Update clears
// afterwards.
void Shotgun::ShootSinks() {
    gunReady = false;
    // Undoes the last shake offset.
    transform()->SetLocalPosition(wpos);
    engine::Transform* aim = cam ? cam->transform() : transform();
    for (size_t i = 0; i < shootPoints.size(); ++i) {
        if (!grenade) break;
        engine::GameObject* core =
            engine::Instantiate(grenade.get(), aim->position() + aim->forward() * kCoreAhead, Random::rotation());
        // VelocityChange ignores mass, so the vector is scaled straight to a speed: a force of 30
        // gives 30 + 10 = 40 times grenadeVector.
        if (auto* body = core ? core->GetComponent<engine::Rigidbody>() : nullptr)
            body->AddForce(grenadeVector * (grenadeForce + kMinThrowForce), engine::ForceMode::VelocityChange);
    }
    // Loudest for a quick flick, silent at a full wind-up.
    const float ratio = grenadeForce / kMaxGrenadeForce;
    // At a ratio of 0.6 the root is 0.8 and the volume 0.36. The max keeps the root from going
    // negative if the force ever exceeds its maximum.
    if (engine::AudioSource* bubble = SpawnSound(grenadeSoundBubble))
        bubble->volume = kShotVolume * std::sqrt(std::max(0.0f, 1 - ratio * ratio));
    if (anim) anim->SetTrigger("Secondary Fire");
    // The shot clip works the other way, growing with the wind-up: 0.27 at a ratio of 0.6. The two
    // sounds crossfade.
    PlayGunSound(shootSound, ratio * kShotVolume, Random::Range(0.75f, 0.85f), 0);
    if (cc) cc->CameraShake(1);
    MuzzleFlashes();
    // A throw leaves the heat sink untinted, where a primary shot leaves it hot.
    releasingHeat = false;
    tempColor.a = 0;
    SetHeatAlpha(0);
}

// Fires nothing; it only jumps the animation. A pending Fire trigger is dropped first so that it
// cannot start the fire animation again, then the reload clip starts 5% of the way in.
void Shotgun::SkipShoot() {
    if (!anim) return;
    anim->ResetTrigger("Fire");
    anim->Play("FireWithReload", -1, 0.05f);
}

// Drops everything half done, so pumps and wind-up do not survive a weapon switch and the gun has
// to be readied again by its draw.
void Shotgun::OnDisable() {
    if (anim) anim->StopPlayback();
    gunReady = false;
    // Before Start has run, origSliderColor has not been read yet, and SetBar would paint the fill
    // with a default colour.
    if (started_) SetBar(variation == kPump ? 0 : kBarFull, true);
    primaryCharge = 0;
    charging = false;
    grenadeForce = 0;
    // The sound is an object of its own, so disabling the gun would not silence it.
    if (tempChargeSound) engine::Destroy(tempChargeSound->gameObject());
    tempChargeSound = nullptr;
}

// Only starts the fade; Update lowers the alpha frame by frame.
void Shotgun::ReleaseHeat() {
    releasingHeat = true;
    for (auto& p : parts)
        if (p) p->Play();
    if (heatSinkSMR)
        if (auto* hiss = heatSinkSMR->gameObject()->GetComponent<engine::AudioSource>()) hiss->Play();
}

void Shotgun::ClickSound() {
    // No flag records a charge; a fill colour that differs from the original stands for it.
    // Pumping and winding up tint the fill, and SetBar with its second argument true resets it, so
    // any new code that recolours the fill also changes this click.
    const bool charged = sliderFill && !(sliderFill->color == origSliderColor);
    PlayGunSound(charged ? clickChargeSound : clickSound, 0.5f, Random::Range(0.95f, 1.05f), kClickPan);
}

// The step that lets the gun fire, pump or wind up again after each action. The grenade-core bar
// refills here, but the pump bar is left alone because it shows the pumps already taken.
void Shotgun::ReadyGun() {
    gunReady = true;
    if (variation == kGrenadeCore) SetBar(kBarFull, true);
}

void Shotgun::Smack() { PlayGunSound(smackSound, 0.75f, Random::Range(2.0f, 2.2f), kClickPan); }

void Shotgun::Pump1Sound() {
    PlayPumpSound(pump1sound);
    // Pump has already raised the count when the animation gets here, so the pitch is 1.2, 1.4 and
    // 1.6 for the three pumps.
    if (engine::AudioSource* charge = SpawnSound(pumpChargeSound)) charge->pitch = 1 + primaryCharge / 5.0f;
}

void Shotgun::Pump2Sound() { PlayPumpSound(pump2sound); }

// Borrows the grenade sound template as a carrier and overrides its clip and settings. As a
// separate object, it does not cut off what gunAud is playing.
void Shotgun::PlayPumpSound(const std::shared_ptr<engine::AudioClip>& clip) {
    engine::AudioSource* s = SpawnSound(grenadeSoundBubble);
    if (!s) return;
    s->clip = clip;
    s->volume = 1;
    s->pitch = Random::Range(0.95f, 1.05f);
    s->panStereo = kClickPan;
    s->Play();
}

void Shotgun::MuzzleFlashes() {
    if (!muzzleFlash) return;
    for (auto& point : shootPoints)
        if (point) engine::Instantiate(muzzleFlash.get(), point->position(), point->rotation());
}

// Despite its name, the flag restores the fill colour saved at Start, not the first entry of
// sliderColors.
void Shotgun::SetBar(float value, bool fillWithFirstColour) {
    if (chargeSlider) chargeSlider->SetValue(value);
    if (fillWithFirstColour && sliderFill) sliderFill->color = origSliderColor;
}

void Shotgun::SetHeatAlpha(float alpha) {
    if (!heatSinkSMR) return;
    auto materials = heatSinkSMR->materials();
    if (materials.size() <= kHeatMaterial || !materials[kHeatMaterial]) return;
    // The current tint is read back so that only its alpha changes.
    engine::Color tint = materials[kHeatMaterial]->GetColor(kTintColor);
    tint.a = alpha;
    materials[kHeatMaterial]->SetColor(kTintColor, tint);
}

// A one-shot sound object placed on the gun; its source plays as the template sets it.
engine::AudioSource* Shotgun::SpawnSound(const engine::Ref<engine::GameObject>& soundTemplate) {
    // Callers have to expect null: it comes back for an unset template and also when the spawned
    // object has no audio source.
    if (!soundTemplate) return nullptr;
    engine::GameObject* go = engine::Instantiate(soundTemplate.get(), transform()->position(), transform()->rotation());
    return go ? go->GetComponent<engine::AudioSource>() : nullptr;
}

// All these sounds share the one source on the gun, so a new one replaces the clip that is still
// playing.
void Shotgun::PlayGunSound(const std::shared_ptr<engine::AudioClip>& clip, float volume, float pitch, float pan) {
    if (!gunAud || !clip) return;
    gunAud->clip = clip;
    gunAud->volume = volume;
    gunAud->pitch = pitch;
    gunAud->panStereo = pan;
    gunAud->Play();
}

// Looks the binding up on each call, so a changed key takes effect at once. Reads as not held
// while there is no input manager.
bool Shotgun::Held(const char* action) const { return inman && NewInput::GetKey(inman->Key(action)); }

void Shotgun::Describe(engine::Schema<Shotgun>& s) {
    s.field("variation", &Shotgun::variation)
        .field("bullet", &Shotgun::bullet)
        .field("grenade", &Shotgun::grenade)
        .field("explosion", &Shotgun::explosion)
        .field("spread", &Shotgun::spread)
        .field("shootPoints", &Shotgun::shootPoints)
        .field("muzzleFlash", &Shotgun::muzzleFlash)
        .field("shotgunZoneLayerMask", &Shotgun::shotgunZoneLayerMask)
        .field("heatSinkSMR", &Shotgun::heatSinkSMR)
        .field("sliderColors", &Shotgun::sliderColors)
        .field("shootSound", &Shotgun::shootSound)
        .field("shootSound2", &Shotgun::shootSound2)
        .field("clickSound", &Shotgun::clickSound)
        .field("clickChargeSound", &Shotgun::clickChargeSound)
        .field("smackSound", &Shotgun::smackSound)
        .field("pump1sound", &Shotgun::pump1sound)
        .field("pump2sound", &Shotgun::pump2sound)
        .field("grenadeSoundBubble", &Shotgun::grenadeSoundBubble)
        .field("chargeSoundBubble", &Shotgun::chargeSoundBubble)
        .field("pumpChargeSound", &Shotgun::pumpChargeSound)
        .field("warningBeep", &Shotgun::warningBeep)
        .field("gunReady", &Shotgun::gunReady)
        .field("primaryCharge", &Shotgun::primaryCharge)
        .op("Shoot", &Shotgun::Shoot)
        .op("ShootSinks", &Shotgun::ShootSinks)
        .op("SkipShoot", &Shotgun::SkipShoot)
        .op("ReleaseHeat", &Shotgun::ReleaseHeat)
        .op("ClickSound", &Shotgun::ClickSound)
        .op("ReadyGun", &Shotgun::ReadyGun)
        .op("Smack", &Shotgun::Smack)
        .op("Pump1Sound", &Shotgun::Pump1Sound)
        .op("Pump2Sound", &Shotgun::Pump2Sound);
}

ENGINE_REGISTER(Shotgun);

// Looks up the parents on first use, inactive ones included, and keeps the result. When there is
// no shotgun above the model, the animation events are dropped silently.
Shotgun* ShotgunAnimationReceiver::Gun() {
    if (!sgun) sgun = GetComponentInParent<Shotgun>(true);
    return sgun.get();
}

void ShotgunAnimationReceiver::ReleaseHeat() {
    if (Shotgun* g = Gun()) g->ReleaseHeat();
}
void ShotgunAnimationReceiver::ClickSound() {
    if (Shotgun* g = Gun()) g->ClickSound();
}
void ShotgunAnimationReceiver::ReadyGun() {
    if (Shotgun* g = Gun()) g->ReadyGun();
}
void ShotgunAnimationReceiver::Smack() {
    if (Shotgun* g = Gun()) g->Smack();
}
void ShotgunAnimationReceiver::Pump1Sound() {
    if (Shotgun* g = Gun()) g->Pump1Sound();
}
void ShotgunAnimationReceiver::Pump2Sound() {
    if (Shotgun* g = Gun()) g->Pump2Sound();
}

void ShotgunAnimationReceiver::Describe(engine::Schema<ShotgunAnimationReceiver>& s) {
    s.field("sgun", &ShotgunAnimationReceiver::sgun)
        .op("ReleaseHeat", &ShotgunAnimationReceiver::ReleaseHeat)
        .op("ClickSound", &ShotgunAnimationReceiver::ClickSound)
        .op("ReadyGun", &ShotgunAnimationReceiver::ReadyGun)
        .op("Smack", &ShotgunAnimationReceiver::Smack)
        .op("Pump1Sound", &ShotgunAnimationReceiver::Pump1Sound)
        .op("Pump2Sound", &ShotgunAnimationReceiver::Pump2Sound);
}

ENGINE_REGISTER(ShotgunAnimationReceiver);

void ShotgunShell::Start() {
    // Both names match ops registered in Describe; rename them together.
    Invoke("TurnGib", kShellGibDelay);
    Invoke("Remove", kShellLifetime);
}

void ShotgunShell::TurnGib() {
    // Only the shell's own collider is switched on, while the gib layer goes to the shell and all
    // its children.
    if (auto* col = GetComponent<engine::Collider>()) col->SetEnabled(true);
    for (engine::Transform* t : GetComponentsInChildren<engine::Transform>(true)) t->gameObject()->SetLayer(layer::Gib);
}

// The first touch of level geometry clinks; a landed shell stays as a gib.
void ShotgunShell::OnCollisionEnter(const engine::Collision& collision) {
    // Touching anything but level geometry neither sounds nor counts as landing, so the clink is
    // still to come.
    if (hitGround || !collision.gameObject || !layer::IsEnvironment(collision.gameObject->layer())) return;
    hitGround = true;
    if (auto* aud = GetComponent<engine::AudioSource>()) {
        aud->pitch = Random::Range(0.85f, 1.15f);
        aud->Play();
    }
}

void ShotgunShell::Remove() {
    // Checked once, 2 s after the spawn: a shell that has touched no level geometry by then is
    // destroyed.
    if (!hitGround) engine::Destroy(gameObject());
}

void ShotgunShell::Describe(engine::Schema<ShotgunShell>& s) {
    s.field("hitGround", &ShotgunShell::hitGround).op("TurnGib", &ShotgunShell::TurnGib).op("Remove", &ShotgunShell::Remove);
}

ENGINE_REGISTER(ShotgunShell);

}  // namespace game
