// The style HUD object as a level has it: tagged "StyleHUD", a hidden panel as its first
// child, the meter and the calculator side by side, and the statistics manager on the
// "RoomManager" object to receive the style total.
#pragma once
#include <gtest/gtest.h>
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "progress/StatsManager.h"
#include "progress/StyleCalculator.h"
#include "progress/hud/StyleHUD.h"
#include "support/TestWorld.h"
#include "weapons/GunControl.h"

namespace style_test {

struct StyleFixture : ::testing::Test {
    testing_support::TestWorld world;
    game::StatsManager* stats = nullptr;
    game::StyleHUD* hud = nullptr;
    game::StyleCalculator* calc = nullptr;
    engine::GameObject* panel = nullptr;
    engine::Slider* slider = nullptr;
    engine::Text* feedText = nullptr;

    void SetUp() override {
        engine::GameObject* room = world.Make("Room Manager");
        room->SetTag("RoomManager");
        stats = room->AddComponent<game::StatsManager>();
        engine::GameObject* go = world.Make("Style HUD");
        go->SetTag("StyleHUD");
        panel = world.Make("Panel");
        panel->transform()->SetParent(go->transform());
        engine::GameObject* meter = world.Make("Meter");
        meter->transform()->SetParent(panel->transform());
        meter->AddComponent<engine::RectTransform>();
        slider = meter->AddComponent<engine::Slider>();
        engine::GameObject* feedObj = world.Make("Feed");
        feedObj->transform()->SetParent(panel->transform());
        feedObj->AddComponent<engine::RectTransform>();
        feedText = feedObj->AddComponent<engine::Text>();
        hud = go->AddComponent<game::StyleHUD>();
        calc = go->AddComponent<game::StyleCalculator>();
        world.Step();
    }

    int StyleTotal() { return stats->stylePoints; }

    // Runs a combo up to the given rank with the meter at the given value.
    void AtRank(int rank, float meter) {
        hud->AddPoints(1, "");
        world.Step();
        for (int r = 0; r < rank; ++r) hud->AscendRank();
        hud->currentMeter = meter;
    }
};

}  // namespace style_test
