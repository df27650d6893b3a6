/*
 * Drives the player's view: mouse movement becomes yaw on the player's body and pitch on the
 * camera, and Update also handles roll, field of view, shake and walking bob. The same class
 * writes the global time scale for the game-speed assist, for freezes and for slow-downs, which
 * FixedUpdate lets recover. It also chooses the render targets of the world and HUD cameras. Start
 * finds the player, cameras and assists first, because the Check methods that apply the stored
 * options work on them. The small components at the end shake or slow the game through whichever
 * controller they find.
 */
#include "player/CameraController.h"
#include "menus/Settings.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Shader.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "menus/OptionsManager.h"
#include "player/MobileRuntimeParticleController.h"
#include "progress/hud/Crosshair.h"
#include "progress/hud/HudController.h"
#include "player/AssistController.h"
#include "player/CameraFrustumTargeter.h"
#include "player/NewMovement.h"
#include "player/input/NewInput.h"
#include "weapons/GunSetter.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
// Field of view: the dash kick narrows the view by a twentieth going forward and widens
// it by a tenth going backward; the view and the HUD camera ease at this rate.
constexpr float kFovEaseDegreesPerSecond = 300;
constexpr float kForwardDashFovShare = 1.0f / 20.0f;
constexpr float kBackwardDashFovShare = 1.0f / 10.0f;
constexpr float kHudFov = 90;
constexpr float kShakeDecayPerSecond = 3;
constexpr float kBobSpeed = 0.5f;     // units per second toward the bob target
constexpr float kBobDepth = 0.1f;     // how far the view dips while walking
constexpr float kStartBobDepth = 0.2f;
// Roll toward the strafe in degrees, and how hard it chases: firmer while dashing.
constexpr float kStrafeRoll = 1;
constexpr float kDashRoll = 5;
constexpr float kRollRate = 25;
constexpr float kDashRollRate = 100;
constexpr float kSlowDownRecoveryPerStep = 0.02f;
constexpr float kWideAspect = 1.78f;  // above this the ultrawide targets are used

// Null both when the child is missing and when it carries no Camera, so callers need only one
// test.
Camera* ChildCamera(Transform* t, std::string_view name) {
    Transform* child = t->Find(name);
    return child ? child->GetComponent<Camera>() : nullptr;
}

}  // namespace

void CameraController::Start() {
    if (!aimTransform) SetupAutoAim();

    player = GameObject::FindWithTag(tag::Player);
    if (player) pm = player->GetComponent<NewMovement>();
    cam = GetComponent<Camera>();
    if (cam) cam->useOcclusionCulling = false;
    asscon = FindObjectOfType<AssistController>();
    // Without major assists the stored speed is ignored and the game runs at 1.
    timeScale = asscon && asscon->majorEnabled ? asscon->gameSpeed : 1.0f;
    Time::timeScale = normalTimeScale();

    originalPos = defaultPos = transform()->localPosition();
    // This deeper first dip is used only if the player is already walking at the first Update;
    // standing still replaces it with the ordinary one.
    targetPos = defaultPos - Vector3{0, kStartBobDepth, 0};
    if (cam) {
        cam->fieldOfView = settings::FieldOfView.Get();
        defaultFov = cam->fieldOfView;
    } else {
        defaultFov = settings::FieldOfView.Get();
    }

    if (GameObject* rm = GameObject::FindWithTag(tag::RoomManager)) opm = rm->GetComponent<OptionsManager>();
    FindCameras();
    SetAllPitch(1);

    // The layout is chosen from aspectRatio as it stands now. The first Update measures the real
    // shape and lays out again if it differs.
    CheckPixelization();
    CheckColorCompression();
    CheckTilt();
    // The options menu re-checks this when it opens; reading it here as well keeps a stored
    // inverted look in force from the first frame of every level.
    CheckMouseReverse();
}

