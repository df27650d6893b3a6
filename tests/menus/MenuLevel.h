// "Level 0-1" as the game loads it, with a keyboard and a mouse: the pause menu and the
// controls page from the level's manager object, the player, its camera and its weapons.
// Keys are tapped for one frame, as a person presses them.
#pragma once
#include <gtest/gtest.h>
#include "engine/audio/AudioMixer.h"
#include "engine/core/Time.h"
#include "engine/data/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/scene/World.h"
#include "menus/ControlsOptions.h"
#include "player/input/InputManager.h"
#include "menus/OptionsManager.h"
#include "player/CameraController.h"
#include "player/NewMovement.h"
#include "support/TestWorld.h"
#include "weapons/GunControl.h"
#include "world/Names.h"

namespace menus_test {

struct MenuLevel : ::testing::Test {
    void TestBody() override {}  // lets a table test build one fresh level per row

    testing_support::TestWorld world{1};
    engine::Keyboard* kb = nullptr;
    engine::Mouse* mouse = nullptr;
    game::OptionsManager* om = nullptr;
    game::NewMovement* nm = nullptr;
    game::CameraController* cc = nullptr;
    game::GunControl* gc = nullptr;

    void SetUp() override {
        ASSERT_NE(engine::SceneManager::Get().LoadSceneNow(game::scene::Level0_1), nullptr);
        kb = &engine::InputSystem::Get().ConnectKeyboard();
        mouse = &engine::InputSystem::Get().ConnectMouse();
        Find();
        ASSERT_TRUE(om && nm && cc && gc);
        ASSERT_TRUE(world.StepUntil([&] { return nm->activated; }, 120)) << "the start trigger wakes the player";
    }

    // The level's parts, again after a reload.
    void Find() {
        engine::GameObject* room = engine::GameObject::FindWithTag(game::tag::RoomManager);
        om = room ? room->GetComponent<game::OptionsManager>() : nullptr;
        engine::GameObject* player = engine::GameObject::FindWithTag(game::tag::Player);
        nm = player ? player->GetComponent<game::NewMovement>() : nullptr;
        cc = engine::FindObjectOfType<game::CameraController>();
        gc = engine::FindObjectOfType<game::GunControl>();
    }

    void Tap(engine::KeyCode key) {
        kb->SetKey(key, true);
        world.Step();
        kb->SetKey(key, false);
        world.Step();
    }
    void Click(engine::MouseButton b) {
        mouse->SetButton(b, true);
        world.Step();
        mouse->SetButton(b, false);
        world.Step();
    }

    float AllPitch() const {
        float v = -1;
        if (om && om->allAudio) om->allAudio->GetFloat(game::mixer::AllPitch, v);
        return v;
    }

    // The controls page, opened from the pause menu's options by its tab.
    game::ControlsOptions* OpenControls() {
        Tap(engine::KeyCode::Escape);
        om->OpenOptions();
        world.Step();
        if (!om->optionsMenu) return nullptr;
        engine::Transform* tab = om->optionsMenu->transform()->Find("Controls Tab");
        if (!tab) return nullptr;
        tab->GetComponent<engine::Button>()->Press();
        world.Step();
        return engine::FindObjectOfType<game::ControlsOptions>();
    }
    engine::GameObject* ActionButton(game::ControlsOptions* page, const char* action) {
        engine::Transform* t = page->transform()->Find(action);
        return t ? t->gameObject() : nullptr;
    }
};

}  // namespace menus_test
