// The revolver: charges, the charged shot's wind-up, firing beams and the on-gun displays.
#include "weapons/Revolver.h"
#include "player/WeaponPos.h"
#include "combat/Punch.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "player/CameraController.h"
#include "player/NewMovement.h"
#include "player/input/InputManager.h"
#include "player/input/NewInput.h"
#include "weapons/GunControl.h"
#include "weapons/RevolverBeam.h"
#include "weapons/SecondaryRevolver.h"
#include "weapons/Turn.h"
#include "weapons/WeaponCharges.h"
#include "world/Names.h"

namespace game {

namespace {
// One component runs three kinds of revolver, told apart by gunVariation. Each frame Update
// refills the charges, passes control to ReadInput while the gun is activated, then redraws the
// charge effect. ReadInput ends in ThrowCoin or in Shoot, which has Fire make the beam and then
// starts the animation. The meaning of pierceCharge depends on the kind: battery on the piercer,
// toss cooldown on the coin gun, a copy of shootCharge on the twin. Drawing or firing lowers
// gunReady, and shots from input wait until it is raised again. OnDisable hands battery or coin
// stock to WeaponCharges and OnEnable takes it back.
constexpr int kPiercer = 0, kCoins = 1, kTwin = 2;
constexpr int kNormalShot = 1, kChargedShot = 2;
// Full mark shared by shootCharge, pierceCharge and pierceShotCharge. The wind-up is compared with
// it by ==, which works because MoveTowards stops exactly on its target.
constexpr float kFull = 100;
// 0.5 s from empty to ready, against about 0.57 s at the slower rate below.
constexpr float kPiercerShotRecharge = 200;   // per second
constexpr float kOtherShotRecharge = 175;     // per second, coin and twin revolvers
constexpr float kBatteryRecharge = 40;        // per second: 2.5 s from empty
constexpr float kCoinCooldownRecharge = 480;  // per second: a coin about every 0.21 s
constexpr float kWindUp = 175;                // charged-shot wind-up per second, and its drain
// In hundredths of a coin: the stock holds four coins, one comes back every 4 s, and an empty
// stock takes 16 s to fill.
constexpr float kCoinStock = 400, kCoinRefill = 25;
// At full wind-up this gives 100 / 250 = 0.4, so with kShakeRange the gun moves at most 0.02 units
// on each axis.
constexpr float kShakePerCharge = 1.0f / 250;  // gun shake per unit of wind-up
constexpr float kShakeRange = 0.05f;
constexpr float kScreenHumVolume = 0.25f;
constexpr float kScreenRechargeVolume = 0.55f;
constexpr float kChargedSoundVolume = 0.35f;
constexpr float kShotVolume = 0.55f, kChargedShotVolume = 0.5f;
// Being divisors, the smaller number kicks harder: with a defaultFov of 80, a normal shot adds 2
// and a charged one 4.
constexpr float kFovKickNormal = 40, kFovKickCharged = 20;  // the kick is defaultFov over these
constexpr const char* kPickUpState = "PickUp";
constexpr float kCoinCost = 100;        // hundredths of a coin: one coin
constexpr float kCoinDrop = 0.5f;       // units below the camera a coin leaves from
constexpr float kCoinThrowForward = 20; // units per second along the view
constexpr float kCoinThrowUp = 15;      // units per second upward, so the coin arcs into view
constexpr float kPanelPitchStep = 0.5f; // each refilled panel rings a little higher

float Fill(float value, float rate) { return engine::Mathf::MoveTowards(value, kFull, rate * engine::Time::deltaTime); }

// Sets every property on each call because sources are reused: the charged sound must switch off
// the looping left by the hum that played on the same source. A null source is skipped, so callers
// pass lookups straight in.
void PlayClip(engine::AudioSource* src, const std::shared_ptr<engine::AudioClip>& clip, float volume, float pitch,
              bool loop) {
    if (!src) return;
    src->clip = clip;
    src->volume = volume;
    src->pitch = pitch;
    src->loop = loop;
    src->Play();
}
}  // namespace

void Revolver::OnEnable() {
    // Every draw plays the draw clip from its start, which is what readies the gun.
    if (!anim) anim = GetComponentInChildren<engine::Animator>(true);
    if (anim) anim->Rebind();
    FindCharges();
    if (wc) {
        if (gunVariation == kCoins) coinCharge = wc->rev1charge;
        else if (gunVariation == kPiercer) pierceCharge = wc->rev0charge;
    }
    // Must follow the load above, so the panels show the stored stock.
    if (gunVariation == kCoins) RefreshPanels();
    gunReady = false;
}

void Revolver::Start() {
    FindCamera();
    if (!gc) gc = GetComponentInParent<GunControl>(true);
    if (!anim) anim = GetComponentInChildren<engine::Animator>(true);
    if (!cylinder) cylinder = GetComponentInChildren<Turn>(true);
    // Falls back to the first child of the weapon's parent. Fire plays the charged shot through
    // the audio source on this object.
    if (!kickBackPos && transform()->parent() && transform()->parent()->childCount() > 0)
        kickBackPos = transform()->parent()->GetChild(0);
    if (!inman) inman = engine::FindObjectOfType<InputManager>();
    WeaponPos* rest = GetComponentInChildren<WeaponPos>(true);
    // Taken once as the fixed base for the wind-up shake. Each frame's offset is added to this
    // point and not to the current position, so the gun can't drift away.
    restPosition_ = rest ? rest->currentDefault : transform()->localPosition();

    // pierceReady starts low although the battery is set full below. The first Update therefore
    // goes through the recharge branch, which raises it at once and, on the piercer, plays the
    // charged sound.
    shootReady = pierceReady = gunReady = false;
    shootCharge = 0;
    pierceShotCharge = 0;
    pierceCharge = kFull;  // a fresh gun starts with a full battery whatever the charges said
    if (gunVariation == kPiercer) PlayClip(ScreenAudio(), chargingSound, kScreenHumVolume, 1, true);
    if (gunVariation == kCoins) {
        if (auto* canvas = GetComponentInChildren<engine::Canvas>(true))
            panelAudio_ = canvas->gameObject()->GetComponent<engine::AudioSource>();
        if (!coinPanels.empty() && coinPanels[0]) panelColor = coinPanels[0]->color;
    }
    if (gunVariation == kTwin) {
        if (!secRev) secRev = GetComponentInChildren<SecondaryRevolver>(true);
        if (secRev) {
            secRev->gameObject()->SetActive(true);
            secRev->SetEnabled(true);
        }
    }
    started_ = true;
}

// Recharging comes before input, so a shot that becomes ready this frame can be fired this frame.
// ShowCharging comes after input, so the effect matches the wind-up just changed.
void Revolver::Update() {
    const float dt = engine::Time::deltaTime;
    if (gunVariation == kTwin) pierceCharge = shootCharge;

    if (!shootReady) {
        shootCharge = Fill(shootCharge, gunVariation == kPiercer ? kPiercerShotRecharge : kOtherShotRecharge);
        if (shootCharge >= kFull) {
            shootCharge = kFull;
            shootReady = true;
        }
    }

    if (pierceReady) {
        if (pierceShotCharge > 0) {
            // With three materials, the first shows below 50, the second from 50 up to just under
            // 100, the third at exactly 100. With fewer, the screen keeps what it has.
            if (batteryCharges.size() >= 3)
                ShowScreen(batteryCharges[pierceShotCharge < 50 ? 0 : pierceShotCharge < kFull ? 1 : 2]);
            // Grows with the wind-up: at 50 it is 0.2, so each axis moves by up to 0.01 units.
            const float shake = pierceShotCharge * kShakePerCharge;
            transform()->SetLocalPosition(RestPosition() +
                                          engine::Vector3(engine::Random::Range(-kShakeRange, kShakeRange) * shake,
                                                          engine::Random::Range(-kShakeRange, kShakeRange) * shake,
                                                          engine::Random::Range(-kShakeRange, kShakeRange) * shake));
            if (cylinder) cylinder->spinSpeed = pierceShotCharge;
        } else {
            if (gunVariation == kPiercer) ShowScreen(batteryFull);
            if (cylinder) cylinder->spinSpeed = 0;
        }
    } else if (gunVariation == kPiercer || gunVariation == kCoins) {
        pierceCharge = Fill(pierceCharge, gunVariation == kCoins ? kCoinCooldownRecharge : kBatteryRecharge);
        if (pierceCharge >= kFull) {
            pierceCharge = kFull;
            pierceReady = true;
            // Plays once on the screen's source and so replaces the looping recharge sound.
            if (gunVariation == kPiercer)
                PlayClip(ScreenAudio(), chargedSound, kChargedSoundVolume, engine::Random::Range(1.0f, 1.1f), false);
        }
        if (gunVariation == kPiercer)
            ShowScreen(pierceCharge < 50 ? batteryLow : pierceCharge < kFull ? batteryMid : batteryFull);
    }

    // Only input depends on activation; shots, battery and coins go on recharging without it.
    if (gc && gc->activated) ReadInput();

    ShowCharging();

    // Skips the panel work once the stock is full. The exact comparison holds because MoveTowards
    // ends on kCoinStock itself.
    if (gunVariation == kCoins && coinCharge != kCoinStock) {
        coinCharge = engine::Mathf::MoveTowards(coinCharge, kCoinStock, kCoinRefill * dt);
        RefreshPanels();
    }
}

// Fire1 shoots; on the piercer, holding Fire2 winds up the charged shot, which goes off when
// Fire2 is let go at full charge or at once when Fire1 is held as well.
void Revolver::ReadInput() {
    const float dt = engine::Time::deltaTime;
    if (gunVariation == kTwin) {
        // Needs a fresh press for each shot, unlike Fire1 on the other kinds, which repeats while
        // held.
        if (ActionPressed("Fire2") && gunReady && shootReady) Shoot(kNormalShot);
        return;
    }
    if (gunVariation == kCoins) {
        // A toss is tried before a shot and needs neither gunReady nor shootReady, so a coin can
        // be thrown while the gun is still recovering from firing.
        if (ActionPressed("Fire2") && pierceReady && coinCharge >= kCoinCost) {
            ThrowCoin();
        } else if (gunReady && ActionHeld("Fire1") && shootReady) {
            Shoot(kNormalShot);
            // ShowCharging sets the hum's volume on the piercer only, so silence set here lasts on
            // the coin gun.
            if (engine::Transform* effect = ChargeEffect())
                if (auto* hum = effect->gameObject()->GetComponent<engine::AudioSource>()) hum->volume = 0;
        }
        return;
    }
    // Until the gun is ready again the wind-up neither grows nor drains; it keeps its value.
    if (!gunReady) return;
    const bool fire1 = ActionHeld("Fire1"), fire2 = ActionHeld("Fire2");
    // Tested first, so that holding Fire1 at full charge gives the charged shot and not a normal
    // one. With Fire2 alone still held, control falls to the wind-up branch, which keeps the
    // charge at 100.
    if (shootReady && pierceShotCharge == kFull && (!fire2 || fire1)) {
        Shoot(kChargedShot);
        // Fire empties the battery but leaves the wind-up alone. Without this reset the value
        // would still stand at full, and the charged shot could go off again as soon as the gun
        // was ready.
        pierceShotCharge = 0;
    } else if (fire1 && shootReady && !chargingPierce) {
        Shoot(kNormalShot);
    } else if (fire2 && shootReady && pierceReady) {
        chargingPierce = true;
        pierceShotCharge = engine::Mathf::MoveTowards(pierceShotCharge, kFull, kWindUp * dt);
    } else {
        chargingPierce = false;
        // Letting go early drains the charge instead of dropping it: from 70 it takes 0.4 s to
        // reach zero, and pressing Fire2 again carries on from what is left.
        pierceShotCharge = engine::Mathf::MoveTowards(pierceShotCharge, 0, kWindUp * dt);
    }
}

// One coin from the stock, flipped by the arm, up and ahead along the view and carried by
// the player's own speed; the short cooldown gates the next toss.
void Revolver::ThrowCoin() {
    // The caller has checked that a whole coin is in stock, so this can't go below zero.
    coinCharge -= kCoinCost;
    RefreshPanels();
    // The arm kept from an earlier toss may have been switched off since, so it is looked up again
    // under the camera. The coin flies even if none is found.
    if (!punch || !punch->gameObject()->activeInHierarchy())
        if (camObj) punch = camObj->GetComponentInChildren<game::Punch>();
    if (punch) punch->CoinFlip();
    engine::Transform* view = camObj ? camObj->transform() : nullptr;
    if (coin && view) {
        engine::GameObject* thrown =
            engine::Instantiate(coin.get(), view->position() - view->up() * kCoinDrop, view->rotation());
        if (auto* body = thrown ? thrown->GetComponent<engine::Rigidbody>() : nullptr) {
            engine::Vector3 carry = nmov && nmov->rb ? nmov->rb->velocity() : engine::Vector3::zero();
            // VelocityChange ignores the coin's mass, so the sum is its added speed: a player
            // running ahead at 10 with a level view sends it forward at 30 and up at 15. The
            // upward part follows the world and not the view, so it also lifts a coin thrown while
            // looking down.
            body->AddForce(view->forward() * kCoinThrowForward + engine::Vector3::up() * kCoinThrowUp + carry,
                           engine::ForceMode::VelocityChange);
        }
    }
    pierceCharge = 0;
    pierceReady = false;
}

// Panel i shows how much of coin i+1 is in stock; a panel filling up again rings.
void Revolver::RefreshPanels() {
    for (size_t i = 0; i < coinPanels.size(); ++i) {
        engine::Image* panel = coinPanels[i].get();
        if (!panel) continue;
        // With coinCharge at 250 the panels get 2.5, 1.5, 0.5 and -0.5, which clamp to full, full,
        // half and empty; the last two turn red.
        const float fill = coinCharge / kCoinCost - static_cast<float>(i);
        panel->fillAmount = engine::Mathf::Clamp01(fill);
        // The red colour doubles as memory that this panel was incomplete, so the sound plays only
        // on the change to full and not on every refresh.
        const bool red = panel->color == engine::Color::red();
        if (fill < 1) {
            panel->color = engine::Color::red();
        } else if (red) {
            panel->color = panelColor;
            if (panelAudio_) {
                // Pitches run 1, 1.5, 2, 2.5 from the first panel on. The panels share one source,
                // so when several fill in one call the last sets the pitch.
                panelAudio_->pitch = 1 + kPanelPitchStep * static_cast<float>(i);
                panelAudio_->Play();
            }
        }
    }
}

// Everything here is derived from pierceShotCharge, so resetting that value is enough to put the
// effect away. At 100 the light's range is 1 and the scale 2; at zero the light is off and the
// scale nothing.
void Revolver::ShowCharging() {
    engine::Transform* effect = ChargeEffect();
    if (!effect) return;
    if (auto* light = effect->gameObject()->GetComponent<engine::Light>()) {
        light->SetEnabled(pierceShotCharge > 0);
        if (pierceShotCharge > 0) light->range = pierceShotCharge * 0.01f;
    }
    const float size = pierceShotCharge * 0.02f;
    effect->SetLocalScale(engine::Vector3(size, size, size));
    if (gunVariation == kPiercer)
        if (auto* hum = effect->gameObject()->GetComponent<engine::AudioSource>()) {
            // From zero to full wind-up the volume climbs from 0.25 to 0.75 and the pitch from 0
            // to 0.5.
            hum->volume = 0.25f + pierceShotCharge * 0.005f;
            hum->pitch = pierceShotCharge * 0.005f;
        }
}

void Revolver::OnDisable() {
    FindCharges();
    if (wc) {
        if (gunVariation == kCoins) wc->rev1charge = coinCharge;
        else if (gunVariation == kPiercer) wc->rev0charge = pierceCharge;
    }
    // A wind-up is lost when the gun is put away, but it costs no battery, which only a fired
    // charged shot empties.
    pierceShotCharge = 0;
    gunReady = false;
}

// Checks no readiness itself; ReadInput does that before calling. Fire goes first because it reads
// the animator's current state, which the trigger below is about to change.
void Revolver::Shoot(int shotType) {
    if (shotType == kNormalShot || shotType == kChargedShot) Fire(shotType);
    if (cylinder) cylinder->DoTurn();
    if (anim) {
        // Set before the trigger so the new value is in place when the animator acts on it.
        anim->SetFloat("RandomChance", engine::Random::Range(0.0f, 1.0f));
        anim->SetTrigger(shotType == kNormalShot ? "Shoot" : "ChargeShoot");
    }
    gunReady = false;
}

// The beam, sound and view kick of a normal or charged shot; any other shot type passed to
// Shoot only plays the shot animation.
void Revolver::Fire(int shotType) {
    if (cc) cc->StopShake();
    // Either kind of shot empties shootCharge, and Update raises shootReady again once it is full.
    shootReady = false;
    shootCharge = 0;

    // The view kick comes first: the picture that shows the new beam is drawn with the kicked
    // field of view, and the muzzle is placed in that view.
    if (cc && cam) cam->fieldOfView += cc->defaultFov / (shotType == kNormalShot ? kFovKickNormal : kFovKickCharged);

    engine::GameObject* beamTemplate = shotType == kNormalShot ? revolverBeam.get() : revolverBeamSuper.get();
    engine::Transform* aim = AimTransform();
    if (beamTemplate && aim) {
        // The beam starts at the aim point and not at the barrel, so it goes where the player
        // looks. The barrel's position is passed along separately below.
        engine::GameObject* beamObj = engine::Instantiate(beamTemplate, aim->position(), aim->rotation());
        if (auto* beam = beamObj ? beamObj->GetComponent<RevolverBeam>() : nullptr) {
            if (gunBarrel) {
                engine::Vector3 muzzle = gunBarrel->transform()->position();
                // The barrel belongs to the view model, so its position is converted to the
                // matching world point; without a camera controller the raw position is used.
                beam->alternateStartPoint = cc ? cc->ViewModelPointToWorld(muzzle) : muzzle;
                beam->muzzle = gunBarrel->transform();
            }
            beam->gunVariation = gunVariation;
            // Marks a shot fired while the draw animation is still the current state.
            if (anim && anim->GetCurrentStateName(0) == kPickUpState) beam->quickDraw = true;
        }
    }

    if (shotType == kChargedShot) {
        // Starts the 2.5 s recharge. Update won't allow another wind-up until pierceReady is back,
        // and the looping sound below runs until the charged sound replaces it.
        pierceReady = false;
        pierceCharge = 0;
        PlayClip(ScreenAudio(), chargingSound, kScreenRechargeVolume, 1, true);
    }

    const float pitch = engine::Random::Range(0.95f, 1.05f);
    if (shotType == kNormalShot && !gunShots.empty()) {
        // Relies on the integer Range leaving out its upper bound, since size() itself would be
        // one past the last clip.
        currentGunShot = engine::Random::Range(0, static_cast<int>(gunShots.size()));
        PlayClip(GunAudio(), gunShots[currentGunShot], kShotVolume, pitch, false);
    } else if (shotType == kChargedShot && !superGunShots.empty()) {
        currentGunShot = engine::Random::Range(0, static_cast<int>(superGunShots.size()));
        // Charged shots use the kick-back object's source, apart from the gun's own source that
        // normal shots play on.
        engine::AudioSource* kick = kickBackPos ? kickBackPos->gameObject()->GetComponent<engine::AudioSource>() : nullptr;
        PlayClip(kick, superGunShots[currentGunShot], kChargedShotVolume, pitch, false);
    }
}

// Fills the piercer's battery without raising pierceReady; if that was low, the next Update raises
// it and plays the charged sound. The coin gun gets its stock but keeps any toss cooldown, and the
// twin is unchanged.
void Revolver::MaxCharge() {
    if (gunVariation == kCoins) {
        coinCharge = kCoinStock;
        RefreshPanels();
    } else if (gunVariation == kPiercer) {
        pierceCharge = kFull;
    }
}

// Borrows the charged shot's animation without calling Fire, so no beam leaves and no charge is
// spent. Input can't shoot until gunReady is raised again.
void Revolver::Punch() {
    gunReady = false;
    if (anim) anim->SetTrigger("ChargeShoot");
}

engine::Vector3 Revolver::RestPosition() const { return restPosition_; }

void Revolver::FindCharges() {
    if (!wc) wc = engine::FindObjectOfType<WeaponCharges>(true);
}

// Fills only the references still unset. Without a main camera it stops early, which is why their
// users test for null.
void Revolver::FindCamera() {
    if (!camObj) camObj = engine::GameObject::FindWithTag(tag::MainCamera);
    if (!camObj) return;
    if (!cam) cam = camObj->GetComponent<engine::Camera>();
    if (!cc) cc = camObj->GetComponent<CameraController>();
    if (!nmov)
        if (engine::GameObject* player = engine::GameObject::FindWithTag(tag::Player)) nmov = player->GetComponent<NewMovement>();
}

// Shots leave from the camera's aim transform: the weapon holder under auto-aim, else the camera.
engine::Transform* Revolver::AimTransform() const {
    if (cc && cc->aimTransform) return cc->aimTransform.get();
    return camObj ? camObj->transform() : nullptr;
}

// A null material leaves the current picture in place, so an unset battery material does no harm.
void Revolver::ShowScreen(const std::shared_ptr<engine::Material>& m) {
    if (screenMR && m) screenMR->SetSharedMaterial(m);
}

engine::AudioSource* Revolver::ScreenAudio() const {
    return screenMR ? screenMR->gameObject()->GetComponent<engine::AudioSource>() : nullptr;
}

engine::AudioSource* Revolver::GunAudio() const { return GetComponent<engine::AudioSource>(); }

// The effect is found by position: it must stay the first child of the barrel, or light, scale and
// hum would be applied to another object.
engine::Transform* Revolver::ChargeEffect() const {
    return gunBarrel && gunBarrel->transform()->childCount() > 0 ? gunBarrel->transform()->GetChild(0) : nullptr;
}

// Without an InputManager both queries answer false, so the gun goes on recharging but can't be
// fired from input.
bool Revolver::ActionHeld(const char* action) { return inman && NewInput::GetKey(inman->Key(action)); }
bool Revolver::ActionPressed(const char* action) { return inman && NewInput::GetKeyDown(inman->Key(action)); }

// Exposes the charges and gunReady beside the template settings; shootReady, pierceReady and the
// wind-up stay out, so a change to pierceCharge alone doesn't change readiness at once.
void Revolver::Describe(engine::Schema<Revolver>& s) {
    s.field("gunVariation", &Revolver::gunVariation)
        .field("revolverBeam", &Revolver::revolverBeam)
        .field("revolverBeamSuper", &Revolver::revolverBeamSuper)
        .field("gunShots", &Revolver::gunShots)
        .field("superGunShots", &Revolver::superGunShots)
        .field("gunBarrel", &Revolver::gunBarrel)
        .field("kickBackPos", &Revolver::kickBackPos)
        .field("screenMR", &Revolver::screenMR)
        .field("batteryFull", &Revolver::batteryFull)
        .field("batteryMid", &Revolver::batteryMid)
        .field("batteryLow", &Revolver::batteryLow)
        .field("batteryCharges", &Revolver::batteryCharges)
        .field("chargedSound", &Revolver::chargedSound)
        .field("chargingSound", &Revolver::chargingSound)
        .field("coin", &Revolver::coin)
        .field("coinPanels", &Revolver::coinPanels)
        .field("recoilFOV", &Revolver::recoilFOV)
        .field("ignoreEnemyTrigger", &Revolver::ignoreEnemyTrigger)
        .field("shootCharge", &Revolver::shootCharge)
        .field("pierceCharge", &Revolver::pierceCharge)
        .field("coinCharge", &Revolver::coinCharge)
        .field("gunReady", &Revolver::gunReady)
        .op("Shoot", &Revolver::Shoot)
        .op("MaxCharge", &Revolver::MaxCharge)
        .op("ReadyGun", &Revolver::ReadyGun)
        .op("ReadyToShoot", &Revolver::ReadyToShoot)
        .op("Punch", &Revolver::Punch);
}

ENGINE_REGISTER(Revolver);

}  // namespace game