// Without an aim transform in the level (touch play), the weapon holder becomes the aim and
// the auto-aim turns it toward targets.
void CameraController::SetupAutoAim() {
    GunSetter* holder = GetComponentInChildren<GunSetter>(true);
    auto* targeter = gameObject()->AddComponent<CameraFrustumTargeter>();
    cft = targeter;
    targeter->mask = LayerMask(layer::Bit(layer::Limb));
    targeter->occlusionMask = LayerMask(layer::Bit(layer::Environment));
    // Without a weapon holder the targeter gets nothing to turn and aimTransform stays unset.
    if (holder) targeter->weaponLooker = holder->gameObject();
    if (auto* crosshair = FindObjectOfType<Crosshair>(true)) targeter->crosshair = crosshair->GetComponent<RectTransform>();
    if (holder) aimTransform = holder->transform();
    gameObject()->AddComponent<MobileRuntimeParticleController>();
}

// Fills only what is still unset, so it can be called repeatedly and keeps cameras that were found
// earlier.
void CameraController::FindCameras() {
    if (!virtualCamera) virtualCamera = ChildCamera(transform(), "Virtual Camera");
    if (!hudCamera) hudCamera = ChildCamera(transform(), "HUD Camera");
    if (!standardhud) {
        if (auto* hud = GetComponentInChildren<HudController>(true)) standardhud = hud->gameObject();
    }
}

float CameraController::MouseSensitivity() const {
    if (opm) return opm->mouseSensitivity;
    // Until the pause manager is in the level, its source is read directly.
    return settings::MouseSensitivity.Get();
}

// Without a camera this equals defaultFov, so the zoom factor in Update comes out as 1.
float CameraController::fieldOfView() const { return cam ? cam->fieldOfView : defaultFov; }

// The HUD camera has its own field of view, so what it draws does not appear where the main camera
// would show that world position. The point is taken to the HUD camera's viewport and back out
// through the main camera, which gives a world point at the same place on the screen. Without an
// active HUD camera it is returned unchanged.
Vector3 CameraController::ViewModelPointToWorld(Vector3 world) const {
    if (!cam || !hudCamera || !hudCamera->isActiveAndEnabled()) return world;
    return cam->ViewportToWorldPoint(hudCamera->WorldToViewportPoint(world));
}

