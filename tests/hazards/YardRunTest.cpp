// A scripted run through the hazard yard west of "Level 0-2"'s corridor, in the real level
// with the player from its template: the player walks in from the start through the yard
// door; a charged shot into the glass floor drops the husk standing on it; one coin tossed
// up the yard and one charged shot through it carry the shot on into both of the yard's
// other husks; the jump pad throws the player over the gap to the far floor.
#include <gtest/gtest.h>
#include "combat/Coin.h"
#include "combat/Glass.h"
#include "hazards/LevelTwoRun.h"

namespace {

using engine::Vector3;
constexpr float kFrame = testing_support::TestWorld::kFrame;

TEST(HazardYardRun, OneCoinSplitsOneShotIntoBothHusksGlassDropsAThirdAndThePadClearsTheGap) {
    hazards_test::LevelTwoRun run;
    ASSERT_TRUE(run.Load());
    ASSERT_EQ(run.husks.size(), 3u) << "two husks for the coin and one on the glass";
    game::EnemyIdentifier* onGlass = nullptr;
    std::vector<game::EnemyIdentifier*> lined;
    for (auto* h : run.husks)
        if (h->transform()->position().z > 20) onGlass = h;
        else lined.push_back(h);
    ASSERT_NE(onGlass, nullptr);

    // In from the start by the stick alone: the door opens as the player comes to it.
    ASSERT_TRUE(run.WalkTo({Vector3(-3, 0, 4), Vector3(-28, 0, 4), Vector3(-32, 0, 17)}))
        << "stopped at (" << run.Feet().x << ", " << run.Feet().z << ")";

    // A charged shot into the glass floor at the third husk's feet.
    game::Revolver* piercer = run.Held();
    ASSERT_NE(piercer, nullptr);
    ASSERT_EQ(piercer->gunVariation, 0);
    const float huskY = onGlass->transform()->position().y;
    run.Aim(Vector3(-31, 0, 23));
    run.pad->SetLeftTrigger(1);
    run.world.StepSeconds(0.9f);
    run.pad->SetLeftTrigger(0);
    run.world.StepSeconds(1.5f);
    bool floorBroken = false;
    for (auto* g : engine::FindObjectsOfType<game::Glass>())
        if (g->gameObject()->CompareTag(game::tag::GlassFloor)) floorBroken = g->broken;
    EXPECT_TRUE(floorBroken);
    EXPECT_LT(onGlass->transform()->position().y, huskY - 3) << "the husk fell through";

    // One coin up the yard from its south end, then the piercer, charged, through the coin.
    run.Place(Vector3(-32, 0, 1));
    run.NextVariation();
    ASSERT_EQ(run.Held()->gunVariation, 1) << "the coin revolver is slot 1's second variation";
    run.cc->rotationY = 0;
    run.cc->rotationX = -20;
    run.pad->SetLeftTrigger(1);
    run.world.Step();
    run.pad->SetLeftTrigger(0);
    auto coins = engine::FindObjectsOfType<game::Coin>();
    ASSERT_EQ(coins.size(), 1u);
    engine::Ref<game::Coin> coin(coins[0]);
    auto follow = [&] {
        if (!coin) return;
        auto* body = coin->GetComponent<engine::Rigidbody>();
        run.Aim(coin->transform()->position() + body->velocity() * kFrame);
    };
    run.gc->SwitchWeapon(1, &run.gc->slot1, false);
    piercer = run.Held();
    ASSERT_EQ(piercer->gunVariation, 0);
    ASSERT_TRUE(run.world.StepUntil([&] { return piercer->gunReady; }, 90)) << "drawn";
    run.pad->SetLeftTrigger(1);
    ASSERT_TRUE(run.world.StepUntil([&] { follow(); return piercer->pierceShotCharge >= 100; }, 90));
    run.pad->SetLeftTrigger(0);  // let go at full charge: the charged shot leaves
    run.world.StepUntil([&] { follow(); return !coin || coin->shot; }, 3);
    ASSERT_TRUE(coin && coin->shot) << "the shot met its coin at (" << (coin ? coin->transform()->position().x : 0)
                                    << ", " << (coin ? coin->transform()->position().y : 0) << ", "
                                    << (coin ? coin->transform()->position().z : 0) << ")";
    const Vector3 at = coin->transform()->position();
    std::vector<float> before;
    for (auto* h : lined) before.push_back(h->health);
    run.world.StepSeconds(0.5f);  // the ricochet and the copy's walk
    for (size_t i = 0; i < lined.size(); ++i)
        EXPECT_TRUE(lined[i]->dead || lined[i]->health < before[i])
            << "husk " << i << " took the shot on from the coin at (" << at.x << ", " << at.y << ", " << at.z << ")";

    // Over the gap: run onto the pad and keep running.
    run.Place(Vector3(-32, 0, 28.5f));
    run.Aim(run.player->transform()->position() + Vector3(0, 0, 10));
    run.pad->SetLeftStick({0, 1});
    bool launched = false;
    for (int f = 0; f < 360; ++f) {
        run.world.Step();
        if (run.nm->rb->velocity().y > 10) launched = true;
    }
    run.pad->SetLeftStick({0, 0});
    run.world.StepSeconds(1);
    EXPECT_TRUE(launched);
    const Vector3 end = run.player->transform()->position();
    EXPECT_GT(end.z, 56) << "on the far floor";
    EXPECT_GT(end.y, 0.5f);
    EXPECT_GT(run.nm->hp, 0);
}

}  // namespace
