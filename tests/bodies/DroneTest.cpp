// Drones: flight toward and away from the target, dodging and volleys by difficulty, hits,
// the crash dive with its punch-back, and the explosion that ends it.
#include <gtest/gtest.h>
#include <cmath>
#include "Bodies.h"
#include "combat/Bloodsplatter.h"
#include "combat/Explosion.h"
#include "combat/Projectile.h"
#include "combat/Punch.h"
#include "engine/physics/Collision.h"
#include "engine/prefs/Prefs.h"
#include "enemies/Rooms.h"

using engine::Vector3;

namespace {
// The camera the drone takes as its target, with the player's arm under it.
struct View {
    engine::GameObject* cam;
    game::Punch* arm;
};

// Each test calls this before making its drone, so the tagged camera and the arm below it already
// exist when the drone takes its first step.
View MakeView(testing_support::TestWorld& w, Vector3 at = Vector3::zero()) {
    View v{};
    v.cam = w.Make("Camera", at);
    v.cam->SetTag("MainCamera");
    engine::GameObject* arm = w.Make("Arm");
    arm->transform()->SetParent(v.cam->transform(), false);
    v.arm = arm->AddComponent<game::Punch>();
    return v;
}

// The hit names no target object, since a drone has no zones, and lands at the drone's own
// position. DeliverDamage takes no hitter argument, so the hitter must be written to the identity
// first, and it stays there until the next hit.
void Hit(game::Drone* d, const char* hitter, float multiplier, Vector3 force = Vector3::zero()) {
    auto* eid = d->GetComponent<game::EnemyIdentifier>();
    eid->hitter = hitter;
    eid->DeliverDamage(nullptr, force, d->transform()->position(), multiplier, false, 0);
}

// Instances are told from their template by name: a copy of "Shot" is called "Shot(Clone)". Empty
// slots in the object list and objects already marked for destruction are skipped, so only shots
// still in play are counted.
std::vector<game::Projectile*> Shots() {
    std::vector<game::Projectile*> out;
    for (auto& go : engine::Engine::current().objects())
        if (go && go->name() == "Shot(Clone)" && !go->pendingDestroy())
            if (auto* p = go->GetComponent<game::Projectile>()) out.push_back(p);
    return out;
}
}  // namespace

TEST(Drone, HoldsItsDistanceFromItsTarget) {
    struct Case {
        // The drone must cover more than 1 m in half a second either way: from 30 it has to end
        // inside 29, from 3 it has to end beyond 4.
        float start;
        bool closer;
    } cases[] = {{30, true}, {3, false}};
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        engine::Prefs::SetInt("Diff", 0);  // no dodging or firing to disturb the flight
        MakeView(w);
        game::Drone* d = bodies::MakeDrone(w, 10, Vector3(0, 0, c.start));
        // Starting out facing the target keeps a turn from using up part of the half second.
        d->transform()->LookAt(Vector3::zero());
        w.StepSeconds(0.5f);
        // The camera stands at the origin, so the length of the drone's position is its distance
        // from the target.
        const float now = d->transform()->position().magnitude();
        if (c.closer) {
            EXPECT_LT(now, c.start - 1) << "from " << c.start;
        } else {
            EXPECT_GT(now, c.start + 1) << "from " << c.start;
        }
    }
}

TEST(Drone, DodgesAndFiresOnlyFromDifficultyTwo) {
    // The rows sit on both sides of the limit: 1 is the highest difficulty that stays passive and
    // 2 the lowest that acts.
    struct Case {
        int difficulty;
        bool fires;
    } cases[] = {{0, false}, {1, false}, {2, true}, {4, true}};
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        engine::Prefs::SetInt("Diff", c.difficulty);
        MakeView(w);
        game::Drone* d = bodies::MakeDrone(w, 10, Vector3(0, 0, 10));
        engine::GameObject* shot = w.Make("Shot");
        shot->AddComponent<game::Projectile>();
        // The template stays inactive so that it does not fly about as a projectile itself; only
        // its copies should.
        shot->SetActive(false);
        d->projectile = shot;
        const Vector3 before = d->transform()->position();
        // Six seconds must be enough for at least one dodge and one volley, and a shot has to be
        // still in play at the end to be counted.
        w.StepSeconds(6);
        EXPECT_EQ(!Shots().empty(), c.fires) << "difficulty " << c.difficulty;
        // Drone and target both lie on the z axis, so closing in or backing off leaves x alone and
        // a change in x can be read as a dodge.
        const float sideways = std::fabs(d->transform()->position().x - before.x);
        if (c.fires) {
            EXPECT_GT(sideways, 0.5f) << "difficulty " << c.difficulty;
        } else {
            EXPECT_LT(sideways, 0.01f) << "difficulty " << c.difficulty;
        }
    }
}

