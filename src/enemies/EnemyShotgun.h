// The shotgun an enemy carries in its hand: its brain calls Fire and waits for gunReady; the
// gun's and the carrier's animation clips call the rest at set frames. It only spawns its
// templates (twelve pellets, a grenade, flashes) and plays sounds; the shots themselves are
// projectiles and explosions.
#pragma once
#include <memory>
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class ParticleSystem;
}  // namespace engine

namespace game {

class EnemyShotgun : public engine::Behaviour {
public:
    static constexpr int kPellets = 12;

    // Set per gun.
    std::shared_ptr<engine::AudioClip> shootSound, clickSound, smackSound;
    engine::Ref<engine::GameObject> bullet;   // one pellet
    engine::Ref<engine::GameObject> grenade;  // the secondary shot
    float spread = 0;                         // greatest turn of a pellet per axis, degrees
    engine::Ref<engine::Transform> shootPoint;
    engine::Ref<engine::GameObject> muzzleFlash, warningFlash;

    bool gunReady = true;  // false from a shot until the clip calls ReadyGun

    void Start() override;
    void Update() override;

    void Fire();
    void AltFire();
    void PrepareFire();
    void PrepareAltFire();
    void ReleaseHeat();
    void ClickSound();
    void ReadyGun();
    void Smack();

    float ChargeAmount() const { return chargeAmount; }

    static void Describe(engine::Schema<EnemyShotgun>& s);

private:
    void FindParts();
    void Play(const std::shared_ptr<engine::AudioClip>& clip, float volume, float pitchMin, float pitchMax);
    engine::Transform* Muzzle();
    void EndCharge();

    engine::Ref<engine::AudioSource> gunAud, heatSinkAud, chargeSound;
    engine::Ref<engine::Animator> anim;
    std::vector<engine::Ref<engine::ParticleSystem>> parts;
    bool charging = false;
    float chargeAmount = 0;
};

}  // namespace game
