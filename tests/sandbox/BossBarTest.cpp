// Boss health bars: layers that empty one after another, after-images that wait and then
// close the gap, the shake, the fill-up, heals across a layer boundary, the beaten boss's
// door, and bars built at run time from the manager's templates.
#include <gtest/gtest.h>
#include "enemies/EnemyIdentifier.h"
#include "enemies/Machine.h"
#include "enemies/Statue.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "progress/hud/BossHealthBar.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace game;

namespace {

// Checks how a boss's health is spread over stacked sliders and how the bar reacts as it changes.
// LevelBar wires a two-layer bar by hand: Build makes the boss and its sliders, FillUp waits out
// the opening rise, and a test then writes body->health and steps the world so that BossHealthBar
// picks it up. Changing health before the rise has ended would mix the two movements. RuntimeBar
// instead prepares templates for BossBarManager, which is called directly in one test and reached
// through AutoBossHealthBar in the other.
struct LevelBar : ::testing::Test {
    testing_support::TestWorld world;
    GameObject* bar = nullptr;
    GameObject* filler = nullptr;
    Slider* low = nullptr;   // 0 to 500
    Slider* high = nullptr;  // 500 to 1500
    Slider* lowTrail = nullptr;
    Slider* highTrail = nullptr;
    EnemyBody* body = nullptr;
    EnemyIdentifier* eid = nullptr;
    BossHealthBar* hb = nullptr;

