// Building the weapon slots from equipped and owned gear.
#include "weapons/GunSetter.h"
#include "menus/Settings.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "progress/GameProgressSaver.h"

namespace game {

// Looked up on the same object at first use and kept, so ResetWeapons and ForceWeapon do not
// depend on Start having run.
GunControl* GunSetter::Slots() {
    if (!gunc) gunc = GetComponent<GunControl>();
    return gunc.get();
}

void GunSetter::Start() {
    if (enabled()) ResetWeapons();
}

// Empties all five slots before refilling, so repeated calls do not pile up duplicates. Slots 4
// and 5 get nothing here.
void GunSetter::ResetWeapons() {
    GunControl* gc = Slots();
    if (!gc) return;
    for (int s = 1; s <= GunControl::kSlotCount; ++s) {
        WeaponList& slot = *gc->Slot(s);
        for (auto& weapon : slot)
            if (weapon) engine::Destroy(weapon.get());
        slot.clear();
    }
    // The order of these calls sets the variation numbers: with both revolvers carried, rev0 is
    // variation 0 and rev2 is 1; with rev2 alone, it is 0.
    CheckWeapon("rev0", gc->slot1, revolverPierce.get());
    CheckWeapon("rev2", gc->slot1, revolverRicochet.get());
    CheckWeapon("sho0", gc->slot2, shotgunGrenade.get());
    CheckWeapon("sho1", gc->slot2, shotgunPump.get());
    CheckWeapon("nai0", gc->slot3, nailMagnet.get());
    // Must come last, so that GunControl's lists name the new instances instead of the destroyed
    // ones. It does not draw a weapon.
    gc->UpdateWeaponList(false);
}

void GunSetter::CheckWeapon(const std::string& code, WeaponList& slot, engine::GameObject* weaponTemplate) {
    // The new weapon becomes a child of this object, the weapon holder.
    if (!settings::GearEquipped(code) || GameProgressSaver::CheckGear(code) <= 0 || !weaponTemplate) return;
    slot.push_back(engine::Instantiate(weaponTemplate, transform()));
}

// Passes the template, which GunControl matches by name to the carried instance. An unknown code,
// or a weapon that is not in a slot, changes nothing, so a new purchase needs ResetWeapons first.
void GunSetter::ForceWeapon(const std::string& code) {
    engine::GameObject* weapon = code == "rev0"   ? revolverPierce.get()
                                 : code == "rev2" ? revolverRicochet.get()
                                 : code == "sho0" ? shotgunGrenade.get()
                                 : code == "sho1" ? shotgunPump.get()
                                 : code == "nai0" ? nailMagnet.get()
                                                  : nullptr;
    GunControl* gc = Slots();
    if (weapon && gc) gc->ForceWeapon(weapon);
}

void GunSetter::Describe(engine::Schema<GunSetter>& s) {
    s.field("gunc", &GunSetter::gunc)
        .field("revolverPierce", &GunSetter::revolverPierce)
        .field("revolverRicochet", &GunSetter::revolverRicochet)
        .field("shotgunGrenade", &GunSetter::shotgunGrenade)
        .field("shotgunPump", &GunSetter::shotgunPump)
        .field("nailMagnet", &GunSetter::nailMagnet)
        .op("ResetWeapons", &GunSetter::ResetWeapons)
        .op("ForceWeapon", &GunSetter::ForceWeapon);
}

ENGINE_REGISTER(GunSetter);

}  // namespace game
