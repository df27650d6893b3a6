// The biting husk: it chases on the mesh, bites within reach with its parry window open
// before the lunge, and waits out a cooldown that runs at 1/2.5 of game time.
#include <gtest/gtest.h>
#include "Arena.h"
#include "enemies/SwingCheck2.h"
#include "engine/core/Log.h"

using engine::Vector3;

TEST(MeleeHusk, CooldownLastsTwoAndAHalfTimesItsValue) {
    struct Case {
        int difficulty;
        float seconds;
    } cases[] = {{2, 1.25f}, {3, 0.625f}};
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        Arena arena(w, c.difficulty);
        arena.PlacePlayer(Vector3(0, 0, 35));
        engine::GameObject* husk = arena.Spawn("enemies/Zombie", Vector3(0, 0, 0));
        ASSERT_NE(husk, nullptr);
        w.Step(5);
        auto* melee = husk->GetComponent<game::ZombieMelee>();
        melee->Swing();
        int frames = 0;
        while (melee->coolDown != 0 && frames < 600) {
            w.Step();
            ++frames;
        }
        EXPECT_NEAR(frames * testing_support::TestWorld::kFrame, c.seconds, 2 * testing_support::TestWorld::kFrame)
            << "difficulty " << c.difficulty;
    }
}

TEST(MeleeHusk, ChasesThePlayerOnTheMeshAndBitesWithinReach) {
    testing_support::TestWorld w;
    Arena arena(w);
    arena.PlacePlayer(Vector3(0, 0, 12));
    engine::GameObject* husk = arena.Spawn("enemies/Zombie", Vector3(0, 0, 0));
    ASSERT_NE(husk, nullptr);
    auto* zombie = husk->GetComponent<game::Zombie>();
    auto* melee = husk->GetComponent<game::ZombieMelee>();
    auto* bite = husk->GetComponentInChildren<game::SwingCheck2>(true);
    ASSERT_NE(bite, nullptr);

    w.StepSeconds(0.5f);
    EXPECT_TRUE(zombie->grounded);
    EXPECT_GT(husk->transform()->position().z, 0.5f);

    engine::LogCapture log;
    bool parryWindowOpened = false, bitten = false;
    w.StepUntil(
        [&] {
            parryWindowOpened = parryWindowOpened || zombie->attacking;
            bitten = bitten || bite->playerBeenHit;
            return bitten;
        },
        600);
    EXPECT_TRUE(parryWindowOpened);
    EXPECT_TRUE(bitten);
    EXPECT_TRUE(log.Contains("Hit Player!!!"));
    EXPECT_EQ(bite->damage, 30);
    EXPECT_EQ(bite->enemyDamage, 10);
    EXPECT_GT(melee->coolDown, 0);
}

// A bite cut short: held off its feet by a stream of hits until the bite's own end has
// passed, or thrown into the air. Once back on the mesh the husk chases a target that has
// moved away.
TEST(MeleeHusk, AHuskHitInMidBiteChasesAgainOnceBackOnItsFeet) {
    struct Case {
        const char* name;
        int hits;  // one per frame, alternating in direction along z
        Vector3 force;
    } cases[] = {{"held by a stream of hits", 75, Vector3(0, 0, 3000)}, {"thrown up", 1, Vector3(0, 8000, 0)}};
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        Arena arena(w);
        arena.PlacePlayer(Vector3(0, 0, 35));
        engine::GameObject* husk = arena.Spawn("enemies/Zombie", Vector3(0, 0, 0));
        ASSERT_NE(husk, nullptr);
        auto* zombie = husk->GetComponent<game::Zombie>();
        auto* melee = husk->GetComponent<game::ZombieMelee>();
        auto* eid = husk->GetComponent<game::EnemyIdentifier>();
        zombie->health = 1000;
        w.Step(10);
        ASSERT_TRUE(zombie->grounded) << c.name;
        arena.PlacePlayer(husk->transform()->position() + Vector3(0, 0, 2));
        ASSERT_TRUE(w.StepUntil([&] { return melee->track; }, 120)) << c.name;
        arena.PlacePlayer(Vector3(0, 0, 30));
        bool offItsFeet = false;
        eid->hitter = "revolver";
        for (int i = 0; i < c.hits; ++i) {
            eid->DeliverDamage(zombie->chest.get(), i % 2 ? -c.force : c.force, Vector3::zero(), 0.01f, false, 0);
            w.Step();
            offItsFeet = offItsFeet || zombie->falling || zombie->knockedBack;
        }
        EXPECT_TRUE(offItsFeet) << c.name;
        w.StepSeconds(5);
        EXPECT_FALSE(zombie->knockedBack) << c.name;
        EXPECT_FALSE(zombie->falling) << c.name;
        EXPECT_GT(husk->transform()->position().z, 10) << c.name << ": the husk stood where it was hit";
    }
}