void CameraController::Update() {
    const float dt = Time::deltaTime;

    // The game-speed assist follows the assists page live.
    if (asscon && asscon->majorEnabled) {
        // The global scale is written only when the speed changes. Writing it every frame would
        // cancel a freeze or a slow-down at once.
        if (timeScale != asscon->gameSpeed) {
            timeScale = asscon->gameSpeed;
            Time::timeScale = normalTimeScale();
        }
    } else if (timeScale != 1) {
        timeScale = 1;
        Time::timeScale = timeScaleModifier;
    }

    // A changed window shape re-lays the render targets and the HUD.
    float aspect = pixeled && virtualCamera ? virtualCamera->aspect() : (cam ? cam->aspect() : aspectRatio);
    // CheckAspectRatio picks its camera by the same rule, so the ratios agree again afterwards.
    // With no camera at all, the old ratio is compared with itself and nothing happens.
    if (aspect != aspectRatio) CheckAspectRatio();

    // The player may not exist yet at Start, so the search goes on until one is found.
    if (!player) {
        player = GameObject::FindWithTag(tag::Player);
        if (player) pm = player->GetComponent<NewMovement>();
    }
    // Read outside the activated test, so the wheel still updates while looking around is switched
    // off.
    scroll = NewInput::GetAxis("Mouse ScrollWheel");

    if (activated) {
        // Zoomed in, the same hand movement turns the view less.
        float f = zooming && defaultFov != 0 ? fieldOfView() / defaultFov : 1.0f;
        // At sensitivity 50 an axis reading of 0.2 turns the view 1 degree; zoomed in from 105 to
        // 35 degrees, it turns a third of that.
        float k = MouseSensitivity() / 10.0f;
        float dy = f * NewInput::GetAxis("Mouse Y") * k;
        float dx = f * NewInput::GetAxis("Mouse X") * k;
        rotationX += reverseY ? -dy : dy;
        rotationY += reverseX ? -dx : dx;
    }
    // Keeps the same heading in a small range: 190 becomes -170. One turn is taken off per frame,
    // so a large angle given to ResetCamera settles over several frames.
    if (rotationY > 180) rotationY -= 360;
    else if (rotationY < -180) rotationY += 360;
    // The limits move with additionalRotationX, which is added again when the rotation is applied
    // below. The two cancel out, so the final pitch stays between -maximumX and -minimumX whatever
    // the offset.
    rotationX = Mathf::Clamp(rotationX, minimumX + additionalRotationX, maximumX + additionalRotationX);

    // The dash kick is set at once and eases back once the dash is over.
    bool boosting = pm && pm->boost;
    if (cam) {
        // Zooming takes precedence over the dash kick.
        if (zooming || !boosting) {
            float target = zooming ? zoomTarget : defaultFov;
            cam->fieldOfView = Mathf::MoveTowards(cam->fieldOfView, target, kFovEaseDegreesPerSecond * dt);
        } else if (dodgeDirection == 0) {
            // From a default of 105 the view drops to 99.75 here, or widens to 115.5 in the
            // backward case. Other dodge directions leave it alone.
            cam->fieldOfView = defaultFov - defaultFov * kForwardDashFovShare;
        } else if (dodgeDirection == 1) {
            cam->fieldOfView = defaultFov + defaultFov * kBackwardDashFovShare;
        }
    }
    if (hudCamera) {
        // The HUD camera follows the zoom but not the dash kick, and it rests at 90 whatever field
        // of view the player chose.
        if (zooming)
            hudCamera->fieldOfView = Mathf::MoveTowards(hudCamera->fieldOfView, zoomTarget, kFovEaseDegreesPerSecond * dt);
        else if (hudCamera->fieldOfView != kHudFov)
            hudCamera->fieldOfView = Mathf::MoveTowards(hudCamera->fieldOfView, kHudFov, kFovEaseDegreesPerSecond * dt);
    }

    // Yaw turns the body, pitch and roll the camera.
    if (player) player->transform()->SetLocalRotation(Quaternion::Euler(0, rotationY + additionalRotationY, 0));

    // Euler angles are read back as 0 to 360, so a roll of -2 arrives as 358. Without the shift
    // below it would ease the long way round.
    float c = transform()->localEulerAngles().z;
    if (c > 180) c -= 360;
    // With tilt switched off the target stays 0, so a roll already under way still levels out.
    float rollTarget = 0, factor = kRollRate;
    if (tilt) {
        if (boosting) {
            rollTarget = -movementHor * kDashRoll;
            factor = kDashRollRate;
        } else {
            rollTarget = -movementHor * kStrafeRoll;
        }
    }
    // The step grows with the distance left, giving a quick start and a soft finish; the added
    // 0.01 keeps the last stretch from crawling forever. One degree off, at rate 25 and 60 frames
    // per second, moves about 0.42 of a degree.
    c = Mathf::MoveTowards(c, rollTarget, (Mathf::Abs(c - rollTarget) + 0.01f) * dt * factor);
    transform()->SetLocalRotation(Quaternion::Euler(-rotationX + additionalRotationX, 0, c));

    // A shake owns the position for the frame: no bob under it.
    if (cameraShaking > 0) {
        float dxs, dys;
        // A strong shake jumps by whole units. From 1 downwards the offset shrinks with the
        // strength left, so at 0.5 each axis stays within half a unit.
        if (cameraShaking > 1) {
            dxs = static_cast<float>(Random::Range(-1, 2));
            dys = static_cast<float>(Random::Range(-1, 2));
        } else {
            dxs = Random::Range(-1.0f, 1.0f) * cameraShaking;
            dys = Random::Range(-1.0f, 1.0f) * cameraShaking;
        }
        // The offset is taken from the resting place, not the current one, so successive frames
        // cannot carry the camera away.
        transform()->SetLocalPosition(defaultPos + Vector3{dxs, dys, 0});
        // A shake of 1.5 lasts half a second. The value may end slightly below zero, which the
        // test above treats as finished.
        cameraShaking -= kShakeDecayPerSecond * dt;
        return;
    }

    // Walking bob: down to the target, back up, and again.
    if (pm && pm->walking && pm->standing) {
        Vector3 p = Vector3::MoveTowards(transform()->localPosition(), targetPos, kBobSpeed * dt);
        transform()->SetLocalPosition(p);
        // MoveTowards lands exactly on its target, so the equality is reached. A dip of 0.1 at 0.5
        // units per second takes 0.2 seconds, and the way back takes the same.
        if (p == targetPos) {
            if (!(targetPos == defaultPos)) targetPos = defaultPos;
            else targetPos = defaultPos - Vector3{0, kBobDepth, 0};
        }
    } else {
        // Stopping or leaving the ground snaps the view back to rest, and the next walk begins
        // with a dip.
        transform()->SetLocalPosition(defaultPos);
        targetPos = defaultPos - Vector3{0, kBobDepth, 0};
    }
}

