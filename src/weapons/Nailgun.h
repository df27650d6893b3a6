// The nailgun of slot 3, one component for its two variations: 0 carries two heat sinks the
// player spends to overheat the gun into a fast stream of heated nails; 1 fires a magnet bolt
// on the secondary button. A held trigger heats the gun, which fires faster the hotter it is.
// Lives under the weapon slots; its animation reports through NailgunAnimationReceiver.
#pragma once
#include <memory>
#include <vector>
#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Animator;
class AudioSource;
class Image;
class Light;
class Material;
class ParticleSystem;
class Slider;
}  // namespace engine

namespace game {

class CameraController;
class GunControl;
class InputManager;
class NewMovement;
class Spin;
class WeaponCharges;

class Nailgun : public engine::Behaviour {
public:
    static constexpr int kHeatSinks = 0, kMagnet = 1;
    static constexpr float kMaxSinks = 2;

    // Set per weapon template.
    int variation = 0;
    std::vector<engine::Ref<engine::Transform>> shootPoints;  // used in turn
    engine::Ref<engine::GameObject> nail, heatedNail, magnetNail;
    engine::Ref<engine::GameObject> muzzleFlash, muzzleFlash2;
    float fireRate = 0;  // hundredths of a second between nails
    float spread = 0;    // degrees
    engine::Color emptyColor, fullColor;
    std::vector<engine::Ref<engine::Image>> heatSinkImages;

    // Running state.
    float heatUp = 0;
    bool burnOut = false;
    float heatSinks = kMaxSinks;
    float heatSinkFill = kMaxSinks;
    float currentFireRate = 0;
    float fireCooldown = 0;  // hundredths of a second
    float currentSpread = 0;
    float spinSpeed = 0;
    int barrelNum = 0;
    bool canShoot = false;
    float harpoonCharge = 1, heatCharge = 1;
    int burstAmount = 0;

    // Found at start.
    engine::Ref<InputManager> inman;
    std::vector<engine::Ref<Spin>> barrels;
    std::vector<engine::Ref<engine::Light>> barrelLights;
    std::shared_ptr<engine::Material> barrelHeat;
    engine::Ref<engine::AudioSource> aud, barrelAud, steamAud;
    engine::Ref<engine::Animator> anim;
    engine::Ref<CameraController> cc;
    engine::Ref<engine::GameObject> cam;
    engine::Ref<NewMovement> nmov;
    engine::Ref<engine::Slider> heatSlider;
    engine::Ref<engine::Image> sliderBg;
    engine::Color sinkColor;
    engine::Ref<engine::ParticleSystem> steam;
    engine::Ref<WeaponCharges> wc;
    engine::Ref<GunControl> gc;

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    void Shoot();
    void ShootMagnet();
    void BurstFire();
    void CanShoot();
    void MaxCharge();

    static void Describe(engine::Schema<Nailgun>& s);

private:
    void FindParts();
    void UpdateHeat(float dt, bool fire1, bool activated);
    void UpdateGauge();
    void UpdateBarrels(float dt, bool fire1, bool activated);
    void UpdateGlow();
    void UpdateSinks(float dt, bool fire1);
    void StartBurnOut();
    void StopSteam();
    engine::Transform* NextMuzzle();
    engine::GameObject* LaunchNail(engine::GameObject* nailTemplate, engine::Transform* from, float angle);
    bool Held(const char* action) const;
    bool Pressed(const char* action) const;
    bool started_ = false;
};

class NailgunAnimationReceiver : public engine::Behaviour {
public:
    engine::Ref<Nailgun> nailgun;  // the nailgun among the model's parents when unset

    void CanShoot();

    static void Describe(engine::Schema<NailgunAnimationReceiver>& s);
};

}  // namespace game
