// The shotgun of slot 2, one component for its two variations: 0 fires pellets and winds up
// a throw of grenade cores on the secondary button; 1 fires pellets whose count and spread
// grow with pumping and blows up in the player's face when pumped once too often. Every
// primary shot also hits enemy bodies hard in a short point-blank zone straight ahead. Lives
// under the weapon slots; its animation reports through ShotgunAnimationReceiver.
// ShotgunShell is the spent shell the animation throws out.
#pragma once
#include <memory>
#include <vector>
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Collider;
class Image;
class ParticleSystem;
class Renderer;
class Slider;
struct Collision;
}  // namespace engine

namespace game {

class CameraController;
class GunControl;
class InputManager;

class Shotgun : public engine::Behaviour {
public:
    static constexpr int kGrenadeCore = 0, kPump = 1;
    static constexpr int kMaxPumps = 3;         // the pump that overloads the next shot
    static constexpr float kMaxGrenadeForce = 60;
    static constexpr float kZoneLength = 4;     // units of the point-blank cast

    // Set per weapon template.
    int variation = 0;
    engine::Ref<engine::GameObject> bullet;     // pellet template (a projectile)
    engine::Ref<engine::GameObject> grenade;    // grenade-core template (a rigid body)
    engine::Ref<engine::GameObject> explosion;  // what an overpumped shot spawns
    float spread = 0;                           // degrees per axis
    std::vector<engine::Ref<engine::Transform>> shootPoints;
    engine::Ref<engine::GameObject> muzzleFlash;
    engine::LayerMask shotgunZoneLayerMask;
    engine::Ref<engine::Renderer> heatSinkSMR;  // its third material's tint shows heat
    std::vector<engine::Color> sliderColors;    // empty and full colours of the charge bar
    std::shared_ptr<engine::AudioClip> shootSound, shootSound2, clickSound, clickChargeSound, smackSound,
        pump1sound, pump2sound;
    engine::Ref<engine::GameObject> grenadeSoundBubble, chargeSoundBubble, pumpChargeSound, warningBeep;

    // Running state.
    bool gunReady = false;
    int primaryCharge = 0;
    bool charging = false;
    float grenadeForce = 0;
    engine::Vector3 grenadeVector;
    float timeToBeep = 0;
    bool releasingHeat = false;
    engine::Color tempColor;
    engine::Ref<engine::Slider> chargeSlider;
    engine::Ref<engine::Image> sliderFill;
    engine::Color origSliderColor;
    engine::Ref<engine::AudioSource> tempChargeSound;

    // Found at start.
    engine::Ref<InputManager> inman;
    engine::Ref<engine::AudioSource> gunAud;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::GameObject> cam;
    engine::Ref<CameraController> cc;
    engine::Ref<GunControl> gc;
    std::vector<engine::Ref<engine::ParticleSystem>> parts;
    engine::Vector3 wpos;

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    void Shoot();
    void ShootSinks();
    void SkipShoot();

    // Called by the animation through the receiver.
    void ReleaseHeat();
    void ClickSound();
    void ReadyGun();
    void Smack();
    void Pump1Sound();
    void Pump2Sound();

    static void Describe(engine::Schema<Shotgun>& s);

private:
    void FindParts();
    void Pump();
    void WindUp();
    void PointBlank();
    void SpawnPellets(int count, float angle);
    void MuzzleFlashes();
    void SetBar(float value, bool fillWithFirstColour);
    void SetHeatAlpha(float alpha);
    engine::AudioSource* SpawnSound(const engine::Ref<engine::GameObject>& soundTemplate);
    void PlayPumpSound(const std::shared_ptr<engine::AudioClip>& clip);
    void PlayGunSound(const std::shared_ptr<engine::AudioClip>& clip, float volume, float pitch, float pan);
    bool Held(const char* action) const;
    bool started_ = false;
};

class ShotgunAnimationReceiver : public engine::Behaviour {
public:
    engine::Ref<Shotgun> sgun;  // the shotgun among the model's parents when unset

    void ReleaseHeat();
    void ClickSound();
    void ReadyGun();
    void Smack();
    void Pump1Sound();
    void Pump2Sound();

    static void Describe(engine::Schema<ShotgunAnimationReceiver>& s);

private:
    Shotgun* Gun();
};

class ShotgunShell : public engine::Behaviour {
public:
    bool hitGround = false;

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void TurnGib();
    void Remove();

    static void Describe(engine::Schema<ShotgunShell>& s);
};

}  // namespace game