// A slow-down recovers a little every physics step, so it lasts as many steps whatever the
// frame rate.
void CameraController::FixedUpdate() {
    float normal = normalTimeScale();
    // At or above the normal scale no slow-down is running, and time is left to the other writers.
    // A slow-down to 0.5 with a normal scale of 1 needs 25 steps to recover.
    if (slowDown < normal) {
        slowDown = Mathf::MoveTowards(slowDown, normal, kSlowDownRecoveryPerStep);
        Time::timeScale = slowDown;
        SetAllPitch(slowDown);
    }
}

// The player's percentage scales the shake: at 50, a request for 2 becomes 1. Shakes do not add
// up; the stronger of the running and the new one counts. At 0 percent no new shake starts.
void CameraController::CameraShake(float shakeAmount) {
    float s = settings::ScreenShake.Get() / 100.0f;
    if (s == 0) return;
    cameraShaking = Mathf::Max(cameraShaking, s * shakeAmount);
}

// Freezes do not add up either. currentStop holds the full length of the running freeze, not the
// time left, so a request for 0.1 during a freeze of 0.5 is dropped even near its end.
void CameraController::HitStop(float length) {
    if (length <= currentStop) return;
    currentStop = length;
    Time::timeScale = 0;
    StartCoroutine(TimeFreeze(length, false));
}

// Like HitStop, but sound stops too, through a pitch of 0. Both share currentStop, so a request of
// either kind has to be longer than the running freeze.
void CameraController::TrueStop(float length) {
    if (length <= currentStop) return;
    currentStop = length;
    SetAllPitch(0);
    Time::timeScale = 0;
    StartCoroutine(TimeFreeze(length, true));
}

Routine CameraController::TimeFreeze(float length, bool trueStop) {
    // Real time: the freeze itself stops scaled time.
    co_await RealSeconds{length};
    ContinueTime(length, trueStop);
}

// The length tells the freezes apart. If 0.5 is asked for while 0.1 is running, the first routine
// wakes to find 0.1 below 0.5 and leaves; the second finds its own length and restores time.
void CameraController::ContinueTime(float length, bool trueStop) {
    // A longer freeze that began later keeps running; it restores time itself.
    if (length < currentStop) return;
    // A slow-down that has not finished recovering takes over again at the next physics step.
    Time::timeScale = normalTimeScale();
    if (trueStop) SetAllPitch(1);
    // Zero lets the next freeze of any positive length through.
    currentStop = 0;
}

// Only sets where the recovery starts; FixedUpdate applies it to time and pitch, after its first
// step, so 0.3 is first felt as 0.32. Zero or less becomes 0.01, which keeps time moving. An
// amount at or above the normal scale has no effect.
void CameraController::SlowDown(float amount) { slowDown = amount <= 0 ? 0.01f : amount; }

// A shake still running moves the camera away again in the next Update.
void CameraController::ResetToDefaultPos() {
    transform()->SetLocalPosition(defaultPos);
    targetPos = defaultPos - Vector3{0, kBobDepth, 0};
}

void CameraController::ResetCamera(float degrees, bool instant) {
    if (!instant) return;
    // Only the angles are stored; the next Update turns the body and the camera to them.
    rotationY = degrees;
    rotationX = 0;
}

// Update does the easing: from 105 to 35 degrees takes a little under a quarter of a second. The
// amount is a field of view in degrees, not a magnification.
void CameraController::Zoom(float amount) {
    zooming = true;
    zoomTarget = amount;
}

