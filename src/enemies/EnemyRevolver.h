// The revolver an enemy carries in its hand: every operation comes from the carrier's
// animation clips. It only spawns its templates (a warning, a shot or a charged shot, their
// flashes) and shows its charge ball; the shots themselves are projectiles.
#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioSource;
}

namespace game {

class EnemyRevolver : public engine::Behaviour {
public:
    // Set per gun.
    engine::Ref<engine::GameObject> bullet, altBullet;  // normal and charged shot
    engine::Ref<engine::GameObject> primaryPrepare;     // warning shown before a normal shot
    engine::Ref<engine::Transform> shootPoint;
    engine::Ref<engine::GameObject> muzzleFlash, muzzleFlashAlt;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    void Fire();
    void AltFire();
    void PrepareFire();
    void PrepareAltFire();

    float ChargeAmount() const { return chargeAmount; }
    engine::GameObject* Warning() const { return currentpp.get(); }

    static void Describe(engine::Schema<EnemyRevolver>& s);

private:
    engine::Transform* Muzzle();
    void ClearWarning();

    engine::Ref<engine::GameObject> currentpp;
    engine::Ref<engine::GameObject> altCharge;  // the muzzle's first child: the charge ball
    engine::Ref<engine::AudioSource> altChargeAud;
    float chargeAmount = 0;
    bool charging = false;
};

}  // namespace game
