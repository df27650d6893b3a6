// The revolver of slot 1, one component for its variations: 0 the piercer (normal shots and
// a held charged shot), 1 the coin revolver, 2 the twin with a second gun in the other hand.
// It decides when to fire and which beam template to spawn, keeps the charges, plays the
// sounds, kicks the camera and drives the on-gun battery screen and the cylinder. Lives under
// the weapon slots below the camera; the animation reports through ReadyGun when it may fire.
#pragma once
#include <memory>
#include <vector>
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioClip;
class AudioSource;
class Animator;
class Camera;
class Image;
class Light;
class Material;
class MeshRenderer;
}  // namespace engine

namespace game {

class CameraController;
class GunControl;
class InputManager;
class NewMovement;
class Punch;
class SecondaryRevolver;
class Turn;
class WeaponCharges;

class Revolver : public engine::Behaviour {
public:
    // Set per weapon template.
    int gunVariation = 0;
    engine::Ref<engine::GameObject> revolverBeam, revolverBeamSuper;
    std::vector<std::shared_ptr<engine::AudioClip>> gunShots, superGunShots;
    engine::Ref<engine::GameObject> gunBarrel;  // its first child is the charge effect
    engine::Ref<engine::Transform> kickBackPos;  // recoil pose; the parent's first child when unset
    engine::Ref<engine::MeshRenderer> screenMR;
    std::shared_ptr<engine::Material> batteryFull, batteryMid, batteryLow;
    std::vector<std::shared_ptr<engine::Material>> batteryCharges;  // three wind-up steps
    std::shared_ptr<engine::AudioClip> chargedSound, chargingSound;
    engine::Ref<engine::GameObject> coin;
    std::vector<engine::Ref<engine::Image>> coinPanels;
    float recoilFOV = 0;
    engine::LayerMask ignoreEnemyTrigger;  // the second revolver's ray mask

    // Running state.
    bool shootReady = true;
    float shootCharge = 0;
    bool pierceReady = true;
    float pierceCharge = 100;
    float pierceShotCharge = 0;
    bool chargingPierce = false;
    float coinCharge = 400;
    bool gunReady = false;
    int currentGunShot = 0;
    engine::Color panelColor;

    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::GameObject> camObj;
    engine::Ref<CameraController> cc;
    engine::Ref<NewMovement> nmov;
    engine::Ref<SecondaryRevolver> secRev;
    engine::Ref<Turn> cylinder;
    engine::Ref<GunControl> gc;
    engine::Ref<engine::Animator> anim;
    engine::Ref<WeaponCharges> wc;
    engine::Ref<InputManager> inman;
    engine::Ref<game::Punch> punch;  // the arm that flips the coins; found on the first toss

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    void Shoot(int shotType);
    void MaxCharge();
    void ReadyGun() { gunReady = true; }
    void ReadyToShoot() { shootReady = true; }
    void Punch();

    // The pose the gun shakes around while a charged shot winds up.
    engine::Vector3 RestPosition() const;

    static void Describe(engine::Schema<Revolver>& s);

private:
    void FindCharges();
    void FindCamera();
    void ReadInput();
    void ThrowCoin();
    void RefreshPanels();
    void Fire(int shotType);
    void ShowCharging();
    void ShowScreen(const std::shared_ptr<engine::Material>& m);
    engine::AudioSource* ScreenAudio() const;
    engine::AudioSource* GunAudio() const;
    engine::Transform* ChargeEffect() const;
    engine::Transform* AimTransform() const;
    bool ActionHeld(const char* action);
    bool ActionPressed(const char* action);
    bool started_ = false;
    engine::Ref<engine::AudioSource> panelAudio_;  // the coin panels' canvas
    engine::Vector3 restPosition_;
};

}  // namespace game