TEST(Drone, AVolleyIsThreeDroneSafeShotsSpreadAboveDifficultyTwo) {
    // Difficulty 2 is the last one whose shots fly parallel, 3 the first with a spread.
    for (int difficulty : {2, 3}) {
        testing_support::TestWorld w;
        engine::Prefs::SetInt("Diff", difficulty);
        MakeView(w);
        game::Drone* d = bodies::MakeDrone(w, 10, Vector3(0, 0, 10));
        engine::GameObject* shot = w.Make("Shot");
        shot->AddComponent<game::Projectile>();
        shot->SetActive(false);
        d->projectile = shot;
        w.Step();
        // Calling the volley directly avoids waiting for the drone's own timing. The shots are
        // read before another step, so their directions are still those they were made with.
        d->Shoot();
        auto shots = Shots();
        // The test must stop here on a wrong count, because the lines below index shots 0 to 2.
        ASSERT_EQ(shots.size(), 3u);
        for (auto* p : shots) {
            EXPECT_EQ(p->safeEnemyType, game::EnemyType::Drone);
            EXPECT_FLOAT_EQ(p->speed, 35);
            EXPECT_FLOAT_EQ(p->transform()->localScale().x, 0.5f);
        }
        // The first shot in the list serves as the middle one. This relies on the object list
        // keeping the order in which the copies were made; with an outer shot first, one of the
        // angles would come out near 0 instead of 1.
        const Vector3 f0 = shots[0]->transform()->forward(), f1 = shots[1]->transform()->forward(),
                      f2 = shots[2]->transform()->forward();
        const float spread1 = Vector3::Angle(f0, f1), spread2 = Vector3::Angle(f0, f2);
        // Each outer shot is 1 degree off the middle one. Tilted to opposite sides they would be 2
        // degrees from each other, so the near-zero angle between them shows that they share a
        // side.
        if (difficulty > 2) {
            EXPECT_NEAR(spread1, 1, 0.05f);
            EXPECT_NEAR(spread2, 1, 0.05f);
            EXPECT_LT(Vector3::Angle(f1, f2), 0.05f) << "both outer shots tilt the same way";
        } else {
            EXPECT_LT(spread1, 0.05f);
            EXPECT_LT(spread2, 0.05f);
        }
    }
}

TEST(Drone, HardHitsShedGibsAndHealingBlood) {
    // From a multiplier of 1 up, the gib counts fit the whole part plus one: 2.5 gives 3 and 1
    // gives 2. The 0.5 row is below that threshold and sheds none.
    struct Case {
        float multiplier;
        int gibs;
    } cases[] = {{2.5f, 3}, {0.5f, 0}, {1, 2}};
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        MakeView(w);
        // With 10 health the drone survives even the 2.5 hit, at 7.5, so the gibs come from the
        // hit itself and not from a death.
        game::Drone* d = bodies::MakeDrone(w, 10, Vector3(0, 0, 10));
        d->gib = w.Make("Gib");
        engine::GameObject* blood = w.Make("Blood");
        blood->AddComponent<game::Bloodsplatter>()->hpAmount = 5;
        d->smallBlood = blood;
        w.Step();
        Hit(d, "revolver", c.multiplier);
        EXPECT_FLOAT_EQ(d->health, 10 - c.multiplier);
        EXPECT_EQ(bodies::Count("Gib(Clone)"), c.gibs) << c.multiplier;
        for (auto& go : engine::Engine::current().objects())
            if (go && go->name() == "Blood(Clone)") {
                // The template carries 5, so a light hit shows its amount unchanged, while a
                // multiplier of 1 or more raises the copy's amount to 30.
                EXPECT_EQ(go->GetComponent<game::Bloodsplatter>()->hpAmount, c.multiplier >= 1 ? 30 : 5) << c.multiplier;
            }
    }
}

TEST(Drone, ADeathStartsTheCrashCountedOnce) {
    testing_support::TestWorld w;
    engine::GameObject* rm = rooms::MakeRoomManager();
    engine::GameObject* room = rooms::MakeRoom();
    MakeView(w);
    game::Drone* d = bodies::MakeDrone(w, 1, Vector3(0, 0, 10), room);
    w.Step();
    // The first hit leaves 0.5 of 1 health and the second takes it to -0.25. Both are below 1, so
    // the crash comes from running out of health and not from one hard hit.
    Hit(d, "revolver", 0.5f);
    Hit(d, "revolver", 0.75f);
    EXPECT_TRUE(d->crashing);
    // Kill and wave death are both counted when the dive starts. The later checks make sure that
    // neither another hit nor the explosion adds to them.
    EXPECT_EQ(rooms::Kills(rm), 1);
    EXPECT_EQ(rooms::DeadEnemies(room), 1);
    EXPECT_FALSE(d->GetComponent<game::EnemyIdentifier>()->dead) << "a drone's death runs no identity death";
    Hit(d, "revolver", 0.5f);  // a light hit early in the dive does nothing
    w.Step();
    // If the light hit had already set the drone off, the timed explosion below would prove
    // nothing.
    ASSERT_FALSE(d->hasExploded());
    EXPECT_EQ(rooms::Kills(rm), 1);
    w.StepSeconds(5.1f);
    EXPECT_EQ(bodies::Count("Drone"), 0) << "the dive ends in an explosion after 5 s";
    EXPECT_EQ(rooms::DeadEnemies(room), 1);
}

