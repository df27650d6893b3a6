// The stalker, the rodent and the laughing skull: patrol and chase, the sight ray, the touch that
// kills and the hit that sends it away; the rodent's homing bursts and its death objects.
#include <gtest/gtest.h>
#include "bosses/Wicked.h"
#include "combat/Projectile.h"
#include "enemies/Arena.h"
#include "enemies/CancerousRodent.h"
#include "enemies/LaughingSkull.h"
#include "enemies/Machine.h"
#include "enemies/Statue.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/scene/World.h"
#include "player/NewMovement.h"
#include "engine/physics/Collision.h"

using engine::Vector3;

namespace {

struct Stalker {
    engine::GameObject* go;
    game::Wicked* body;
};

// A stalker at `at` with patrol points at the given places.
Stalker SpawnStalker(Arena& arena, Vector3 at, std::initializer_list<Vector3> points) {
    // The patrol points are added before the first step, so the stalker has them from its first
    // update. After the two steps it has already looked for the player, and the tests read its
    // sight and chase clock straight away.
    engine::GameObject* go = arena.Spawn("enemies/Wicked", at);
    auto* body = go->GetComponent<game::Wicked>();
    for (Vector3 p : points) body->patrolPoints.emplace_back(arena.w.Make("Patrol Point", p)->transform());
    arena.w.Step(2);
    return {go, body};
}

// The position is the middle of the box and the size its full extent: at height 3 and 6 tall it
// reaches from 0 to 6, well above the stalker's eyes.
engine::GameObject* Wall(testing_support::TestWorld& w, Vector3 at, Vector3 size) {
    engine::GameObject* wall = w.Make("Wall", at);
    wall->SetLayer(8);
    wall->AddComponent<engine::BoxCollider>()->SetSize(size);
    return wall;
}

}  // namespace

TEST(Wicked, OnSightItChasesAndKeepsOnFiveSecondsAfterLosingThePlayerThenPatrols) {
    testing_support::TestWorld w;
    Arena arena(w);
    arena.PlacePlayer(Vector3(0, 0, 10));
    Stalker s = SpawnStalker(arena, Vector3(0, 0, 0), {Vector3(-30, 0, -30)});
    EXPECT_TRUE(s.body->lineOfSight);
    EXPECT_FLOAT_EQ(s.body->playerSpotTime, 5);
    EXPECT_TRUE(s.go->GetComponent<engine::AudioSource>()->isPlaying()) << "the chase sound starts on sight";
    w.Step();
    auto* agent = s.go->GetComponent<engine::NavMeshAgent>();
    EXPECT_FLOAT_EQ(agent->speed, 22);
    // It keeps its goals but stays put, so it never walks round the wall below.
    agent->isStopped = true;

    // Behind a wall it still hunts for five seconds, at the chase speed.
    arena.PlacePlayer(Vector3(0, 0, 30));
    Wall(w, Vector3(0, 3, 20), Vector3(80, 6, 1));
    w.Step(2);
    EXPECT_FALSE(s.body->lineOfSight);
    // The goal still follows the player's present place, not the spot where he was last seen: he
    // moved from 10 to 30 as the wall went up.
    EXPECT_EQ(agent->destination().z, arena.player->transform()->position().z);
    // With the two steps above this makes about 4.53 s out of sight, so the chase is still on.
    // Another 0.6 s passes the five, and the clock stops at exactly 0.
    w.StepSeconds(4.5f);
    EXPECT_GT(s.body->playerSpotTime, 0);
    EXPECT_FLOAT_EQ(agent->speed, 22);
    w.StepSeconds(0.6f);
    EXPECT_EQ(s.body->playerSpotTime, 0);
    // One more step after the clock has run out, for the stalker to take up its patrol speed and
    // goal.
    w.Step();
    EXPECT_FLOAT_EQ(agent->speed, 8);
    EXPECT_LT(Vector3::Distance(agent->destination(), Vector3(-30, 0, -30)), 1) << "back on its patrol";
}

