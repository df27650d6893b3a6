// The first-person camera on the object tagged "MainCamera", a child of the player: look,
// field of view with the dash kick, roll, shake and walking bob, and the game's time
// effects (hit-stop, true stop, slow-down, the game-speed assist). Weapons measure from
// its aim transform; everyone else calls its shake and time operations.
#pragma once
#include <memory>
#include <vector>
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

namespace engine {
class AudioMixer;
class Camera;
class RenderTexture;
}  // namespace engine

namespace game {

class NewMovement;
class AssistController;
class OptionsManager;
class CameraFrustumTargeter;

class CameraController : public engine::Behaviour {
public:
    // Look limits in degrees; pitch is positive looking up.
    float rotationX = 0;
    float rotationY = 0;
    float minimumX = -89, maximumX = 89;
    float minimumY = -360, maximumY = 360;
    float additionalRotationX = 0, additionalRotationY = 0;
    bool reverseX = false, reverseY = false;
    bool activated = false;
    std::shared_ptr<engine::RenderTexture> mainTargetMaterial, ultraWideTargetMaterial;
    std::shared_ptr<engine::RenderTexture> hudTargetMaterial, ultraWideHudTargetMaterial;
    std::vector<std::shared_ptr<engine::AudioMixer>> audmix;
    // The aim transform weapons shoot along; unset, the weapon holder becomes it and the
    // auto-aim turns that holder (data name "transform").
    engine::Ref<engine::Transform> aimTransform;

    // Found at start.
    engine::Ref<engine::GameObject> player;
    engine::Ref<NewMovement> pm;
    engine::Ref<engine::Camera> cam, virtualCamera, hudCamera;
    engine::Ref<engine::GameObject> standardhud;
    engine::Ref<AssistController> asscon;
    engine::Ref<OptionsManager> opm;  // the pause manager, source of the look sensitivity
    engine::Ref<CameraFrustumTargeter> cft;  // auto-aim, added when no aim transform is set

    // Running state.
    bool pixeled = false;
    float aspectRatio = 0;
    bool tilt = false;
    float defaultFov = 105;
    bool zooming = false;
    float zoomTarget = 0;
    float movementHor = 0, movementVer = 0;  // written by the player body every frame
    int dodgeDirection = 0;                  // 0 forward, 1 backward, 2 other
    float cameraShaking = 0;
    engine::Vector3 originalPos, defaultPos, targetPos;
    float timeScale = 1;
    float timeScaleModifier = 1;
    float slowDown = 1;
    float currentStop = 0;
    float scroll = 0;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    void CameraShake(float shakeAmount);
    void StopShake() { cameraShaking = 0; }
    void HitStop(float length);
    void TrueStop(float length);
    void SlowDown(float amount);
    void ResetToDefaultPos();
    void ResetCamera(float degrees, bool instant);
    void Zoom(float amount);
    void StopZoom() { zooming = false; }
    void CheckPixelization();
    void CheckColorCompression();
    void CheckTilt();
    void CheckAspectRatio();
    void CheckMouseReverse();
    // Restores the time scale when a freeze ends; a longer freeze begun later keeps running.
    void ContinueTime(float length, bool trueStop);

    float fieldOfView() const;
    // Where a point of the view model, which the HUD camera draws with its own field of
    // view, shows in the world view at the same depth: a shot leaves the muzzle the player
    // sees rather than the barrel's true place, which the world view puts elsewhere.
    engine::Vector3 ViewModelPointToWorld(engine::Vector3 world) const;
    float normalTimeScale() const { return timeScale * timeScaleModifier; }

    static void Describe(engine::Schema<CameraController>& s);

private:
    engine::Routine TimeFreeze(float length, bool trueStop);
    void SetAllPitch(float pitch);
    void FindCameras();
    void PlaceTargets(bool wide);
    void SetupAutoAim();
    float MouseSensitivity() const;
};

// Level-data requests for camera effects: a shake when started, or each time enabled.
class CameraShake : public engine::Behaviour {
public:
    float amount = 0;
    void Start() override;
    static void Describe(engine::Schema<CameraShake>& s);
};

class Screenshaker : public engine::Behaviour {
public:
    float amount = 0;
    bool oneTime = false;
    void OnEnable() override;
    static void Describe(engine::Schema<Screenshaker>& s);
};

class SlowMo : public engine::Behaviour {
public:
    float amount = 0;
    void OnEnable() override;
    static void Describe(engine::Schema<SlowMo>& s);
};

}  // namespace game
