// How the style meter shows itself: the air-time text only while it changes what a hit
// earns and never on a dead player, and a panel no taller than the rank, the meter and the
// feed it holds.
#include <gtest/gtest.h>
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "player/PlayerRig.h"
#include "progress/StyleCalculator.h"
#include "progress/hud/StyleHUD.h"

using namespace engine;

namespace {

// Sets up a floor, a player and a hand-wired style meter, then lets a test add points, lift the
// player or wait, and reads the outcome from the panel and the air-time text. Points go in through
// the hud, the world is stepped so the hud and the calculator can react, and checks come after
// that. Each test or table row builds its own rig, so combo, air time and death do not carry over.
struct StyleRig {
    testing_support::TestWorld world;
    // Members are built in declaration order, so world has to stay above rig, which is constructed
    // from it.
    player_test::PlayerRig rig{world};
    game::StyleHUD* hud = nullptr;
    game::StyleCalculator* calc = nullptr;
    GameObject* panel = nullptr;
    GameObject* airText = nullptr;
    Text* feed = nullptr;

    StyleRig() {
        // A centre at -0.5 with a height of 1 puts the floor's top at y = 0.
        player_test::Box(world, "Floor", {0, -0.5f, 0}, {40, 1, 40});
        GameObject* hudObj = world.Make("Style HUD");
        panel = world.Make("Style Panel");
        panel->transform()->SetParent(hudObj->transform(), false);
        // 440 is well over the 150 that the empty panel is held to below, so that check passes
        // only once the height has been changed.
        panel->AddComponent<RectTransform>()->sizeDelta = {280, 440};
        GameObject* feedObj = world.Make("Feed");
        feedObj->transform()->SetParent(panel->transform(), false);
        feedObj->AddComponent<RectTransform>();
        feed = feedObj->AddComponent<Text>();
        feed->fontSize = 22;
        hud = hudObj->AddComponent<game::StyleHUD>();
        calc = hudObj->AddComponent<game::StyleCalculator>();
        calc->nmov = rig.nm;
        airText = world.Make("Air Time");
        airText->AddComponent<RectTransform>();
        calc->airTimeText = airText->AddComponent<Text>();
        world.Step(5, rig.kStep);
    }
    float PanelHeight() const { return panel->GetComponent<RectTransform>()->sizeDelta.y; }
};

TEST(StyleShow, TheAirTimeTextShowsOnlyOnTheLivingWhileItChangesWhatAHitEarns) {
    struct Row {
        const char* name;
        bool combo, dead;
        int airSteps;  // physics steps in the air; 50 is one second, the multiplier at 3
        bool shown;
    };
    const Row rows[] = {
        {"a hop with no fight going on", false, false, 8, false},
        {"a hop during a combo", true, false, 8, true},
        {"a second in the air with no fight", false, false, 55, true},
        {"a long fall, dead", true, true, 55, false},
    };
    for (const Row& r : rows) {
        StyleRig s;
        if (r.combo) s.hud->AddPoints(40, "");
        s.world.Step(1, s.rig.kStep);
        ASSERT_EQ(s.panel->activeSelf(), r.combo) << r.name;
        // From 80 up, the longest rows, 55 steps or 1.1 seconds, end with the player still in the
        // air.
        s.rig.root->transform()->SetPosition({0, 80, 0});
        s.world.Step(r.airSteps, s.rig.kStep);
        // Death comes after the air steps, when both the combo and the long air time give the text
        // a reason to show, so the next step must hide it.
        if (r.dead) {
            s.rig.nm->dead = true;
            s.world.Step(1, s.rig.kStep);
        }
        EXPECT_EQ(s.airText->activeSelf(), r.shown) << r.name << " (x" << s.calc->airTime << ")";
    }
}

TEST(StyleShow, ThePanelGrowsWithTheFeedAndShrinksBackWhenItEmpties) {
    StyleRig s;
    const float empty = s.PanelHeight();
    EXPECT_LT(empty, 150) << "the rank and the meter alone";
    s.hud->AddPoints(40, "KILL");
    s.world.Step(10, s.rig.kStep);  // the name enters the feed
    const float oneLine = s.PanelHeight();
    EXPECT_GT(oneLine, empty);
    s.hud->AddPoints(40, "HEADSHOT");
    s.hud->AddPoints(40, "LIMB HIT");
    s.world.Step(30, s.rig.kStep);
    // The margin of 20 is just under the feed's font size of 22, so two more lines must add about
    // a line's height or more.
    EXPECT_GT(s.PanelHeight(), oneLine + 20) << s.hud->feed();
    s.world.Step(200, s.rig.kStep);  // every line has gone
    EXPECT_EQ(s.hud->feed().find('+'), std::string::npos);
    EXPECT_FLOAT_EQ(s.PanelHeight(), empty);
}

}  // namespace
