/*
 * Checks how the weapon slots choose, draw and holster weapons, and the bookkeeping around them:
 * the last-used pair, freshness, the headshot combo, the kill meter and the icon panels. Build
 * takes the number of weapons in each slot, and a name such as w2.1 means slot 2, variation 1,
 * counted from 0. Some tests call the switching methods directly, while others go through the
 * mouse wheel or a gamepad whose buttons stand in for keys. After a change to a slot's list the
 * tests call UpdateWeaponList or YesWeapon to bring the derived state in line.
 */
#include <gtest/gtest.h>
#include "engine/prefs/Prefs.h"
#include "weapons/SlotsFixture.h"

namespace {

using weapons_test::SlotsFixture;

// Start selects a weapon but leaves it switched off until YesWeapon is called. The sizes 2 and 1
// give three weapons in all, each starting at a freshness of 10.
TEST_F(SlotsFixture, StartTakesTheStoredSlotWithoutDrawingIt) {
    Build({2, 1});
    EXPECT_EQ(Current(), "w1.0");
    EXPECT_FALSE(W(1, 0)->activeSelf());  // drawing is the activator's job
    EXPECT_FALSE(gc->noWeapons);
    EXPECT_EQ(gc->allWeapons.size(), 3u);
    for (float f : gc->weaponFreshnesses) EXPECT_FLOAT_EQ(f, 10);
    gc->YesWeapon();
    EXPECT_TRUE(W(1, 0)->activeSelf());
}

TEST_F(SlotsFixture, TheCurrentSlotStepsThroughItsVariationsAndWraps) {
    Build({3, 1});
    gc->YesWeapon();
    // Asking for the slot already in hand moves to its next variation. The last argument is false
    // for an ordinary switch and true for the last-used key.
    gc->SwitchWeapon(1, gc->Slot(1), false);
    EXPECT_EQ(Current(), "w1.1");
    EXPECT_FALSE(W(1, 0)->activeSelf());
    EXPECT_EQ(gc->lastUsedSlot, 1);  // first switch records the pair it left
    EXPECT_EQ(gc->lastUsedVariation, 0);
    gc->SwitchWeapon(1, gc->Slot(1), false);
    EXPECT_EQ(Current(), "w1.2");
    EXPECT_EQ(gc->lastUsedVariation, 0);  // only recorded while none was
    gc->SwitchWeapon(1, gc->Slot(1), false);
    EXPECT_EQ(Current(), "w1.0");
    EXPECT_EQ(gc->lastUsedVariation, 0);  // two slots hold weapons: wrapping records nothing
}

// The path is w1.0, w1.1, w2.0, so the pair left behind is slot 1, variation 1. The last-used
// switch returns to w1.1, where an ordinary switch to slot 1 would start at w1.0.
TEST_F(SlotsFixture, AnotherSlotStartsAtItsFirstVariationAndTheLastUsedKeySwapsBack) {
    Build({2, 2});
    gc->YesWeapon();
    gc->SwitchWeapon(1, gc->Slot(1), false);
    gc->SwitchWeapon(2, gc->Slot(2), false);
    EXPECT_EQ(Current(), "w2.0");
    EXPECT_EQ(gc->lastUsedSlot, 1);
    EXPECT_EQ(gc->lastUsedVariation, 1);
    EXPECT_EQ(engine::Prefs::GetInt("CurSlo", 0), 2);  // the pair survives level changes
    EXPECT_EQ(engine::Prefs::GetInt("LasVar", 0), 1);
    gc->SwitchWeapon(gc->lastUsedSlot, gc->Slot(gc->lastUsedSlot), true);
    EXPECT_EQ(Current(), "w1.1");
    EXPECT_EQ(gc->lastUsedSlot, 2);
    EXPECT_EQ(gc->lastUsedVariation, 0);
}

// The last-used pair points at slot 2, which is then emptied. The switch must not select from an
// empty list, so it steps back inside slot 1 instead.
TEST_F(SlotsFixture, TheLastUsedKeyWithItsSlotEmptiedStepsBackWithinTheCurrentSlot) {
    Build({3, 1});
    gc->YesWeapon();
    gc->SwitchWeapon(2, gc->Slot(2), false);
    gc->SwitchWeapon(1, gc->Slot(1), false);  // back on w1.0, last used w2.0
    gc->slot2.clear();                        // a shop change took it away
    // The rebuild follows the clearing so that the weapon list no longer counts the removed weapon
    // when the next switch runs.
    gc->UpdateWeaponList();
    gc->SwitchWeapon(gc->lastUsedSlot, gc->Slot(gc->lastUsedSlot), true);
    EXPECT_EQ(Current(), "w1.2");  // from variation 0, the slot's last one
    gc->SwitchWeapon(gc->lastUsedSlot, gc->Slot(gc->lastUsedSlot), true);
    EXPECT_EQ(Current(), "w1.0");  // the pair it left is now the last used one
}

// The object passed in belongs to no slot. It is matched to w2(Clone) by name, with the suffix of
// a live copy allowed for, and the slot and variation are then taken from the match.
TEST_F(SlotsFixture, AForcedSwitchFindsTheWeaponByNameAndLeavesTheLastUsedPairAlone) {
    Build({2, 2});
    gc->YesWeapon();
    engine::GameObject* stranger = world.Make("w2");
    W(2, 1)->SetName("w2(Clone)");
    gc->ForceWeapon(stranger);
    EXPECT_EQ(Current(), "w2(Clone)");
    EXPECT_EQ(engine::Prefs::GetInt("CurSlo", 0), 0);  // forced switches are not remembered
    EXPECT_EQ(gc->currentSlot, 2);
    EXPECT_EQ(gc->currentVariation, 1);
    EXPECT_EQ(gc->lastUsedSlot, game::GunControl::kNoSlot);
    EXPECT_FALSE(W(1, 0)->activeSelf());
}

TEST_F(SlotsFixture, HeldWeaponsWearAndRestedOnesRecoverEachPhysicsStep) {
    Build({1, 1});
    gc->YesWeapon();
    world.Step(50);  // 0.83 s at 0.02 s per step: 41 or 42 steps
    // The real step count is read back, because 50 frames do not divide evenly into physics steps.
    // With 41 steps the held weapon stands at 10 - 0.615 = 9.385 and the rested one at 10.41.
    const int steps = world.engine().fixedStepCount();
    EXPECT_NEAR(gc->FreshnessOf(W(1, 0)), 10 - 0.015f * steps, 1e-3f);
    EXPECT_NEAR(gc->FreshnessOf(W(2, 0)), 10 + 0.01f * steps, 1e-3f);
}

TEST_F(SlotsFixture, DrawingARestedWeaponPaysTheFreshBonusUntilItWearsBelow10) {
    Build({1, 1});
    gc->YesWeapon();
    // Freshness is kept per weapon in slot order, so with one weapon in each slot index 1 is w2.0.
    gc->weaponFreshnesses[1] = 15.5f;
    gc->SwitchWeapon(2, gc->Slot(2), false);
    EXPECT_TRUE(hud->freshWeapon);
    EXPECT_TRUE(freshMark->activeSelf());
    // A single physics step takes off 0.015 and leaves 9.995, just under the limit of 10. Two
    // frames are long enough for that step to happen.
    gc->weaponFreshnesses[1] = 10.01f;
    world.Step(2);
    EXPECT_FALSE(hud->freshWeapon);
    EXPECT_FALSE(freshMark->activeSelf());
    gc->SwitchWeapon(1, gc->Slot(1), false);  // 10 is not fresh
    EXPECT_FALSE(hud->freshWeapon);
}

TEST_F(SlotsFixture, ARebuildResetsEveryFreshnessTo10) {
    Build({1, 1});
    gc->weaponFreshnesses = {3, 19};
    gc->UpdateWeaponList();
    for (float f : gc->weaponFreshnesses) EXPECT_FLOAT_EQ(f, 10);
}

// Slots 3 and 5 are filled. From the empty slot 4 the search goes down first and finds 3, although
// 5 is just as near. From slot 1 nothing lies below, so it goes up and meets 3 before 5.
TEST_F(SlotsFixture, HolsteringStopsTheSlotsAndUnholsteringFindsAFilledSlot) {
    Build({0, 0, 1, 0, 1});
    gc->currentSlot = 4;  // stored slot emptied since
    gc->YesWeapon();
    EXPECT_EQ(Current(), "w3.0");  // the nearest filled slot below
    EXPECT_TRUE(gc->activated);
    gc->NoWeapon();
    EXPECT_FALSE(gc->activated);
    EXPECT_FALSE(W(3, 0)->activeSelf());
    EXPECT_EQ(gc->rememberedSlot, 3);
    gc->currentSlot = 1;
    gc->YesWeapon();
    EXPECT_EQ(Current(), "w3.0");  // none below: the lowest above
}

TEST_F(SlotsFixture, WithNoWeaponsUnholsteringChoosesNothing) {
    Build({});
    gc->YesWeapon();
    EXPECT_TRUE(gc->noWeapons);
    EXPECT_EQ(Current(), "none");
}

// The count is intact at 0.45 seconds and gone at 0.55, on either side of the 0.5 second limit. It
// drops from 2 straight to 0 and does not count down.
TEST_F(SlotsFixture, TheHeadShotComboRunsOutAfterItsTime) {
    Build({1});
    gc->headshots = 2;
    gc->headShotComboTime = 0.5f;
    world.StepSeconds(0.45f);
    EXPECT_EQ(gc->headshots, 2);
    world.StepSeconds(0.1f);
    EXPECT_EQ(gc->headshots, 0);
}

}  // namespace

