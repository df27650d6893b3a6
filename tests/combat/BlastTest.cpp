// Explosions and shockwaves: the player and each enemy hurt once, pushes by distance, fire,
// damage lowered halfway, the ring's growth and launch, and a time bomb's teardown.
#include <gtest/gtest.h>
#include "CombatRig.h"
#include "combat/Explosion.h"
#include "combat/Flammable.h"
#include "combat/PhysicalShockwave.h"
#include "combat/TimeBomb.h"
#include "enemies/Zombie.h"
#include "engine/data/SceneManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

using engine::Vector3;

TEST(Explosion, ItHurtsAndLaunchesThePlayerOnceAndEachEnemyOnce) {
    CombatRig rig;
    engine::GameObject* husk = rig.StandingHusk(Vector3(2, 0, 2));
    husk->GetComponent<game::Zombie>()->health = 100;
    rig.w.Step(2);
    // The blast sits midway between the player at the origin and the husk at (2, 0, 2), so both
    // are well within reach of the same explosion.
    engine::GameObject* fx = rig.Spawn("combat/Explosion", Vector3(1, 0.5f, 1));
    auto* e = fx->GetComponent<game::Explosion>();
    // The flag is set and the husk made flammable before the next step, so both are in place when
    // the blast first touches anything.
    e->ignite = true;
    auto* fire = husk->AddComponent<game::Flammable>();
    engine::Ref<engine::GameObject> alive(fx);
    // The whole life of the blast is run through, so a second hit from continued contact as it
    // grows would show in the numbers. The plain pointers to it are not used after this.
    rig.w.StepUntil([&] { return !alive; }, 200);
    EXPECT_EQ(rig.body->hp, 100 - 35) << "one hit on the player, before half size";
    EXPECT_GT(rig.body->rb->velocity().y, 1) << "launched";
    const float lost = 100 - husk->GetComponent<game::Zombie>()->health;
    EXPECT_GT(lost, 0);
    // The ceiling is 8.75 of the husk's 100 health, and the large health keeps it alive so that
    // the loss can be measured.
    EXPECT_LE(lost, 3.5f * 2.5f) << "one hit for the whole body, however many limbs it touched";
    EXPECT_TRUE(fire->burning);
}

TEST(Explosion, ItsDamageDropsByAThirdOnceItPassesHalfItsSize) {
    CombatRig rig(false);
    engine::GameObject* fx = rig.Spawn("combat/Explosion", Vector3(0, 20, 0));
    auto* e = fx->GetComponent<game::Explosion>();
    e->damage = 25;
    rig.w.StepUntil([&] { return e->halved; }, 200);
    // Two thirds of 25 is 16.67, so the expected 17 also pins down how the fraction is settled;
    // simply cutting it off would give 16.
    EXPECT_EQ(e->damage, 17);
    rig.w.StepUntil([&] { return e->harmless; }, 200);
    EXPECT_TRUE(e->fading);
}

TEST(Explosion, ThePushFallsWithDistanceAndNeverTurnsIntoAPull) {
    struct Case {
        // The sideways push is (5 - distance) * 7500: 30000 at 1, 7500 at 4 and nothing at 5. At 9
        // the formula alone would give -30000, a pull, so it is held at zero. The upward part
        // stays 18750 at each distance.
        float distance, sideways;
    } cases[] = {{1, 4 * 7500}, {4, 7500}, {5, 0}, {9, 0}};
    for (const Case& c : cases) {
        const Vector3 push = game::ExplosionPush(Vector3(c.distance, 0, 0));
        EXPECT_FLOAT_EQ(push.x, c.sideways) << c.distance;
        EXPECT_FLOAT_EQ(push.y, 18750) << c.distance;
    }
}

TEST(Shockwave, TheSlamRingWidensLaunchesNearbyHusksAndSparesThePlayer) {
    CombatRig rig;
    engine::GameObject* husk = rig.StandingHusk(Vector3(3, 0, 0));
    rig.w.Step(2);
    engine::GameObject* ring = rig.Spawn("combat/SlamShockwave", Vector3(0, 0, 0));
    auto* wave = ring->GetComponent<game::PhysicalShockwave>();
    wave->force = 50000;
    engine::Ref<engine::GameObject> alive(ring);
    float highest = 0;
    for (int i = 0; i < 90 && alive; ++i) {
        rig.w.Step();
        // The ring can destroy itself during the step just run, so it is checked again before its
        // scale is read.
        if (alive) {
            EXPECT_GE(ring->transform()->localScale().x, 1) << "it only widens";
        }
        // The peak is kept because the husk may be back on the floor by the time the ring is gone.
        highest = std::max(highest, husk->transform()->position().y);
    }
    EXPECT_FALSE(alive) << "gone past its largest size";
    EXPECT_GT(highest, 0.5f) << "the husk went up";
    EXPECT_EQ(rig.body->hp, 100);
}

TEST(TimeBomb, ItExplodesWhenKilledInPlayButNotWhenSetNotToOrWhenItsSceneIsTornDown) {
    struct Case {
        const char* name;
        bool dontExplode, teardown;
        size_t blasts;
    } cases[] = {{"destroyed", false, false, 1}, {"told not to", true, false, 0}, {"scene torn down", false, true, 0}};
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        // With noAutoStart the five-second timer stays out of it, so an explosion here can come
        // only from the bomb being destroyed.
        ASSERT_TRUE(w.LoadScene(R"({"format": 1, "objects": [{"name": "Bomb", "components": [{"type": "TimeBomb", "timer": 5, "noAutoStart": true, "explosion": {"template": "combat/Explosion"}}]}]})"));
        w.Step();
        auto* bomb = engine::FindObjectOfType<game::TimeBomb>();
        ASSERT_TRUE(bomb);
        bomb->dontExplode = c.dontExplode;
        // Both branches end the bomb, but loading the next scene takes it away as part of the
        // teardown, and a blast made then would be left over in the new scene.
        if (c.teardown) w.LoadScene(R"({"format": 1, "objects": []})", "Next");
        else engine::Destroy(bomb->gameObject());
        w.Step();
        EXPECT_EQ(engine::FindObjectsOfType<game::Explosion>().size(), c.blasts) << c.name;
    }
}

TEST(TimeBomb, ItsTimerRunsDownToItsOwnExplosion) {
    CombatRig rig(false);
    engine::GameObject* go = rig.w.Make("Bomb", Vector3(0, 30, 0));
    auto* bomb = go->AddComponent<game::TimeBomb>();
    bomb->timer = 0.5f;
    bomb->explosion = CombatRig::Template("combat/Explosion");
    // The wait is a little longer than the 0.5 s timer and short enough that the explosion is
    // still there to be counted.
    rig.w.StepSeconds(0.7f);
    EXPECT_EQ(engine::FindObjectsOfType<game::Explosion>().size(), 1u);
}
