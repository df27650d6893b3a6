// Weapon slots, switching, freshness and the kill meter.
#include "weapons/GunControl.h"
#include "menus/Settings.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Slider.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "weapons/WeaponHUD.h"
#include "player/input/InputManager.h"
#include "player/input/KeyCode.h"
#include "player/input/NewInput.h"
#include "progress/hud/StyleHUD.h"
#include "world/Names.h"

namespace game {

namespace {
// A newly listed weapon starts at 10, so it needs about 500 holstered steps of 0.01 to reach 15
// before drawing it pays the bonus.
constexpr float kStartFreshness = 10.0f;
constexpr float kFreshAbove = 15.0f;      // drawing a weapon rested past this pays the bonus
constexpr float kStaleBelow = 10.0f;      // a held weapon below this stops paying it
constexpr float kRestedFreshness = 20.0f;
constexpr float kRestPerStep = 0.01f;     // holstered weapons recover, per physics step
constexpr float kWearPerStep = 0.015f;    // the held weapon wears, per physics step
// The cooldown falls by 5 per second from 0.5, so the wheel can switch again after about 0.1 s.
constexpr float kWheelCooldown = 0.5f;
constexpr float kWheelCooldownFall = 5.0f;  // per second
// Indexed by slot number minus one, so it needs an entry for each of the kSlotCount slots.
constexpr int kNumberKeys[] = {key::Alpha1, key::Alpha2, key::Alpha3, key::Alpha4, key::Alpha5};

// Accepts a null slot and any index, so stored or remembered variations can be tested before use.
// It checks the position only, not whether the reference there still holds a weapon.
bool HasEntry(const WeaponList* slot, int i) { return slot && i >= 0 && i < static_cast<int>(slot->size()); }
bool NonEmpty(const WeaponList* slot) { return slot && !slot->empty(); }
void SetActive(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

// Returns a pointer to the member list itself, so changes made through it change the slot. Numbers
// outside 1 to 5, kNoSlot among them, give null, which NonEmpty and HasEntry treat as an empty
// slot.
WeaponList* GunControl::Slot(int n) {
    switch (n) {
        case 1: return &slot1;
        case 2: return &slot2;
        case 3: return &slot3;
        case 4: return &slot4;
        case 5: return &slot5;
        default: return nullptr;
    }
}

// Restores the stored selection, then checks it against the slots as they are now filled. It picks
// currentWeapon but does not activate it.
void GunControl::Start() {
    FindInput();
    currentVariation = settings::CurrentVariation.Get();
    currentSlot = settings::CurrentSlot.Get();
    lastUsedVariation = settings::LastVariation.Get();
    lastUsedSlot = settings::LastSlot.Get();
    if (currentSlot <= 0) currentSlot = 1;

    RebuildWeaponList();

    // A weapon that is already set is kept. Otherwise the stored pair is used if it still exists;
    // a stored slot 2, variation 1 with a single weapon in slot 2 falls back to the first weapon
    // of slot 1.
    if (!currentWeapon) {
        WeaponList* slot = Slot(currentSlot);
        if (HasEntry(slot, currentVariation)) {
            currentWeapon = (*slot)[currentVariation];
        } else if (NonEmpty(&slot1)) {
            currentWeapon = slot1[0];
            currentSlot = 1;
            currentVariation = 0;
        }
    }

    if (!shud) {
        if (auto* hud = engine::GameObject::FindWithTag(tag::StyleHUD)) shud = hud->GetComponent<StyleHUD>();
        if (!shud) shud = engine::FindObjectOfType<StyleHUD>();
    }
    // The icon has to be found first, because ShowIcon does nothing while whud is empty.
    FindMainIcon();
    ShowIcon();
    UpdateWeaponList(true);
}

void GunControl::Update() {
    if (activated) {
        // The headshot count lasts only as long as this timer; when it reaches 0 the count starts
        // over.
        if (headShotComboTime > 0) {
            headShotComboTime = engine::Mathf::MoveTowards(headShotComboTime, 0, engine::Time::deltaTime);
            if (headShotComboTime <= 0) headshots = 0;
        }
        // A stored last slot of 0 names no slot. It is turned into kNoSlot, the one value the
        // last-used action tests for.
        if (lastUsedSlot == 0) lastUsedSlot = kNoSlot;
        ReadSwitchInput();
    }
    // Runs outside the activated check, so the wheel's cooldown also drains while the weapons are
    // holstered.
    if (scrollCooldown > 0)
        scrollCooldown = engine::Mathf::MoveTowards(scrollCooldown, 0, kWheelCooldownFall * engine::Time::deltaTime);
}

// Weapons rest or wear by their own active state, not by currentWeapon. A full 20 wears below 10
// in about 667 held steps and takes about 1000 holstered steps to recover from 10. Holstering
// through NoWeapon clears activated, which pauses both.
void GunControl::FixedUpdate() {
    if (!activated) return;
    for (size_t i = 0; i < allWeapons.size() && i < weaponFreshnesses.size(); ++i) {
        engine::GameObject* weapon = allWeapons[i].get();
        if (!weapon) continue;
        float& fresh = weaponFreshnesses[i];
        if (!weapon->activeSelf()) {
            if (fresh < kRestedFreshness) fresh = engine::Mathf::MoveTowards(fresh, kRestedFreshness, kRestPerStep);
            continue;
        }
        fresh = engine::Mathf::MoveTowards(fresh, 0, kWearPerStep);
        if (!shud) continue;
        // The bonus flag is raised only when SwitchWeapon draws a weapon above 15 and dropped here
        // below 10. A weapon drawn at 16 therefore keeps it for about 400 steps, while one drawn
        // at 12 does not gain it; between the limits only the slider moves.
        if (fresh < kStaleBelow) {
            shud->freshWeapon = false;
            SetActive(shud->freshWeaponObj.get(), false);
        } else {
            ShowFreshness(fresh);
        }
    }
}

// One switch per frame at most: number keys, then the last-used action, then the
// change-variation action, then the wheel.
void GunControl::ReadSwitchInput() {
    // The lowest pressed number wins. Pressing the current slot's own number steps to its next
    // variation, so it counts only if that slot holds more than one weapon; otherwise the later
    // inputs still get their turn.
    for (int n = 1; n <= kSlotCount; ++n) {
        WeaponList* slot = Slot(n);
        if (KeyDown(kNumberKeys[n - 1]) && NonEmpty(slot) && (slot->size() > 1 || currentSlot != n)) {
            SwitchWeapon(n, slot, false);
            return;
        }
    }
    if (ActionDown("LastUsedWeapon") && lastUsedSlot != kNoSlot) {
        SwitchWeapon(lastUsedSlot, Slot(lastUsedSlot), true);
        return;
    }
    // Passing the current slot as the target makes SwitchWeapon advance the variation instead of
    // changing slot.
    WeaponList* current = Slot(currentSlot);
    if (ActionDown("ChangeVariation") && current && current->size() > 1) {
        SwitchWeapon(currentSlot, current, false);
        return;
    }
    Wheel(WheelAxis());
}

// The cooldown starts only when a switch was really made, so a movement that finds nothing to
// switch to does not block the next one.
void GunControl::Wheel(float axis) {
    WheelSettings wheel = ReadWheelSettings();
    if (axis == 0 || FilledSlotCount() == 0 || !wheel.on || scrollCooldown > 0) return;
    bool forward = axis > 0;
    if (wheel.reversed) forward = !forward;
    if (forward ? WheelForward(wheel) : WheelBackward(wheel)) scrollCooldown = kWheelCooldown;
}

int GunControl::FilledSlotCount() {
    int n = 0;
    for (int s = 1; s <= kSlotCount; ++s) n += NonEmpty(Slot(s)) ? 1 : 0;
    return n;
}

// The nearest filled slot above (step 1) or below (step -1) the current one, else 0.
int GunControl::NextFilledSlot(int step) {
    // Does not wrap: with slots 1, 2 and 5 filled, step 1 from slot 2 gives 5 and from slot 5
    // gives 0. The wheel methods then wrap by asking OuterFilledSlot.
    for (int s = currentSlot + step; s >= 1 && s <= kSlotCount; s += step)
        if (NonEmpty(Slot(s))) return s;
    return 0;
}

// The filled slot with the lowest (step 1) or highest (step -1) number, else 0.
int GunControl::OuterFilledSlot(int step) {
    for (int s = step > 0 ? 1 : kSlotCount; s >= 1 && s <= kSlotCount; s += step)
        if (NonEmpty(Slot(s))) return s;
    return 0;
}

// Goes through the remaining variations of the current slot first, if that option is on, and only
// then to the next slot. The result tells Wheel whether to start the cooldown.
bool GunControl::WheelForward(const WheelSettings& wheel) {
    WeaponList* current = Slot(currentSlot);
    const int size = current ? static_cast<int>(current->size()) : 0;
    bool switched = false;
    if (wheel.variations) {
        if (currentVariation + 1 < size) {
            SwitchWeapon(currentSlot, current, false);
            return true;
        }
        // The last variation is reached. It wraps to the first one here only if the wheel may not
        // change slots or there is no second filled slot to go to.
        if (!wheel.weapons || FilledSlotCount() < 2) {
            if (size > 1) {
                SwitchWeapon(currentSlot, current, false);
                switched = true;
            }
            if (!wheel.weapons) return switched;
        }
    }
    if (wheel.weapons) {
        // With only the current slot filled, the wrapped search comes back to that slot and the
        // comparison below stops a second switch.
        int target = NextFilledSlot(1);
        if (!target) target = OuterFilledSlot(1);
        if (target && target != currentSlot) {
            SwitchWeapon(target, Slot(target), false);
            switched = true;
        }
    }
    return switched;
}

// Steps back with ForceWeapon, because SwitchWeapon can only advance a variation or open a slot at
// its first one. Those steps leave the last-used pair and the stored selection unchanged.
bool GunControl::WheelBackward(const WheelSettings& wheel) {
    WeaponList* current = Slot(currentSlot);
    const int size = current ? static_cast<int>(current->size()) : 0;
    const bool both = wheel.weapons && wheel.variations;
    if (both && FilledSlotCount() >= 2) {
        if (currentVariation > 0 && HasEntry(current, currentVariation - 1)) {
            ForceWeapon((*current)[currentVariation - 1].get());
            return true;
        }
        int target = NextFilledSlot(-1);
        if (!target) target = OuterFilledSlot(-1);
        if (!target || target == currentSlot) return false;
        // Enters the lower slot at its last variation, which mirrors the forward order. With A and
        // B in slot 1 and C in slot 2, forward gives A, B, C and backward from C gives B.
        ForceWeapon(Slot(target)->back().get());
        return true;
    }
    // Reached with the weapons option off or with fewer than two filled slots, so the step stays
    // within this slot and wraps: in a slot of three, variation 0 goes to 2.
    if (wheel.variations) {
        if (size < 2) return false;
        int prev = currentVariation > 0 ? currentVariation - 1 : size - 1;
        if (!HasEntry(current, prev)) prev = size - 1;
        ForceWeapon((*current)[prev].get());
        return true;
    }
    if (wheel.weapons) {
        int target = NextFilledSlot(-1);
        if (!target) target = OuterFilledSlot(-1);
        if (!target || target == currentSlot) return false;
        SwitchWeapon(target, Slot(target), false);
        return true;
    }
    return false;
}

// Fills both lists in step, so one index serves weapon and freshness. Empty references are
// skipped, so that index is not the slot's variation index. Each rebuild sets all freshness back
// to the starting value.
void GunControl::RebuildWeaponList() {
    allWeapons.clear();
    weaponFreshnesses.clear();
    noWeapons = true;
    for (int s = 1; s <= kSlotCount; ++s)
        for (auto& weapon : *Slot(s)) {
            if (!weapon) continue;
            allWeapons.push_back(weapon);
            weaponFreshnesses.push_back(kStartFreshness);
            noWeapons = false;
        }
}

void GunControl::UpdateWeaponList(bool firstTime) {
    RebuildWeaponList();
    // The weapon lists are already rebuilt here, so they stay current even without a panel to
    // show.
    if (gunPanel.empty()) return;
    const bool show = !noWeapons && settings::WeaponIcon.Get() != 0;
    if (show) {
        if (!whud) FindMainIcon();
        ShowIcon();
    }
    for (size_t i = 0; i < gunPanel.size(); ++i) {
        // On the first call a shown first panel keeps the state it has; hiding still applies to
        // it.
        if (show && firstTime && i == 0) continue;
        SetActive(gunPanel[i].get(), show);
    }
}

// Puts the old weapon away, works out the new slot and variation in one of three ways, then draws
// the result. If the new pair holds no weapon, nothing is drawn or stored, but the old weapon
// stays off.
void GunControl::SwitchWeapon(int target, WeaponList* slot, bool lastUsed) {
    SetActive(currentWeapon.get(), false);
    if (shud) {
        shud->freshWeapon = false;
        SetActive(shud->freshWeaponObj.get(), false);
    }
    // Kept because the branches overwrite the current pair before they store it as the last used
    // one.
    const int oldSlot = currentSlot, oldVariation = currentVariation;

    if (lastUsed) {
        int variation;
        if (NonEmpty(Slot(lastUsedSlot))) {
            variation = lastUsedVariation;
        } else {
            // The remembered slot was emptied (a shop change): step back within this slot.
            target = currentSlot;
            lastUsedSlot = currentSlot;
            WeaponList* current = Slot(currentSlot);
            const int size = current ? static_cast<int>(current->size()) : 0;
            // Steps back with wrap: in a slot of three, variation 0 gives 2; in a slot of one it
            // stays 0.
            variation = currentVariation > 0 ? currentVariation - 1 : (size > 1 ? size - 1 : 0);
        }
        currentSlot = target;
        currentVariation = variation;
        // The two pairs trade places, so using the action twice returns to the start: from slot 1,
        // variation 0 with 3 and 1 remembered, it goes to 3 and 1 and remembers 1 and 0.
        lastUsedSlot = oldSlot;
        lastUsedVariation = oldVariation;
        // The remembered variation may lie past the end if the slot has shrunk since; the first
        // weapon is taken then.
        if (!HasEntry(Slot(currentSlot), currentVariation)) currentVariation = 0;
    } else if (target == currentSlot) {
        const int size = slot ? static_cast<int>(slot->size()) : 0;
        if (currentVariation + 1 < size) {
            ++currentVariation;
            // Steps within a slot fill the last-used pair only while it is unset, so afterwards
            // the action still leads back to the slot used before.
            if (lastUsedSlot == kNoSlot) {
                lastUsedSlot = oldSlot;
                lastUsedVariation = oldVariation;
            }
        } else {
            currentVariation = 0;
            // With a single filled slot there is no other slot to remember, so the wrap records
            // the variation just left.
            if (FilledSlotCount() <= 1) {
                lastUsedSlot = oldSlot;
                lastUsedVariation = oldVariation;
            }
        }
    } else {
        lastUsedSlot = oldSlot;
        lastUsedVariation = oldVariation;
        currentSlot = target;
        currentVariation = 0;
    }

    // Looked up again, since the last-used branch may have replaced the target that the slot
    // argument belongs to.
    WeaponList* now = Slot(currentSlot);
    if (!noWeapons && HasEntry(now, currentVariation)) {
        currentWeapon = (*now)[currentVariation];
        SetActive(currentWeapon.get(), true);
        if (shud && FreshnessOf(currentWeapon.get()) > kFreshAbove) {
            shud->freshWeapon = true;
            SetActive(shud->freshWeaponObj.get(), true);
        }
        PlaySwitchSound();
        settings::CurrentVariation.Set(currentVariation);
        settings::CurrentSlot.Set(currentSlot);
        settings::LastVariation.Set(lastUsedVariation);
        settings::LastSlot.Set(lastUsedSlot);
    }
    ShowIcon();
}

// Finds the weapon by name, so the caller may pass a template or a carried instance: a template X
// matches an entry X(Clone), and an instance matches its own name. The first match in slot order
// is drawn; null or no match changes nothing.
void GunControl::ForceWeapon(engine::GameObject* weapon) {
    if (!weapon) return;
    const std::string& name = weapon->name();
    const std::string cloneName = name + "(Clone)";
    for (int s = 1; s <= kSlotCount; ++s) {
        WeaponList& slot = *Slot(s);
        for (size_t i = 0; i < slot.size(); ++i) {
            engine::GameObject* entry = slot[i].get();
            if (!entry || (entry->name() != cloneName && entry->name() != name)) continue;
            SetActive(currentWeapon.get(), false);
            currentVariation = static_cast<int>(i);
            currentSlot = s;
            currentWeapon = entry;
            entry->SetActive(true);
            PlaySwitchSound();
            ShowIcon();
            return;
        }
    }
}

// Clearing activated stops switching input and freshness until YesWeapon sets it again. Without a
// current weapon it returns before that and leaves activated as it was.
void GunControl::NoWeapon() {
    if (!currentWeapon) return;
    currentWeapon->SetActive(false);
    activated = false;
    rememberedSlot = currentSlot;
}

// Takes the current pair if it still exists, the first weapon if only the variation is gone, and
// another slot if this one is empty. That makes it usable after the slots were refilled.
void GunControl::YesWeapon() {
    WeaponList* slot = Slot(currentSlot);
    if (HasEntry(slot, currentVariation)) {
        currentWeapon = (*slot)[currentVariation];
    } else if (!NonEmpty(slot)) {
        // Lower slots are preferred: from an empty slot 3 with 1, 2 and 4 filled it takes slot 2,
        // and slot 4 only if 1 and 2 are empty.
        int target = NextFilledSlot(-1);
        if (!target) target = NextFilledSlot(1);
        if (target) {
            currentSlot = target;
            currentVariation = 0;
            currentWeapon = Slot(target)->front();
        } else {
            noWeapons = true;
        }
    } else {
        currentVariation = 0;
        currentWeapon = slot->front();
    }
    if (currentWeapon) {
        // Off and on again, so that the weapon's enable step runs even if it was already out.
        currentWeapon->SetActive(false);
        currentWeapon->SetActive(true);
        activated = true;
    }
    ShowIcon();
}

// Stops at the meter's maximum: with a maximum of 10, a charge of 10 stays and 9.5 becomes 10.
// ClearKills is what empties it again.
void GunControl::AddKill() {
    const float max = KillMeterMax();
    if (killCharge >= max) return;
    killCharge = engine::Mathf::Min(killCharge + 1, max);
    ShowKillCharge();
}

void GunControl::ClearKills() {
    killCharge = 0;
    ShowKillCharge();
}

// Compares by identity, not by name. The 0 for an unlisted object lies below the bonus limit, so
// drawing one does not raise the flag.
float GunControl::FreshnessOf(const engine::GameObject* weapon) const {
    for (size_t i = 0; i < allWeapons.size() && i < weaponFreshnesses.size(); ++i)
        if (allWeapons[i].get() == weapon) return weaponFreshnesses[i];
    return 0;
}

void GunControl::FindInput() {
    if (!inman) inman = engine::FindObjectOfType<InputManager>(true);
}

bool GunControl::KeyDown(int code) { return NewInput::GetKeyDown(code); }

// Without an input manager the named actions do not fire; number keys and the wheel do not depend
// on it.
bool GunControl::ActionDown(const char* action) { return inman && NewInput::GetKeyDown(inman->Key(action)); }

GunControl::WheelSettings GunControl::ReadWheelSettings() {
    // The empty braces give the defaults of WheelSettings: wheel on, slots only, not reversed. The
    // values below must follow that struct's member order.
    if (!inman) return {};
    return {inman->ScrOn, inman->ScrWep, inman->ScrVar, inman->ScrRev};
}

float GunControl::WheelAxis() { return NewInput::GetAxis("Mouse ScrollWheel"); }
void GunControl::PlaySwitchSound() {
    if (!aud) aud = GetComponent<engine::AudioSource>();
    if (aud) aud->Play();
}

// The main weapon icon is child 0 of child 0 of the first panel.
void GunControl::FindMainIcon() {
    if (gunPanel.empty() || !gunPanel[0]) return;
    engine::Transform* t = gunPanel[0]->transform();
    // Both levels are checked before GetChild is used, so a panel built differently leaves whud as
    // it was.
    if (t->childCount() == 0 || t->GetChild(0)->childCount() == 0) return;
    whud = t->GetChild(0)->GetChild(0)->gameObject()->GetComponent<WeaponHUD>();
}

void GunControl::ShowIcon() {
    if (whud) whud->UpdateImage(currentSlot, currentVariation);
}

void GunControl::ShowFreshness(float freshness) {
    // Set without notifying, so that a display update does not run the slider's change listeners.
    if (shud && shud->freshWeaponSlider) shud->freshWeaponSlider->SetValueWithoutNotify(freshness);
}

// Without a meter in the level there is no cap to stop at.
float GunControl::KillMeterMax() const { return killMeter ? killMeter->maxValue : engine::Mathf::Infinity; }

void GunControl::ShowKillCharge() {
    if (killMeter) killMeter->SetValueWithoutNotify(killCharge);
}

// The allWeapons and weaponFreshnesses lists are left out; RebuildWeaponList derives them from the
// slots.
void GunControl::Describe(engine::Schema<GunControl>& s) {
    s.field("activated", &GunControl::activated)
        .field("currentVariation", &GunControl::currentVariation)
        .field("currentSlot", &GunControl::currentSlot)
        .field("currentWeapon", &GunControl::currentWeapon)
        .field("slot1", &GunControl::slot1)
        .field("slot2", &GunControl::slot2)
        .field("slot3", &GunControl::slot3)
        .field("slot4", &GunControl::slot4)
        .field("slot5", &GunControl::slot5)
        .field("aud", &GunControl::aud)
        .field("killCharge", &GunControl::killCharge)
        .field("killMeter", &GunControl::killMeter)
        .field("noWeapons", &GunControl::noWeapons)
        .field("lastUsedSlot", &GunControl::lastUsedSlot)
        .field("lastUsedVariation", &GunControl::lastUsedVariation)
        .field("headShotComboTime", &GunControl::headShotComboTime)
        .field("headshots", &GunControl::headshots)
        .field("shud", &GunControl::shud)
        .field("gunPanel", &GunControl::gunPanel)
        .field("whud", &GunControl::whud)
        .op("NoWeapon", &GunControl::NoWeapon)
        .op("YesWeapon", &GunControl::YesWeapon)
        .op("AddKill", &GunControl::AddKill)
        .op("ClearKills", &GunControl::ClearKills)
        .op("UpdateWeaponList", &GunControl::UpdateWeaponList)
        .op("ForceWeapon", &GunControl::ForceWeapon);
}

ENGINE_REGISTER(GunControl);

}  // namespace game