TEST(Drone, APunchSendsTheDiveBackOnceThenLateHitsSetItOff) {
    testing_support::TestWorld w;
    View v = MakeView(w);
    // The turn makes the camera look along x while the drone lies ahead on z, so the drone's
    // heading can match the camera's only if the punch redirected it.
    v.cam->transform()->SetRotation(engine::Quaternion::Euler(0, 90, 0));
    game::Drone* d = bodies::MakeDrone(w, 1, Vector3(0, 0, 10));
    w.Step();
    Hit(d, "revolver", 2);
    ASSERT_TRUE(d->crashing);
    // This punch is as light as the ones after it, so its effect comes from being the first punch
    // of the dive and not from its strength.
    Hit(d, "punch", 0.5f);
    EXPECT_TRUE(d->parriedDive());
    EXPECT_EQ(v.arm->parries, 1);
    EXPECT_NEAR(Vector3::Angle(d->transform()->forward(), v.cam->transform()->forward()), 0, 0.1f)
        << "it flies where the player looks";
    Hit(d, "punch", 0.5f);
    EXPECT_EQ(v.arm->parries, 1) << "a dive is parried once";
    EXPECT_FALSE(d->hasExploded()) << "a light hit in the first half second does nothing";
    // The wait passes the half second in which light hits are ignored, yet stays far short of the
    // 5 s limit, so the explosion below is caused by the punch and not by the dive's timer.
    w.StepSeconds(0.55f);
    Hit(d, "punch", 0.5f);
    EXPECT_TRUE(d->hasExploded());
}

TEST(Drone, TheExplosionHurtsEnemiesOnlyWhenThePlayerKilledIt) {
    for (const char* killer : {"revolver", "enemy"}) {
        testing_support::TestWorld w;
        MakeView(w);
        game::Drone* d = bodies::MakeDrone(w, 1, Vector3(0, 0, 10));
        engine::GameObject* blast = w.Make("Blast");
        blast->AddComponent<game::Explosion>();
        blast->SetActive(false);
        d->explosion = blast;
        w.Step();
        // Both hits carry the same hitter, so the one that killed the drone and the one that sets
        // it off cannot disagree about who is to blame.
        Hit(d, killer, 2);
        Hit(d, killer, 2);  // a hard hit on a crashing drone sets it off
        game::Explosion* made = nullptr;
        for (auto& go : engine::Engine::current().objects())
            if (go && go->name() == "Blast(Clone)") made = go->GetComponent<game::Explosion>();
        ASSERT_NE(made, nullptr) << killer;
        EXPECT_EQ(made->friendlyFire, std::string(killer) != "enemy") << killer;
    }
}

TEST(Drone, ACrashingDroneExplodesOnContact) {
    // Layers 8 and 10 set the dive off without a special tag. Layer 14 does so only when the
    // object is tagged as the player.
    struct Case {
        int layer;
        const char* tag;
        bool explodes;
    } cases[] = {{8, "Untagged", true}, {10, "Untagged", true}, {14, "Untagged", false}, {14, "Player", true}};
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        MakeView(w);
        game::Drone* d = bodies::MakeDrone(w, 1, Vector3(0, 0, 10));
        engine::GameObject* other = w.Make("Other");
        other->SetLayer(c.layer);
        other->SetTag(c.tag);
        w.Step();
        engine::Collision touch;
        // The contact is built by hand and passed straight in, so no colliders are needed. The
        // same contact is used before and after the death, which leaves the drone's state as the
        // only difference.
        touch.gameObject = other;
        touch.transform = other->transform();
        d->OnCollisionEnter(touch);
        EXPECT_FALSE(d->hasExploded()) << "alive, contacts do nothing";
        Hit(d, "revolver", 0.5f);
        // Two hits of 0.5 bring 1 health to exactly 0, which already counts as dead.
        Hit(d, "revolver", 0.5f);
        ASSERT_TRUE(d->crashing);
        d->OnCollisionEnter(touch);
        EXPECT_EQ(d->hasExploded(), c.explodes) << "layer " << c.layer << " " << c.tag;
    }
}