// Keeps sound in step with time: a slow-down passes its time scale as the pitch.
void CameraController::SetAllPitch(float pitch) {
    for (auto& m : audmix)
        if (m) m->SetFloat(mixer::AllPitch, pitch);
}

void CameraController::CheckPixelization() {
    if (!virtualCamera) FindCameras();
    // Only zero or not zero matters here; the size of the setting plays no part in this choice.
    if (settings::Pixelization.GetOther() != 0) {
        pixeled = true;
        if (virtualCamera) virtualCamera->SetEnabled(true);
        PlaceTargets(aspectRatio > kWideAspect);
    } else {
        pixeled = false;
        if (virtualCamera) virtualCamera->SetEnabled(false);
        if (cam) {
            cam->targetTexture = nullptr;
            cam->allowHDR = true;
        }
        if (hudCamera) {
            hudCamera->targetTexture = nullptr;
            // World and HUD now draw to the same place, so the HUD camera may clear only depth;
            // clearing colour would wipe the world picture.
            hudCamera->clearFlags = CameraClearFlags::Depth;
        }
    }
}

// The HUD camera draws over the world: into a target of its own it clears it first, for
// the presenter to lay over the world's; into the world's own target (the cheaper layout,
// no second picture to lay over the screen) it clears only the depth the world left.
void CameraController::PlaceTargets(bool wide) {
    if (cam) cam->targetTexture = wide ? ultraWideTargetMaterial : mainTargetMaterial;
    if (!hudCamera) return;
    hudCamera->targetTexture = wide ? ultraWideHudTargetMaterial : hudTargetMaterial;
    // Assigning one texture to both target fields is enough to select the shared layout.
    const bool shared = cam && hudCamera->targetTexture && hudCamera->targetTexture == cam->targetTexture;
    hudCamera->clearFlags = shared ? CameraClearFlags::Depth : CameraClearFlags::SolidColor;
}

void CameraController::CheckColorCompression() {
    // Colour levels per channel for each setting; the render passes quantise to them.
    static constexpr int kPrecision[] = {2048, 64, 32, 16, 8, 3};
    // The default of 2 gives 32 levels per channel. The setting is clamped to 0 to 5 when read,
    // matching the six entries; if the table changes, that range and the test below must change
    // with it.
    int setting = settings::ColorCompression.Get();
    if (setting >= 0 && setting < 6) Shader::SetGlobalInt(shader::ColorPrecision, kPrecision[setting]);
}

void CameraController::CheckTilt() { tilt = settings::CameraTilt.On(); }

void CameraController::CheckMouseReverse() {
    reverseX = settings::ReverseMouseX.On();
    reverseY = settings::ReverseMouseY.On();
}

void CameraController::CheckAspectRatio() {
    FindCameras();
    if (pixeled && virtualCamera) {
        aspectRatio = virtualCamera->aspect();
        // A 16:9 screen is about 1.778, just under the limit, and keeps the standard layout; 21:9
        // goes wide.
        bool wide = aspectRatio > kWideAspect;
        PlaceTargets(wide);
        Transform* v = virtualCamera->transform();
        // The virtual camera's children come in one pair for each shape, and only the pair that
        // fits is switched on. A missing child is skipped.
        auto show = [v](const char* name, bool on) {
            if (Transform* t = v->Find(name)) t->gameObject()->SetActive(on);
        };
        show("Standard", !wide);
        show("StandardHud", !wide);
        show("Ultrawide", wide);
        show("UltrawideHud", wide);
    } else if (cam) {
        aspectRatio = cam->aspect();
    }
    if (standardhud) {
        // Narrow screens squeeze the HUD sideways while its height stays: 4:3, about 1.33, gets
        // 0.75 of the width, 3:2 gets 0.825 and 16:9 the full width.
        float x = aspectRatio < 1.25f ? 0.5f : aspectRatio < 1.45f ? 0.75f : aspectRatio < 1.6f ? 0.825f
                : aspectRatio < 1.7f ? 0.9f : 1.0f;
        standardhud->transform()->SetLocalScale({x, 1, 1});
    }
}

