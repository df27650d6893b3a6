// "Level 0-1" as the game loads it, for the HUD: the player's HUD variants, the crosshair and
// the message box come from the player template. Settings a test stores before Load are the
// ones the HUD starts with.
#pragma once
#include <gtest/gtest.h>
#include "engine/data/SceneManager.h"
#include "engine/scene/World.h"
#include "player/NewMovement.h"
#include "progress/hud/HudController.h"
#include "support/TestWorld.h"
#include "world/Names.h"

namespace hud_test {

struct HudLevel : ::testing::Test {
    void TestBody() override {}  // a table test builds one fresh level per row

    testing_support::TestWorld world{1};
    game::NewMovement* nm = nullptr;

    void Load() {
        ASSERT_NE(engine::SceneManager::Get().LoadSceneNow(game::scene::Level0_1), nullptr);
        engine::GameObject* player = engine::GameObject::FindWithTag(game::tag::Player);
        nm = player ? player->GetComponent<game::NewMovement>() : nullptr;
        ASSERT_TRUE(nm);
        ASSERT_TRUE(world.StepUntil([&] { return nm->activated; }, 120)) << "the start trigger wakes the player";
    }

    game::HudController* Controller(bool alt, bool colorless = false) {
        for (auto* h : engine::FindObjectsOfType<game::HudController>(true))
            if (h->altHud == alt && (!alt || h->colorless == colorless)) return h;
        return nullptr;
    }
    template <class T>
    T* Find(const char* path) {
        for (auto* h : engine::FindObjectsOfType<game::HudController>(true))
            if (engine::Transform* t = h->transform()->Find(path)) return t->gameObject()->GetComponent<T>();
        return nullptr;
    }
};

}  // namespace hud_test
