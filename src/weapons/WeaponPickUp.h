// A weapon or arm lying in the level: touched by the player, it hands the weapon to the
// weapon slots (or the arm variant to the arm), marks its gear code owned and equipped, and
// is removed. Level data places it; the physics' contact hooks drive it.
#pragma once
#include <string>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace game {

class FistControl;
class GunControl;
class GunSetter;

class WeaponPickUp : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> weapon;  // template
    int inventorySlot = 1;  // 1-based weapon slot, or the arm variant number
    std::string pPref;      // the gear code to mark
    bool arm = false;
    engine::Ref<GunSetter> gs;
    engine::Ref<engine::GameObject> activateOnPickup;
    int tempSlot = 0;
    engine::Ref<GunControl> gc;
    engine::Ref<FistControl> fc;

    void Start() override;
    void OnCollisionEnter(const engine::Collision& c) override;
    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::Schema<WeaponPickUp>& s);

private:
    void Touch(engine::GameObject* other);
    void GiveWeapon();
    bool taken_ = false;
};

// An empty marker on muzzle-flash objects, which other parts find by it.
class MuzzleFlash : public engine::Behaviour {
public:
    static void Describe(engine::Schema<MuzzleFlash>& s);
};

}  // namespace game
