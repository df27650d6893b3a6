// Fills the weapon slots from gear codes: a variation is carried when it is both equipped
// (stored setting) and owned (progress store). Sits beside GunControl on the weapon holder;
// the shop and pickups call ResetWeapons after a change and ForceWeapon to draw a purchase.
#pragma once
#include <string>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "weapons/GunControl.h"

namespace game {

class GunSetter : public engine::Behaviour {
public:
    engine::Ref<GunControl> gunc;
    engine::Ref<engine::GameObject> revolverPierce;    // "rev0", slot 1
    engine::Ref<engine::GameObject> revolverRicochet;  // "rev2", slot 1
    engine::Ref<engine::GameObject> shotgunGrenade;    // "sho0", slot 2
    engine::Ref<engine::GameObject> shotgunPump;       // "sho1", slot 2
    engine::Ref<engine::GameObject> nailMagnet;        // "nai0", slot 3

    void Start() override;

    void ResetWeapons();
    void CheckWeapon(const std::string& code, WeaponList& slot, engine::GameObject* weaponTemplate);
    void ForceWeapon(const std::string& code);

    static void Describe(engine::Schema<GunSetter>& s);

private:
    GunControl* Slots();
};

}  // namespace game
