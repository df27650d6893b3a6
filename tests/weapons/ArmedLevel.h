// "Level 0-1" up with the start trigger's weapons handed out, and a keyboard to pick them
// with: for the tests of the weapon templates as the sample level carries them.
#pragma once
#include <gtest/gtest.h>
#include "engine/data/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"
#include "support/TestWorld.h"
#include "weapons/GunControl.h"
#include "world/Names.h"

namespace weapons_test {

struct ArmedLevel {
    testing_support::TestWorld world{1};
    engine::Keyboard* kb = nullptr;
    game::GunControl* gc = nullptr;

    // True once the level is up and its weapon slots are filled.
    bool Load() {
        if (!engine::SceneManager::Get().LoadSceneNow(game::scene::Level0_1)) return false;
        kb = &engine::InputSystem::Get().ConnectKeyboard();
        gc = engine::FindObjectOfType<game::GunControl>();
        world.Step(40);  // the start trigger hands out the weapons
        return gc != nullptr;
    }
    void Tap(engine::KeyCode k) {
        kb->SetKey(k, true);
        world.Step();
        kb->SetKey(k, false);
        world.Step();
    }
};

}  // namespace weapons_test
