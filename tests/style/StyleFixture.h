// The style HUD object as a level has it: tagged "StyleHUD", a hidden panel as its first
// child, the meter and the calculator side by side, and a stand-in statistics manager on
// the "RoomManager" object to receive the style total.
#pragma once
#include <gtest/gtest.h>
#include "engine/scene/Schema.h"
#include "progress/StyleCalculator.h"
#include "progress/hud/StyleHUD.h"
#include "support/TestWorld.h"
#include "weapons/GunControl.h"

namespace style_test {

// Stands in for the level statistics until they are built.
class StatsStandIn : public engine::Behaviour {
public:
    int stylePoints = 0;
    static void Describe(engine::Schema<StatsStandIn>& s) { s.field("stylePoints", &StatsStandIn::stylePoints); }
};

struct StyleFixture : ::testing::Test {
    testing_support::TestWorld world;
    StatsStandIn* stats = nullptr;
    game::StyleHUD* hud = nullptr;
    game::StyleCalculator* calc = nullptr;
    engine::GameObject* panel = nullptr;

    void SetUp() override {
        engine::GameObject* room = world.Make("Room Manager");
        room->SetTag("RoomManager");
        stats = room->AddComponent<StatsStandIn>();
        engine::GameObject* go = world.Make("Style HUD");
        go->SetTag("StyleHUD");
        panel = world.Make("Panel");
        panel->transform()->SetParent(go->transform());
        hud = go->AddComponent<game::StyleHUD>();
        calc = go->AddComponent<game::StyleCalculator>();
        world.Step();
    }

    // Runs a combo up to the given rank with the meter at the given value.
    void AtRank(int rank, float meter) {
        hud->AddPoints(1, "");
        world.Step();
        for (int r = 0; r < rank; ++r) hud->AscendRank();
        hud->currentMeter = meter;
    }
};

}  // namespace style_test
