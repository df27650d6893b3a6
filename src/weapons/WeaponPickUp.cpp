// Handing a picked-up weapon or arm over to the player.
#include "weapons/WeaponPickUp.h"

#include "combat/FistControl.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "menus/Settings.h"
#include "progress/GameProgressSaver.h"
#include "weapons/GunControl.h"
#include "weapons/GunSetter.h"
#include "world/Names.h"

using namespace engine;

namespace game {

// Weapon slots count from 1 in level data and from 0 in tempSlot, so slot 1 becomes 0 and
// GiveWeapon adds the 1 back. An arm number is used unchanged.
void WeaponPickUp::Start() { tempSlot = arm ? inventorySlot : inventorySlot - 1; }

// Solid and trigger colliders both lead to Touch, so a pickup works with either.
void WeaponPickUp::OnCollisionEnter(const Collision& c) { Touch(c.gameObject); }
void WeaponPickUp::OnTriggerEnter(Collider& other) { Touch(other.gameObject()); }

// Finds the arm or weapon control below the player and hands over once. taken_ is set only after
// that control is found, so a touch that finds none leaves the pickup usable, while further
// contacts after a successful one are ignored.
void WeaponPickUp::Touch(GameObject* other) {
    if (taken_ || !other || !other->CompareTag(tag::Player)) return;
    if (arm) fc = other->GetComponentInChildren<FistControl>(true);
    else gc = other->GetComponentInChildren<GunControl>(true);
    if (arm ? !fc : !gc) return;
    taken_ = true;
    if (!arm) GiveWeapon();
    // A pickup marks only a real gear code: the code names the stored setting it writes.
    if (GameProgressSaver::IsGearCode(pPref)) {
        settings::SetGearEquipped(pPref, true);
        GameProgressSaver::AddGear(pPref);
    }
    // The arm is reset after its gear code has been stored, and only then forced to the picked-up
    // variant.
    if (arm) {
        fc->ResetFists();
        fc->ForceArm(tempSlot, true);
    }
    if (activateOnPickup) activateOnPickup->SetActive(true);
    Destroy(gameObject());
}

void WeaponPickUp::GiveWeapon() {
    gc->noWeapons = false;
    // The weapons are reset before the slot is read below, so the duplicate check and the new
    // entry apply to the list as it stands after the reset.
    if (gs) {
        gs->SetEnabled(true);
        gs->ResetWeapons();
    }
    WeaponList* slot = gc->Slot(tempSlot + 1);
    if (!slot || !weapon) return;
    // Duplicates are recognised by name: a template "X" matches a slot entry "X(Clone)". On a
    // match no second copy is made, but Touch still marks the gear code and removes the pickup.
    const std::string cloneName = weapon->name() + "(Clone)";
    for (const Ref<GameObject>& entry : *slot)
        if (entry && entry->name() == cloneName) return;
    GameObject* copy = Instantiate(weapon.get(), gc->transform(), false);
    // The copy joins its slot before it is drawn and before the weapon list is updated.
    slot->emplace_back(copy);
    gc->ForceWeapon(copy);
    gc->noWeapons = false;
    gc->UpdateWeaponList(false);
}

void WeaponPickUp::Describe(Schema<WeaponPickUp>& s) {
    s.field("weapon", &WeaponPickUp::weapon)
        .field("inventorySlot", &WeaponPickUp::inventorySlot)
        .field("pPref", &WeaponPickUp::pPref)
        .field("arm", &WeaponPickUp::arm)
        .field("gs", &WeaponPickUp::gs)
        .field("activateOnPickup", &WeaponPickUp::activateOnPickup)
        .field("tempSlot", &WeaponPickUp::tempSlot)
        .field("gc", &WeaponPickUp::gc)
        .field("fc", &WeaponPickUp::fc);
}

void MuzzleFlash::Describe(Schema<MuzzleFlash>&) {}

ENGINE_REGISTER(WeaponPickUp);
ENGINE_REGISTER(MuzzleFlash);

}  // namespace game