    // Parents to filler, so Build has to create that object before the first call.
    Slider* MakeSlider(const char* name, float from, float to) {
        GameObject* go = world.Make(name);
        go->transform()->SetParent(filler->transform(), false);
        auto* s = go->AddComponent<Slider>();
        s->minValue = from;
        s->maxValue = to;
        return s;
    }
    // Body and type are given separately, so a test can pair a Statue body with another enemy
    // type. A second call makes a new boss and bar and points the fixture's fields at them.
    template <class Body>
    void Build(EnemyType type, float health) {
        bar = world.Make("Boss Bar");
        filler = world.Make("Filler");
        filler->transform()->SetParent(bar->transform(), false);
        world.Make("Name")->transform()->SetParent(bar->transform(), false);
        // Index 1 is the name object because Filler was parented first; swapping those two lines
        // would put the text on the filler.
        bar->transform()->GetChild(1)->gameObject()->AddComponent<Text>();
        // Each trail is made before its health slider, which makes it the earlier sibling and so
        // drawn underneath.
        lowTrail = MakeSlider("Low Trail", 0, 500);
        low = MakeSlider("Low", 0, 500);
        // The upper range starts where the lower one ends, so one health figure serves both
        // layers: 900 reads as 500 on the lower slider and 900 on the upper.
        highTrail = MakeSlider("High Trail", 500, 1500);
        high = MakeSlider("High", 500, 1500);
        GameObject* boss = world.Make("Boss");
        // Kept inactive until the bar's fields are set, so the components do not start with empty
        // slider lists.
        boss->SetActive(false);
        eid = boss->AddComponent<EnemyIdentifier>();
        eid->type = type;
        body = boss->AddComponent<Body>();
        body->health = health;
        hb = boss->AddComponent<BossHealthBar>();
        hb->bossBar = bar;
        hb->bossName = "TEST BOSS";
        // Bottom layer first: currentHpSlider and currentAfterImageSlider index these lists, with
        // 0 as the lowest.
        hb->hpSlider = {low, high};
        hb->hpAfterImage = {lowTrail, highTrail};
        boss->SetActive(true);
        world.Step();
    }
    void FillUp() {
        // Fits a boss of 1500 health. A failed ASSERT here leaves this helper, not the test that
        // called it.
        ASSERT_TRUE(world.StepUntil([&] { return high->value() == 1500; }, 600));
    }
};

TEST_F(LevelBar, FillsUpThenEmptiesLayerByLayerAndTheTrailFollows) {
    Build<Statue>(EnemyType::Statue, 1500);
    EXPECT_EQ(bar->GetComponentInChildren<Text>(true)->text, "TEST BOSS");
    EXPECT_TRUE(bar->activeSelf());
    FillUp();
    EXPECT_EQ(low->value(), 500);
    // The hit crosses the boundary at 500: it takes the whole upper layer and 100 of the lower
    // one.
    body->health = 400;
    world.Step(2);
    EXPECT_EQ(hb->currentHpSlider, 0) << "the hit reached the bottom layer";
    EXPECT_EQ(low->value(), 400);
    // An emptied upper slider stops at its own minimum, 500, not at the health of 400.
    EXPECT_EQ(high->value(), 500);
    EXPECT_EQ(highTrail->value(), 1500) << "the trail waits";
    world.StepSeconds(0.2f);
    EXPECT_LT(highTrail->value(), 1500) << "then follows";
    // Time enough for both trails: the upper one closes 1000 down to 500, then the lower one goes
    // from 500 to 400.
    world.StepSeconds(2);
    EXPECT_EQ(highTrail->value(), 500);
    EXPECT_EQ(lowTrail->value(), 400);
    EXPECT_EQ(hb->currentAfterImageSlider, 0);
}

TEST_F(LevelBar, AHitShakesByFivePerHealthUpToTen) {
    Build<Statue>(EnemyType::Statue, 1500);
    FillUp();
    struct Case {
        float loss, shake;
    };
    for (Case c : {Case{1, 5}, Case{2, 10}, Case{300, 10}}) {
        // A full shake of 10 drains at 10 per second, so 1.5 s ends it before the next hit.
        world.StepSeconds(1.5f);  // settled
        body->health -= c.loss;
        world.Step();
        // The shake is 5 times the loss, held at 10: a loss of 1 gives 5, 2 gives 10, and 300
        // gives 10 instead of 1500. One frame has already drained its share by now, hence the
        // subtraction.
        EXPECT_NEAR(hb->shakeTime, c.shake - 10 * testing_support::TestWorld::kFrame, 0.01f) << c.loss;
    }
    world.StepSeconds(1.5f);
    EXPECT_EQ(filler->transform()->localPosition(), Vector3::zero()) << "back at rest";
}

TEST_F(LevelBar, AHealAcrossTheLayerBoundaryReadsTheLayerItReaches) {
    Build<Statue>(EnemyType::Statue, 1500);
    FillUp();
    body->health = 400;
    // Lets the trails settle in the bottom layer, so the heal starts from index 0.
    world.StepSeconds(2);
    body->health = 900;
    world.Step(2);
    // Healing to 900 tops the lower layer up at 500 and puts the rest in the upper one, which
    // becomes current again.
    EXPECT_EQ(low->value(), 500);
    EXPECT_EQ(high->value(), 900);
    EXPECT_EQ(hb->currentHpSlider, 1);
    body->health = 800;
    world.Step(2);
    EXPECT_EQ(high->value(), 800) << "the next loss empties the upper layer";
    EXPECT_EQ(low->value(), 500);
}

TEST_F(LevelBar, ABeatenBossHidesItsBarAndAMachineWaitsUntilItIsDown) {
    struct Case {
        EnemyType type;
        bool waitsForDeath;
    };
    for (Case c : {Case{EnemyType::Statue, false}, Case{EnemyType::Machine, true}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        if (c.type == EnemyType::Machine) Build<Machine>(c.type, 1500);
        else Build<Statue>(c.type, 1500);
        FillUp();
        body->health = 0;
        world.StepSeconds(3.5f);
        // With health at 0 the statue's bar is gone after 3.5 s, while the machine's stays up
        // until its identifier is marked dead.
        EXPECT_EQ(bar->activeSelf(), c.waitsForDeath);
        if (!c.waitsForDeath) continue;
        eid->dead = true;
        world.StepSeconds(3.5f);
        EXPECT_FALSE(bar->activeSelf());
    }
}

TEST_F(LevelBar, AnEnemyOfAnotherKindLeavesTheBarEmpty) {
    Build<Statue>(EnemyType::Zombie, 1500);
    world.StepSeconds(1);
    // Empty means the slider's minimum, so the upper layer reads 500 and the lower 0. The body
    // does hold 1500 health, but its Statue component does not match the Zombie type.
    EXPECT_EQ(high->value(), 500);
    EXPECT_EQ(low->value(), 0);
}

// ---- run-time bars ----

struct RuntimeBar : ::testing::Test {
    testing_support::TestWorld world;
    BossBarManager* manager = nullptr;

    // Builds Canvas/Bar Template/Filler/{Name, Slider Template/{Fill, Background}}. The two
    // template components hold references to the parts, so the manager has the text, slider and
    // images at hand without searching by name.
    void SetUp() override {
        GameObject* canvas = world.Make("Canvas");
        GameObject* tmpl = world.Make("Bar Template");
        tmpl->transform()->SetParent(canvas->transform(), false);
        GameObject* filler = world.Make("Filler");
        filler->transform()->SetParent(tmpl->transform(), false);
        GameObject* name = world.Make("Name");
        name->transform()->SetParent(filler->transform(), false);
        GameObject* sliderObj = world.Make("Slider Template");
        sliderObj->transform()->SetParent(filler->transform(), false);
        GameObject* fill = world.Make("Fill");
        fill->transform()->SetParent(sliderObj->transform(), false);
        GameObject* back = world.Make("Background");
        back->transform()->SetParent(sliderObj->transform(), false);
        auto* st = sliderObj->AddComponent<BossHealthSliderTemplate>();
        st->slider = sliderObj->AddComponent<Slider>();
        st->fill = fill->AddComponent<Image>();
        st->background = back;
        auto* bt = tmpl->AddComponent<BossHealthBarTemplate>();
        bt->sliderTemplate = st;
        bt->bossNameText = name->AddComponent<Text>();
        manager = world.MakeWith<BossBarManager>("Boss Bars");
        manager->barTemplate = bt;
        // One pair per layer, bottom first: the health colour, then the trail colour. The number
        // of pairs also caps how many layers a bar can have.
        manager->layers = {{Color::red(), Color::white()}, {Color::yellow(), Color::white()}};
        world.Step();
    }
};

TEST_F(RuntimeBar, TheManagerBuildsAHiddenBarWithOneSliderPairPerLayer) {
    SliderList hp, after;
    Ref<GameObject> bar;
    manager->CreateBossBar("HUSK", {{500}, {1000}}, hp, after, bar);
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->activeSelf());
    EXPECT_EQ(bar->GetComponentInChildren<Text>(true)->text, "HUSK");
    ASSERT_EQ(hp.size(), 2u);
    ASSERT_EQ(after.size(), 2u);
    // Layers are given as amounts and stacked: 500 and 1000 become the ranges 0 to 500 and 500 to
    // 1500.
    EXPECT_EQ(hp[1]->minValue, 500);
    EXPECT_EQ(hp[1]->maxValue, 1500);
    EXPECT_EQ(after[0]->maxValue, 500);
    auto parts = [](Slider* s) { return s->GetComponent<BossHealthSliderTemplate>(); };
    EXPECT_EQ(parts(hp[1].get())->fill->color, Color::yellow());
    EXPECT_EQ(parts(after[1].get())->fill->color, Color::white());
    EXPECT_TRUE(parts(after[0].get())->background->activeSelf()) << "only the bottom trail shows the background";
    EXPECT_FALSE(parts(after[1].get())->background->activeSelf());
    EXPECT_FALSE(parts(hp[0].get())->background->activeSelf());
    // The health slider comes after its trail, so it draws above it.
    EXPECT_GT(hp[0]->transform()->GetSiblingIndex(), after[0]->transform()->GetSiblingIndex());
    // More layers than colours: the rest are dropped.
    manager->CreateBossBar("BIG", {{1}, {1}, {1}}, hp, after, bar);
    // Two and not four or five: the call replaces what the lists held from the first bar.
    EXPECT_EQ(hp.size(), 2u);
}

TEST_F(RuntimeBar, AnEnemysBarFollowsItsHealthAndGoesWithIt) {
    GameObject* enemy = world.Make("Husk");
    // Inactive until the layers and identifier are set, because the automatic bar needs both when
    // it starts.
    enemy->SetActive(false);
    auto* eid = enemy->AddComponent<EnemyIdentifier>();
    eid->type = EnemyType::Statue;
    auto* body = enemy->AddComponent<Statue>();
    body->health = 10;
    auto* auto_ = enemy->AddComponent<AutoBossHealthBar>();
    auto_->name = "Husk";
    auto_->hl = {{10}};
    auto_->eid = eid;
    enemy->SetActive(true);
    world.StepSeconds(2);
    ASSERT_TRUE(auto_->bar);
    // Held apart from the component, which goes away with the enemy before the bar is checked.
    Ref<GameObject> bar = auto_->bar;
    EXPECT_TRUE(bar->activeSelf());
    EXPECT_EQ(auto_->hp[0]->value(), 10);
    body->health = 4;
    world.StepSeconds(0.1f);
    EXPECT_EQ(auto_->hp[0]->value(), 4);
    eid->dead = true;
    Ref<GameObject> kept(enemy);
    // 3.9 s and then 0.2 s more bracket the 4 s delay, at 3.9 and 4.1.
    world.StepSeconds(3.9f);
    EXPECT_TRUE(kept);
    world.StepSeconds(0.2f);
    EXPECT_FALSE(kept) << "the dead enemy goes 4 s later";
    // The bar is checked a frame after the enemy, since its removal follows from the enemy's.
    world.Step();
    EXPECT_FALSE(bar) << "and its bar with it";
}

}  // namespace