TEST(Wicked, ItsSightRayEndsAtThePlayerNotAboveHim) {
    testing_support::TestWorld w;
    Arena arena(w);
    arena.PlacePlayer(Vector3(0, 0, 20));
    // A low wall that hides the player's body from its eyes (2 up) but not a point 4 above him.
    Wall(w, Vector3(0, 1, 10), Vector3(80, 2.9f, 1));
    Stalker s = SpawnStalker(arena, Vector3(0, 0, 0), {Vector3(-30, 0, -30)});
    // The wall's top is at 1 + 1.45 = 2.45. A ray from 2 up down to the player's place at 0 is at
    // height 1 halfway, where the wall stands, and is blocked. One aimed 4 above him would pass
    // there at 3 and wrongly see him.
    EXPECT_FALSE(s.body->SeesPlayer());
    EXPECT_FALSE(s.body->lineOfSight);
    arena.PlacePlayer(Vector3(0, 3, 20));  // on a box: now above the wall's line
    // With the player at 3 the ray passes the wall at about 2.5, just over its top. No step comes
    // between the move and the call, so SeesPlayer has to look anew and can't lean on lineOfSight
    // from the last update.
    EXPECT_TRUE(s.body->SeesPlayer());
}

TEST(Wicked, AHitSendsItToThePatrolPointFarthestFromThePlayerAndEndsTheChase) {
    struct Row {
        std::vector<Vector3> points;
        Vector3 expected;
    };
    // The player stands at z 20. In the first row the side points are about 36 from him and the
    // last one 50, so the last wins. In the third row both are 20 away and the first is kept, so a
    // later point must be strictly farther to replace it.
    const Row rows[] = {
        {{Vector3(-30, 0, 0), Vector3(30, 0, 0), Vector3(0, 0, -30)}, Vector3(0, 0, -30)},
        {{Vector3(5, 0, 0)}, Vector3(5, 0, 0)},  // one point: every hit ends there
        // Two at the same distance: the earlier in the list.
        {{Vector3(-20, 0, 20), Vector3(20, 0, 20)}, Vector3(-20, 0, 20)},
    };
    for (const Row& row : rows) {
        testing_support::TestWorld w;
        Arena arena(w);
        arena.PlacePlayer(Vector3(0, 0, 20));
        // Spawned without points, so that it meets the player and starts the chase where it
        // stands. The points come after that, and the hit is then what moves it.
        Stalker s = SpawnStalker(arena, Vector3(0, 0, 10), {});
        for (Vector3 p : row.points) s.body->patrolPoints.emplace_back(w.Make("Patrol Point", p)->transform());
        ASSERT_GT(s.body->playerSpotTime, 0);
        // Through the damage hub, as a revolver shot would.
        auto* eid = s.go->GetComponent<game::EnemyIdentifier>();
        eid->hitter = "revolver";
        eid->DeliverDamage(s.go, Vector3::zero(), s.go->transform()->position(), 5, false);
        // The 5 damage leave its health at 999: a hit drives it off but doesn't wear it down.
        EXPECT_EQ(eid->health, 999);
        EXPECT_EQ(s.body->playerSpotTime, 0);
        EXPECT_FALSE(s.go->GetComponent<engine::AudioSource>()->isPlaying());
        EXPECT_LT(Vector3::Distance(s.go->GetComponent<engine::NavMeshAgent>()->nextPosition(), row.expected), 0.6f);
    }
}

TEST(Wicked, WithNoPatrolPointsItStandsAndAHitLeavesItInPlace) {
    testing_support::TestWorld w;
    Arena arena(w);
    arena.PlacePlayer(Vector3(0, 0, 30));
    // Hides the player, since on sight the stalker would run at him and the test of standing still
    // would mean nothing.
    Wall(w, Vector3(0, 3, 20), Vector3(80, 6, 1));
    Stalker s = SpawnStalker(arena, Vector3(4, 0, 0), {});
    // Drops the height, so that settling on the ground doesn't count as moving.
    auto flat = [](Vector3 v) { return Vector3(v.x, 0, v.z); };
    w.StepSeconds(1);
    EXPECT_LT(Vector3::Distance(flat(s.go->transform()->position()), Vector3(4, 0, 0)), 0.1f);
    // With an empty list there is no farthest point to choose, and the hit must cope with that and
    // leave the stalker where it is.
    s.body->GetHit();
    w.Step(5);
    EXPECT_LT(Vector3::Distance(flat(s.go->transform()->position()), Vector3(4, 0, 0)), 0.1f);
}

