// The biting husk: it chases on the mesh, bites within reach with its parry window open
// before the lunge, and waits out a cooldown that runs at 1/2.5 of game time.
#include <gtest/gtest.h>
#include "Arena.h"
#include "enemies/SwingCheck2.h"
#include "engine/core/Log.h"

using engine::Vector3;

TEST(MeleeHusk, CooldownLastsTwoAndAHalfTimesItsValue) {
    struct Case {
        // Cooldown runs down at 1/2.5 of game time, so 1.25 seconds is a value of 0.5 and 0.625
        // seconds is 0.25.
        int difficulty;
        float seconds;
    } cases[] = {{2, 1.25f}, {3, 0.625f}};
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        Arena arena(w, c.difficulty);
        // Far out of reach, so no second bite restarts the cooldown while it is being timed.
        arena.PlacePlayer(Vector3(0, 0, 35));
        engine::GameObject* husk = arena.Spawn("enemies/Zombie", Vector3(0, 0, 0));
        ASSERT_NE(husk, nullptr);
        w.Step(5);
        auto* melee = husk->GetComponent<game::ZombieMelee>();
        melee->Swing();
        int frames = 0;
        // Compares with exactly 0, so the countdown has to stop at 0 and not step past it. The
        // frame limit keeps a countdown that misses it from looping forever.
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
            // Both flags are latched frame by frame, because the window may have closed again by
            // the time the bite lands.
            parryWindowOpened = parryWindowOpened || zombie->attacking;
            bitten = bitten || bite->playerBeenHit;
            return bitten;
        },
        600);
    EXPECT_TRUE(parryWindowOpened);
    EXPECT_TRUE(bitten);
    EXPECT_TRUE(log.Contains("Hit Player!!!"));
    // The same bite deals 30 to the player and 10 to other enemies.
    EXPECT_EQ(bite->damage, 30);
    EXPECT_EQ(bite->enemyDamage, 10);
    EXPECT_GT(melee->coolDown, 0);
}

// A bite cut short by a knock-back along the ground or a throw into the air: once back on
// its feet the husk chases a target that has moved away.
TEST(MeleeHusk, AHuskHitInMidBiteChasesAgainOnceBackOnItsFeet) {
    struct Case {
        const char* name;
        Vector3 force;
    } cases[] = {{"knocked back", Vector3(0, 0, -20000)}, {"thrown up", Vector3(0, 30000, -10000)}};
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        Arena arena(w);
        // Close enough for the husk to start biting at once. Later the player moves to 30, so
        // standing still or turning on the spot is not enough.
        arena.PlacePlayer(Vector3(0, 0, 2));
        engine::GameObject* husk = arena.Spawn("enemies/Zombie", Vector3(0, 0, 0));
        ASSERT_NE(husk, nullptr);
        auto* zombie = husk->GetComponent<game::Zombie>();
        auto* melee = husk->GetComponent<game::ZombieMelee>();
        auto* eid = husk->GetComponent<game::EnemyIdentifier>();
        // High enough that the hit can't kill, since a corpse would fail the chase for the wrong
        // reason.
        zombie->health = 1000;
        // Waits until the bite is tracking its target, so that the hit really lands in the middle
        // of one.
        ASSERT_TRUE(w.StepUntil([&] { return melee->track; }, 120)) << c.name;
        eid->hitter = "revolver";
        eid->DeliverDamage(zombie->chest.get(), c.force, Vector3::zero(), 0.1f, false, 0);
        arena.PlacePlayer(Vector3(0, 0, 30));
        w.StepSeconds(4);
        EXPECT_FALSE(zombie->knockedBack) << c.name;
        // Both pushes point towards negative z, so the throw can't carry the husk past 10. Only a
        // chase that starts again within the 4 seconds gets it there.
        EXPECT_GT(husk->transform()->position().z, 10) << c.name << ": the husk stood where it was hit";
    }
}
