// The throwing husk: where it flees, when it may attack, and what an interrupted throw
// leaves behind.
#include <gtest/gtest.h>
#include "Arena.h"
#include "engine/core/Random.h"

using engine::Vector3;

namespace {
struct Ranged {
    engine::GameObject* husk;
    game::ZombieProjectiles* brain;
    game::EnemyIdentifier* eid;
};

// The setup runs before the first frame, so the brain already has its flags when it starts. Five
// frames then let it settle.
Ranged SpawnRanged(Arena& arena, Vector3 at, void (*setup)(game::ZombieProjectiles&) = nullptr) {
    engine::GameObject* husk = arena.Spawn("enemies/ZombieProjectiles", at);
    auto* brain = husk->GetComponent<game::ZombieProjectiles>();
    if (setup) setup(*brain);
    arena.w.Step(5);
    return {husk, brain, husk->GetComponent<game::EnemyIdentifier>()};
}
}  // namespace

TEST(RangedHusk, AnAfraidHuskFleesTenUnitsStraightAwayFromACloseTarget) {
    testing_support::TestWorld w;
    Arena arena(w);
    // Kept far away until the husk has settled. The player moves close just before SlowUpdate is
    // called by hand, so the result doesn't depend on when that would run by itself.
    arena.PlacePlayer(Vector3(0, 0, 40));
    Ranged r = SpawnRanged(arena, Vector3(0, 0, 0), [](game::ZombieProjectiles& b) { b.afraid = true; });
    arena.PlacePlayer(Vector3(3, 0, 4));
    const Vector3 here = r.husk->transform()->position();
    r.brain->SlowUpdate();
    // The player at (3, 0, 4) is 5 away, so the direction is (0.6, 0, 0.8) and the flee point lies
    // near (-6, 0, -8).
    const Vector3 expected = here - Vector3(0.6f, 0, 0.8f) * 10;
    EXPECT_NEAR(r.brain->targetPosition.x, expected.x, 0.3f);
    EXPECT_NEAR(r.brain->targetPosition.z, expected.z, 0.3f);
    EXPECT_FALSE(r.brain->swinging);
}

TEST(RangedHusk, AFleePointOffTheMeshFallsBackToItsNearestEdge) {
    testing_support::TestWorld w;
    Arena arena(w);
    Ranged r = SpawnRanged(arena, Vector3(0, 0, -36), [](game::ZombieProjectiles& b) { b.afraid = true; });
    arena.PlacePlayer(Vector3(0, 0, -31));
    r.brain->SlowUpdate();
    // Straight back would be z = -46, beyond the floor's edge at -40.
    EXPECT_GT(r.brain->targetPosition.z, -40.5f);
    // Still behind the husk at -36, so the point at the edge leads away from the player even
    // though it is less than 10 units off.
    EXPECT_LT(r.brain->targetPosition.z, -38);
}

TEST(RangedHusk, AChaserAttacksFromAfarOnlyWhenItsCooldownIsExactlySpent) {
    testing_support::TestWorld w;
    Arena arena(w);
    arena.PlacePlayer(Vector3(0, 0, 5));
    Ranged r = SpawnRanged(arena, Vector3(0, 0, 0), [](game::ZombieProjectiles& b) { b.chaser = true; });
    ASSERT_TRUE(r.brain->playerSpotted);
    // Even a hundredth left over refuses the attack. The player stays in plain sight, so the
    // cooldown is the only thing that changes between the two calls.
    r.brain->coolDown = 0.01f;
    r.brain->SlowUpdate();
    EXPECT_FALSE(r.brain->swinging);
    r.brain->coolDown = 0;
    r.brain->SlowUpdate();
    EXPECT_TRUE(r.brain->swinging);
}

TEST(RangedHusk, AStationaryHuskAttacksASpottedTargetAtAnyDistanceAndNeverWalks) {
    testing_support::TestWorld w;
    Arena arena(w);
    arena.PlacePlayer(Vector3(0, 0, 38));
    Ranged r = SpawnRanged(arena, Vector3(0, 0, -38), [](game::ZombieProjectiles& b) { b.stationary = true; });
    bool swung = false;
    // The assignment inside the condition remembers a swing and ends the wait at once. The two
    // stand 76 units apart.
    w.StepUntil([&] { return swung = swung || r.brain->swinging; }, 300);
    EXPECT_TRUE(swung);
    const Vector3 start = r.husk->transform()->position();
    w.StepSeconds(3);
    EXPECT_LT(engine::Vector3::Distance(r.husk->transform()->position(), start), 0.3f);
}

TEST(RangedHusk, CancellingAThrowDropsTheHeldProjectileRestoresTheAimPointAndLetsTheHuskWalk) {
    testing_support::TestWorld w;
    Arena arena(w);
    Ranged r = SpawnRanged(arena, Vector3(0, 0, 0));
    // Kept from before the throw, because the held projectile takes its place as the weak point
    // until it is released or dropped.
    engine::Ref<engine::GameObject> original = r.eid->weakPoint;
    r.brain->Swing();
    // Called by hand right after Swing, so the cancel comes while the projectile is still in the
    // hand.
    r.brain->SpawnProjectile();
    engine::Ref<engine::GameObject> held = r.eid->weakPoint;
    ASSERT_TRUE(held);
    EXPECT_NE(held.get(), original.get());
    r.brain->CancelAttack();
    // Lets the destruction of the projectile finish before its Ref is read.
    w.Step();
    EXPECT_FALSE(held);
    EXPECT_EQ(r.eid->weakPoint.get(), original.get());
    EXPECT_FALSE(r.brain->swinging);
    EXPECT_EQ(r.brain->coolDown, 0);
    EXPECT_FALSE(r.husk->GetComponent<engine::NavMeshAgent>()->isStopped) << "the throw no longer holds the husk";
}

TEST(RangedHusk, AboveStandardAWanderersNextCooldownCanBeNegative) {
    testing_support::TestWorld w;
    Arena arena(w, 3);
    Ranged r = SpawnRanged(arena, Vector3(0, 0, 0), [](game::ZombieProjectiles& b) { b.wanderer = true; });
    // Start values outside the allowed range of -1 to 1, so the first draw replaces both.
    float lowest = 99, highest = -99;
    // SwingEnd picks a new cooldown on each call. Forty draws make it all but certain that one
    // falls below 0 if they are spread evenly over the range.
    for (int i = 0; i < 40; ++i) {
        r.brain->SwingEnd();
        lowest = std::min(lowest, r.brain->coolDown);
        highest = std::max(highest, r.brain->coolDown);
    }
    EXPECT_LT(lowest, 0);
    EXPECT_GE(lowest, -1);
    EXPECT_LE(highest, 1);
}