#include "engine/input/InputSystem.h"
#include "player/input/InputManager.h"
#include "player/input/KeyCode.h"

namespace {

// The wheel under its three option settings, and the number keys through the input layer.
struct WheelFixture : SlotsFixture {
    game::InputManager* inman = nullptr;
    // The two options are set before the slots are built and the weapon drawn, so they hold from
    // the first turn. The first lets the wheel move between slots, the second between the
    // variations of a slot.
    void BuildWithInput(std::initializer_list<int> sizes, bool weapons, bool variations) {
        inman = world.MakeWith<game::InputManager>("Input");
        inman->ScrWep = weapons;
        inman->ScrVar = variations;
        Build(sizes);
        gc->YesWeapon();
    }
    // Waits out the wheel's lock-out, then turns it once.
    std::string Turn(float axis) {
        // The lock-out is over within 0.12 seconds. Without the wait, every turn after the first
        // would risk being ignored.
        world.StepSeconds(0.12f);
        gc->Wheel(axis);
        return Current();
    }
};

// Slot 3 is empty and is passed over in both directions. The second variation of slot 1 is not
// visited either, since this setting moves by whole slots.
TEST_F(WheelFixture, WeaponsOnlyStepsThroughFilledSlotsAndWrapsAround) {
    BuildWithInput({2, 1, 0, 1}, true, false);
    EXPECT_EQ(Turn(1), "w2.0");
    EXPECT_EQ(Turn(1), "w4.0");
    EXPECT_EQ(Turn(1), "w1.0");
    EXPECT_EQ(Turn(-1), "w4.0");
    EXPECT_EQ(Turn(-1), "w2.0");
}

TEST_F(WheelFixture, VariationsOnlyStaysInTheSlot) {
    BuildWithInput({3, 1}, false, true);
    EXPECT_EQ(Turn(1), "w1.1");
    EXPECT_EQ(Turn(1), "w1.2");
    EXPECT_EQ(Turn(1), "w1.0");
    EXPECT_EQ(Turn(-1), "w1.2");  // backward from the first wraps to the last, as a forced switch
    // The first turn recorded w1.0 as the weapon it left. Neither the later steps nor the wrap in
    // either direction replaced that record.
    EXPECT_EQ(gc->lastUsedVariation, 0);
}

// Going forward enters a slot at its first variation, and going backward enters it at its last.
// That makes a backward run retrace the forward one, including the wrap between w1.0 and w3.1.
TEST_F(WheelFixture, BothRunThroughEveryVariationOfEverySlot) {
    BuildWithInput({2, 1, 2}, true, true);
    EXPECT_EQ(Turn(1), "w1.1");
    EXPECT_EQ(Turn(1), "w2.0");
    EXPECT_EQ(Turn(1), "w3.0");
    EXPECT_EQ(Turn(1), "w3.1");
    EXPECT_EQ(Turn(1), "w1.0");
    EXPECT_EQ(Turn(-1), "w3.1");  // backward lands on the last variation of the slot below
    EXPECT_EQ(Turn(-1), "w3.0");
    EXPECT_EQ(Turn(-1), "w2.0");
}

TEST_F(WheelFixture, TheWheelLocksOutForHalfASecondAndCanBeReversed) {
    BuildWithInput({1, 1, 1}, true, false);
    // Wheel is called directly here, because Turn would wait out the lock-out that this test is
    // about.
    gc->Wheel(1);
    EXPECT_EQ(Current(), "w2.0");
    world.Step();
    gc->Wheel(1);
    EXPECT_EQ(Current(), "w2.0");  // locked out
    inman->ScrRev = true;
    // Three slots tell the directions apart: from w2.0 a normal turn would give w3.0, and the
    // reversed one gives w1.0.
    EXPECT_EQ(Turn(1), "w1.0");
}

TEST_F(WheelFixture, OneWeaponInOneSlotIgnoresTheWheelAndItsNumberKey) {
    BuildWithInput({1}, true, true);
    EXPECT_EQ(Turn(1), "w1.0");
    EXPECT_EQ(Turn(-1), "w1.0");
    // The name alone could not show a switch from the weapon to itself. Such a switch would have
    // recorded a last-used pair, so an empty pair proves that none took place.
    EXPECT_EQ(gc->lastUsedSlot, game::GunControl::kNoSlot);
    engine::Gamepad& pad = engine::InputSystem::Get().ConnectGamepad();
    pad.SetButton(engine::GamepadButton::DpadLeft, true);  // the number key 1
    world.Step();
    EXPECT_EQ(gc->lastUsedSlot, game::GunControl::kNoSlot);
}

// The variation option is off here, yet the number key still steps through variations: the option
// governs the wheel alone.
TEST_F(WheelFixture, TheNumberKeyOfTheCurrentSlotStepsItsVariations) {
    BuildWithInput({2, 1}, true, false);
    engine::Gamepad& pad = engine::InputSystem::Get().ConnectGamepad();
    for (const char* expected : {"w1.1", "w1.0", "w1.1"}) {
        pad.SetButton(engine::GamepadButton::DpadLeft, true);
        world.Step();
        EXPECT_EQ(Current(), expected);
        // The button is released for a frame so that the next round counts as a new press and not
        // as one long hold.
        pad.SetButton(engine::GamepadButton::DpadLeft, false);
        world.Step();
    }
    pad.SetButton(engine::GamepadButton::DpadRight, true);  // the number key 2
    world.Step();
    EXPECT_EQ(Current(), "w2.0");
}

TEST_F(WheelFixture, TheLastUsedKeySwapsBackOnceASwitchWasMade) {
    BuildWithInput({1, 1}, true, false);
    inman->Inputs()["LastUsedWeapon"] = game::key::R;  // a key the pad can press
    engine::Gamepad& pad = engine::InputSystem::Get().ConnectGamepad();
    // Holds a button for one frame and releases it for another, so each call gives exactly one key
    // press.
    auto press = [&](engine::GamepadButton b) {
        pad.SetButton(b, true);
        world.Step();
        pad.SetButton(b, false);
        world.Step();
    };
    press(engine::GamepadButton::DpadUp);
    EXPECT_EQ(Current(), "w1.0");  // nothing recorded yet
    // This switch records w1.0 as the weapon it left, and from then on the last-used key has
    // somewhere to go. Each use records the weapon just put away, so the presses alternate between
    // the two.
    press(engine::GamepadButton::DpadRight);
    EXPECT_EQ(Current(), "w2.0");
    press(engine::GamepadButton::DpadUp);
    EXPECT_EQ(Current(), "w1.0");
    press(engine::GamepadButton::DpadUp);
    EXPECT_EQ(Current(), "w2.0");
}

}  // namespace