void CameraController::Describe(Schema<CameraController>& s) {
    // The listed names need not match the members: aimTransform goes under "transform".
    s.field("rotationX", &CameraController::rotationX)
        .field("rotationY", &CameraController::rotationY)
        .field("minimumX", &CameraController::minimumX)
        .field("maximumX", &CameraController::maximumX)
        .field("minimumY", &CameraController::minimumY)
        .field("maximumY", &CameraController::maximumY)
        .field("additionalRotationX", &CameraController::additionalRotationX)
        .field("additionalRotationY", &CameraController::additionalRotationY)
        .field("reverseX", &CameraController::reverseX)
        .field("reverseY", &CameraController::reverseY)
        .field("activated", &CameraController::activated)
        .field("mainTargetMaterial", &CameraController::mainTargetMaterial)
        .field("ultraWideTargetMaterial", &CameraController::ultraWideTargetMaterial)
        .field("hudTargetMaterial", &CameraController::hudTargetMaterial)
        .field("ultraWideHudTargetMaterial", &CameraController::ultraWideHudTargetMaterial)
        .field("audmix", &CameraController::audmix)
        .field("transform", &CameraController::aimTransform)
        .field("defaultFov", &CameraController::defaultFov)
        .field("movementHor", &CameraController::movementHor)
        .field("movementVer", &CameraController::movementVer)
        .field("dodgeDirection", &CameraController::dodgeDirection)
        .field("cameraShaking", &CameraController::cameraShaking)
        .field("originalPos", &CameraController::originalPos)
        .field("defaultPos", &CameraController::defaultPos)
        .field("targetPos", &CameraController::targetPos)
        .field("slowDown", &CameraController::slowDown)
        .field("timeScale", &CameraController::timeScale)
        .field("timeScaleModifier", &CameraController::timeScaleModifier)
        .field("currentStop", &CameraController::currentStop)
        .field("zooming", &CameraController::zooming)
        .field("zoomTarget", &CameraController::zoomTarget)
        .field("pixeled", &CameraController::pixeled)
        .field("aspectRatio", &CameraController::aspectRatio)
        .field("tilt", &CameraController::tilt)
        .op("CameraShake", &CameraController::CameraShake)
        .op("StopShake", &CameraController::StopShake)
        .op("HitStop", &CameraController::HitStop)
        .op("TrueStop", &CameraController::TrueStop)
        .op("SlowDown", &CameraController::SlowDown)
        .op("ResetToDefaultPos", &CameraController::ResetToDefaultPos)
        .op("StopZoom", &CameraController::StopZoom)
        .op("Zoom", &CameraController::Zoom)
        .op("CheckPixelization", &CameraController::CheckPixelization)
        .op("CheckColorCompression", &CameraController::CheckColorCompression)
        .op("CheckTilt", &CameraController::CheckTilt)
        .op("CheckAspectRatio", &CameraController::CheckAspectRatio)
        .op("CheckMouseReverse", &CameraController::CheckMouseReverse);
}

// Shakes once and removes only this component, not its object. Without a controller in the level
// the shake is lost.
void CameraShake::Start() {
    if (auto* cc = FindObjectOfType<CameraController>()) cc->CameraShake(amount);
    Destroy(this);
}
void CameraShake::Describe(Schema<CameraShake>& s) { s.field("amount", &CameraShake::amount); }

// Shakes again each time it is enabled, unless oneTime removes it after the first.
void Screenshaker::OnEnable() {
    if (auto* cc = FindObjectOfType<CameraController>()) cc->CameraShake(amount);
    if (oneTime) Destroy(this);
}
void Screenshaker::Describe(Schema<Screenshaker>& s) {
    s.field("amount", &Screenshaker::amount).field("oneTime", &Screenshaker::oneTime);
}

// Works once: the component is removed after its first enabling, even when no controller was there
// to slow down.
void SlowMo::OnEnable() {
    if (auto* cc = FindObjectOfType<CameraController>()) cc->SlowDown(amount);
    Destroy(this);
}
void SlowMo::Describe(Schema<SlowMo>& s) { s.field("amount", &SlowMo::amount); }

ENGINE_REGISTER(CameraController);
ENGINE_REGISTER(CameraShake);
ENGINE_REGISTER(Screenshaker);
ENGINE_REGISTER(SlowMo);

}  // namespace game