TEST(Wicked, TouchingItKillsThePlayerAndSendsItAwayWhileShootingOnlySendsItAway) {
    testing_support::TestWorld w;
    Arena arena(w);
    arena.PlacePlayer(Vector3(0, 0, 3));
    auto* nm = arena.player->AddComponent<game::NewMovement>();
    Stalker s = SpawnStalker(arena, Vector3(0, 0, 0), {Vector3(0, 0, -30), Vector3(0, 0, 30)});

    // From the player at z 3 the points are 33 and 27 away, so the one at -30 is the farthest and
    // each hit in this test ends there.
    s.body->GetHit();  // a shot
    EXPECT_EQ(nm->hp, 100);
    EXPECT_LT(s.go->GetComponent<engine::NavMeshAgent>()->nextPosition().z, -29);

    // Brought back beside the player before each touch. Without this it would still be at -30 and
    // the check on its place would pass even if the touch did nothing.
    s.go->GetComponent<engine::NavMeshAgent>()->Warp(Vector3(0, 0, 2));
    // The contact is made by hand and passed straight to the handler, so the result doesn't hang
    // on the physics bringing the two bodies together.
    engine::Collision touch;
    touch.gameObject = arena.player;
    touch.transform = arena.player->transform();
    s.body->OnCollisionEnter(touch);
    EXPECT_LE(nm->hp, 0);
    EXPECT_LT(s.go->GetComponent<engine::NavMeshAgent>()->nextPosition().z, -29);

    // Anything else it bumps into only sends it away.
    s.go->GetComponent<engine::NavMeshAgent>()->Warp(Vector3(0, 0, 2));
    engine::Collision crate;
    crate.gameObject = w.Make("Crate");
    s.body->OnCollisionEnter(crate);
    EXPECT_LT(s.go->GetComponent<engine::NavMeshAgent>()->nextPosition().z, -29);
}

namespace {
struct Rodent {
    engine::GameObject* go;
    game::CancerousRodent* brain;
};

// Steps just once, so hardly any of the wait before the first burst is gone when a test starts its
// own count.
Rodent SpawnRodent(Arena& arena, const char* name, Vector3 at) {
    engine::GameObject* go = arena.Spawn(name, at);
    arena.w.Step();
    return {go, go->GetComponent<game::CancerousRodent>()};
}

// Finds the projectiles alive at this moment. One that has already hit something and gone isn't
// counted, so the tests look soon after the shots.
std::vector<game::Projectile*> Shots() { return engine::FindObjectsOfType<game::Projectile>(); }
}  // namespace

TEST(CancerousRodent, TheArmedKindFiresHomingBurstsOfItsAmountEveryThreeSeconds) {
    testing_support::TestWorld w;
    Arena arena(w);
    arena.PlacePlayer(Vector3(0, 0, 20));
    Rodent r = SpawnRodent(arena, "enemies/CancerousRodent", Vector3(0, 0.1f, 0));
    ASSERT_NE(r.brain, nullptr);
    // Read from the spawned rodent, so the test follows whatever amount it is set to. It must be
    // above 1, or a burst would look the same as a single shot.
    const int amount = r.brain->projectileAmount;
    ASSERT_GT(amount, 1);
    w.StepSeconds(1.9f);
    EXPECT_TRUE(Shots().empty()) << "the first burst waits 2 s";
    w.StepSeconds(0.15f);
    EXPECT_EQ(Shots().size(), 1u);
    w.StepSeconds(0.1f * static_cast<float>(amount));
    const auto burst = Shots();
    ASSERT_EQ(burst.size(), static_cast<size_t>(amount));
    for (auto* shot : burst) EXPECT_EQ(shot->target.get(), arena.player->transform());
    // The 3 s count from the burst's first shot, not its last. With an amount of 5, for example,
    // the burst would take about 0.5 s and leave 2.5 on the clock.
    EXPECT_NEAR(r.brain->coolDown, 3 - 0.1f * static_cast<float>(amount), 0.1f);
    w.StepSeconds(2.5f);
    EXPECT_LT(r.brain->coolDown, 0.3f);
    w.StepSeconds(0.3f);
    EXPECT_GT(r.brain->coolDown, 2.5f) << "the next burst 3 s after the last began";
}