#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace {

using weapons_test::SlotsFixture;

// Five kills are added to a meter that ends at 3. The charge itself stops there as well as the
// slider, so clearing does not leave a hidden surplus.
TEST_F(SlotsFixture, TheKillMeterStopsAtItsMaximumAndEmptiesWhenCleared) {
    Build({1});
    engine::GameObject* meterObj = world.Make("Kill Meter");
    meterObj->AddComponent<engine::RectTransform>();
    auto* meter = meterObj->AddComponent<engine::Slider>();
    meter->SetMaxValue(3);
    gc->killMeter = meter;
    for (int i = 0; i < 5; ++i) gc->AddKill();
    EXPECT_FLOAT_EQ(gc->killCharge, 3);
    EXPECT_FLOAT_EQ(meter->value(), 3);
    gc->ClearKills();
    EXPECT_FLOAT_EQ(gc->killCharge, 0);
    EXPECT_FLOAT_EQ(meter->value(), 0);
}

TEST_F(SlotsFixture, TheIconPanelsShowOnlyWhileAWeaponIsCarried) {
    Build({1});
    engine::GameObject* first = world.Make("Panel 1");
    engine::GameObject* second = world.Make("Panel 2");
    second->SetActive(false);
    first->SetActive(false);
    gc->gunPanel = {first, second};
    // The argument is true for the first build, which leaves the first panel as it was and shows
    // the second. A later rebuild with false shows both.
    gc->UpdateWeaponList(true);
    EXPECT_FALSE(first->activeSelf());  // the first panel is left alone on the first build
    EXPECT_TRUE(second->activeSelf());
    gc->UpdateWeaponList(false);
    EXPECT_TRUE(first->activeSelf());
    // With its last weapon gone, the control first notes that it has none, and the rebuild then
    // hides both panels.
    gc->slot1.clear();
    gc->YesWeapon();
    gc->UpdateWeaponList(false);
    EXPECT_TRUE(gc->noWeapons);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_FALSE(second->activeSelf());
}

}  // namespace
