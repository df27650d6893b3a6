// A weapon holder with its slots filled by hand: each weapon is an inactive child object,
// as the slots' instances of the weapon templates are, and a style meter to receive the
// fresh-weapon flag.
#pragma once
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include "progress/hud/StyleHUD.h"
#include "support/TestWorld.h"
#include "weapons/GunControl.h"

namespace weapons_test {

struct SlotsFixture : ::testing::Test {
    testing_support::TestWorld world;
    engine::GameObject* holder = nullptr;
    game::GunControl* gc = nullptr;
    game::StyleHUD* hud = nullptr;
    engine::GameObject* freshMark = nullptr;

    // sizes[i] variations in slot i + 1; weapons are named "w<slot>.<variation>".
    void Build(std::initializer_list<int> sizes) {
        engine::GameObject* hudObj = world.Make("Style HUD");
        hudObj->SetTag("StyleHUD");
        hud = hudObj->AddComponent<game::StyleHUD>();
        freshMark = world.Make("Fresh");
        hud->freshWeaponObj = freshMark;
        holder = world.Make("Weapon Holder");
        holder->SetTag("GunControl");
        gc = holder->AddComponent<game::GunControl>();
        int s = 1;
        for (int n : sizes) {
            for (int v = 0; v < n; ++v) {
                engine::GameObject* w = world.Make("w" + std::to_string(s) + "." + std::to_string(v));
                w->transform()->SetParent(holder->transform());
                w->SetActive(false);
                gc->Slot(s)->push_back(w);
            }
            ++s;
        }
        world.Step();
    }

    engine::GameObject* W(int slot, int variation) { return (*gc->Slot(slot))[variation].get(); }
    std::string Current() const { return gc->currentWeapon ? gc->currentWeapon->name() : "none"; }
};

}  // namespace weapons_test