TEST(CancerousRodent, WithoutSightItHoldsItsBurstAndFiresTheMomentItSees) {
    testing_support::TestWorld w;
    Arena arena(w);
    arena.PlacePlayer(Vector3(0, 0, 20));
    engine::GameObject* wall = Wall(w, Vector3(0, 3, 10), Vector3(80, 6, 1));
    Rodent r = SpawnRodent(arena, "enemies/CancerousRodent", Vector3(0, 0.1f, 0));
    w.StepSeconds(4);
    EXPECT_TRUE(Shots().empty());
    // The clock waits at exactly 0 while the view is blocked, so the burst stays due and needs
    // just two steps once the wall is gone.
    EXPECT_EQ(r.brain->coolDown, 0);
    engine::Destroy(wall);
    w.Step(2);
    EXPECT_EQ(Shots().size(), 1u);
}

TEST(CancerousRodent, ItCreepsTowardThePlayer) {
    testing_support::TestWorld w;
    Arena arena(w);
    arena.PlacePlayer(Vector3(20, 0, 0));
    Rodent r = SpawnRodent(arena, "enemies/CancerousRodentHarmless", Vector3(0, 0.1f, 0));
    w.StepSeconds(2);
    // At least 1.5 units in 2 s along x, with hardly any drift along z: it is slow but heads
    // straight for the player.
    EXPECT_GT(r.go->transform()->position().x, 1.5f);
    EXPECT_NEAR(r.go->transform()->position().z, 0, 0.2f);
}

TEST(CancerousRodent, EachKindLightsItsDeathObjectsWhenItsBodyDies) {
    for (bool harmless : {true, false}) {
        testing_support::TestWorld w;
        Arena arena(w);
        arena.PlacePlayer(Vector3(0, 0, 20));
        Rodent r = SpawnRodent(arena, harmless ? "enemies/CancerousRodentHarmless" : "enemies/CancerousRodent",
                               Vector3(0, 0.1f, 0));
        engine::GameObject* omen = w.Make("Omen");
        omen->SetActive(false);
        r.brain->activateOnDeath.emplace_back(omen);
        // The two kinds have different bodies, a Machine for the harmless one and a Statue for the
        // armed one, so each is killed through its own component.
        if (harmless) r.go->GetComponent<game::Machine>()->health = 0;
        else r.go->GetComponent<game::Statue>()->health = 0;
        w.Step(2);
        if (harmless) {
            EXPECT_TRUE(omen->activeSelf());
            EXPECT_EQ(r.go->GetComponent<game::CancerousRodent>(), nullptr) << "the brain removes itself";
            EXPECT_EQ(r.go->GetComponentInChildren<engine::Light>(true), nullptr);
        } else {
            EXPECT_FALSE(omen->activeSelf()) << "the armed kind waits for its body to put it away";
            // A living one would have fired by now, since the first burst comes after 2 s and the
            // player is in plain view.
            w.StepSeconds(3);
            EXPECT_TRUE(Shots().empty()) << "a dead rodent never fires";
            // Switching the object off is how the test puts the body away. That, and not the death
            // itself, lights the armed kind's objects.
            r.go->SetActive(false);
            EXPECT_TRUE(omen->activeSelf());
        }
    }
}

TEST(LaughingSkull, ItLaughsWhenAsked) {
    testing_support::TestWorld w;
    engine::GameObject* skull = Arena(w).Spawn("enemies/LaughingSkull", Vector3(0, 1, 0));
    auto* aud = skull->GetComponent<engine::AudioSource>();
    ASSERT_NE(aud, nullptr);
    skull->GetComponent<game::LaughingSkull>()->PlayAudio();
    EXPECT_TRUE(aud->isPlaying());
    // Silenced first, so that any sound heard in the next nine seconds must have been started by
    // the clip.
    aud->Stop();
    // Its own clip asks too, by name.
    EXPECT_TRUE(w.StepUntil([&] { return aud->isPlaying(); }, 60 * 9));
}
