/*
 * Drives the level volumes by letting a player, an enemy or a loose body touch a trigger box and
 * reading what changed. Each test builds a VolumeRig, puts the component under test on a box with
 * Volume, and writes its settings before the next world step, because contact is only found while
 * the world steps. Results are read from the player's body, the enemy's identifier and health,
 * transforms and the style meter. Table-driven tests build a new rig for each row, so no damage,
 * cooldown or kill carries over to the next.
 */
#include <gtest/gtest.h>
#include "combat/Flammable.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "engine/physics/Rigidbody.h"
#include "hazards/VolumeRig.h"
#include "world/CheckPoint.h"
#include "world/DeathZone.h"
#include "world/HurtZone.h"
#include "world/JumpPad.h"
#include "world/OutOfBounds.h"
#include "world/Teleports.h"

namespace {

using engine::Vector3;
using hazards_test::VolumeRig;
constexpr float kFrame = testing_support::TestWorld::kFrame;

TEST(HurtZone, ThePlayerIsHurtByTheWholeDamageOnEntryThenOnceASecond) {
    VolumeRig rig;
    auto* zone = rig.Volume<game::HurtZone>(Vector3(0, 1, 0), Vector3(4, 4, 4));
    // The fraction shows how damage becomes whole health points: each hit takes 7, not 8, so the
    // player goes to 93 and then 86.
    zone->damage = 7.9f;
    rig.w.Step(2);
    EXPECT_EQ(rig.body->hp, 93);
    rig.w.StepSeconds(0.9f);
    EXPECT_EQ(rig.body->hp, 93);
    // With the 0.9 s before, this makes 1.05 s since the entry check, just past the one-second
    // cooldown. Exactly one more hit fits in.
    rig.w.StepSeconds(0.15f);
    EXPECT_EQ(rig.body->hp, 86);
    // Out of the zone the cooldown still runs down, but nothing hurts.
    rig.player->transform()->SetPosition(Vector3(20, 1.75f, 0));
    // Two seconds would be room for two more hits if leaving the box did not stop them.
    rig.w.StepSeconds(2);
    EXPECT_EQ(rig.body->hp, 86);
    EXPECT_FALSE(zone->hurtingPlayer);
}

TEST(HurtZone, AnEnemyIsHurtOnEntryAndEachSecondOnceHoweverManyLimbsTouch) {
    struct Row {
        bool burn;
    };
    for (Row r : {Row{false}, Row{true}}) {
        VolumeRig rig(false);
        engine::GameObject* husk = rig.StandingHusk(Vector3(0, 0, 0));
        // Enough health that no hit here kills the husk, which would end the repeated hurting.
        husk->GetComponent<game::Zombie>()->health = 1000;
        // The husk template's own: the hurt zone lights the first one below the enemy.
        auto* fire = husk->GetComponentInChildren<game::Flammable>();
        ASSERT_NE(fire, nullptr);
        // The husk is stepped before the zone exists, so the health lost later comes from the
        // zone.
        rig.w.Step(2);
        auto* zone = rig.Volume<game::HurtZone>(Vector3(0, 1, 0), Vector3(6, 6, 6));
        zone->damage = 10;
        zone->burn = r.burn;
        rig.w.Step(2);
        const float afterEntry = VolumeRig::Health(husk);
        EXPECT_LT(afterEntry, 1000) << r.burn;
        // The list holds enemies, not colliders: several limbs inside the box still make one
        // entry, and so one hit per second.
        EXPECT_EQ(zone->hurtList.size(), 1u);
        EXPECT_EQ(fire->burning, r.burn);
        if (r.burn) {
            EXPECT_EQ(husk->GetComponent<game::EnemyIdentifier>()->hitter, "fire");
            EXPECT_GE(fire->heat, 3.5f);
            EXPECT_TRUE(fire->currentFire) << "a burning husk shows its fire";
        } else {
            // The one-second rhythm is checked only in the row without burning, where the zone's
            // own hits are the sole cause of lost health.
            rig.w.StepSeconds(0.5f);
            EXPECT_EQ(zone->hurtList.size(), 1u);
            EXPECT_FLOAT_EQ(VolumeRig::Health(husk), afterEntry) << "no second hurt within the second";
            // 0.5 s and 0.55 s add up to 1.05 s, so the second hit has landed by now.
            rig.w.StepSeconds(0.55f);
            EXPECT_LT(VolumeRig::Health(husk), afterEntry);
        }
    }
}

// With notInstakill the zone takes 50 but leaves at least 1: 80 becomes 30, while 30 becomes 1
// instead of -20. The return point is the target raised by 1.25, and a target of zero counts as
// not set.
TEST(DeathZone, ABiteLeavesThePlayerAliveAndReturnsHim) {
    struct Row {
        int hp, after;
        Vector3 target;
        Vector3 expected;
    } rows[] = {
        {30, 1, Vector3(5, 0, 5), Vector3(5, 1.25f, 5)},
        {80, 30, Vector3::zero(), Vector3(0, 1.75f, 0)},  // no target, no checkpoint: the spawn point
        {0, 0, Vector3(5, 0, 5), Vector3(30, 1.75f, 0)},  // dead already: nothing
    };
    for (const Row& r : rows) {
        VolumeRig rig;
        // The player starts away from both the target and the spawn point, so being returned can
        // be told from staying put.
        rig.player->transform()->SetPosition(Vector3(30, 1.75f, 0));
        rig.w.Step();
        rig.body->hp = r.hp;
        auto* zone = rig.Volume<game::DeathZone>(Vector3(30, 1, 0), Vector3(3, 3, 3));
        zone->notInstakill = true;
        zone->respawnTarget = r.target;
        rig.w.Step(2);
        EXPECT_EQ(rig.body->hp, r.after) << r.hp;
        EXPECT_NEAR(Vector3::Distance(rig.player->transform()->position(), r.expected), 0, 0.2f) << r.hp;
    }
}

// The rows cross the affected kind with a live or dead enemy. A dead enemy is still taken, for the
// grey form of the points, unless aliveOnly is set; the player is hurt in either case.
TEST(DeathZone, ItActsOnlyOnWhomItAffectsAndScoresTheEnemiesItKills) {
    struct Row {
        game::AffectedSubjects affected;
        bool deadEnemy, aliveOnly;
        bool playerHurt, enemyTaken;
        const char* points;
    } rows[] = {
        {game::AffectedSubjects::PlayerOnly, false, false, true, false, nullptr},
        {game::AffectedSubjects::EnemiesOnly, false, false, false, true, "SAWED"},
        {game::AffectedSubjects::All, true, true, true, false, nullptr},
        {game::AffectedSubjects::All, true, false, true, true, "<color=grey>SAWED</color>"},
    };
    for (const Row& r : rows) {
        VolumeRig rig;
        engine::GameObject* husk = rig.StandingHusk(Vector3(30, 0, 0));
        rig.w.Step(2);
        auto* eid = husk->GetComponent<game::EnemyIdentifier>();
        // Killed before the zone exists, so the zone meets a corpse from its first contact.
        if (r.deadEnemy) eid->InstaKill();
        rig.w.Step();
        // The box spans x from -5 to 35, so one volume holds both the player and the husk at 30,
        // and only the settings decide who is affected.
        auto* zone = rig.Volume<game::DeathZone>(Vector3(15, 1, 0), Vector3(40, 4, 4));
        zone->affected = r.affected;
        zone->aliveOnly = r.aliveOnly;
        zone->deathType = "SAWED";
        rig.w.Step(2);
        EXPECT_EQ(rig.body->hp <= 0, r.playerHurt) << static_cast<int>(r.affected);
        EXPECT_EQ(eid->exploded, r.enemyTaken) << static_cast<int>(r.affected);
        // A null entry skips the style check; it does not assert that nothing was scored.
        if (r.points) {
            EXPECT_TRUE(rig.Scored(r.points)) << r.points;
        }
    }
}

TEST(OutOfBounds, ThePlayerReturnsToTheSpawnOrAboveTheCheckpoint) {
    for (bool withCheckpoint : {false, true}) {
        VolumeRig rig;
        engine::GameObject* lit = rig.w.Make("Lit");
        lit->SetActive(false);
        if (withCheckpoint) {
            auto* cp = rig.w.MakeWith<game::CheckPoint>("Checkpoint", Vector3(10, 0, 10));
            // In the checkpoint row both the checkpoint and the volume list this object, so its
            // activation can come from either.
            cp->toActivate = lit;
            rig.sm->currentCheckPoint = cp;
        }
        rig.player->transform()->SetPosition(Vector3(0, -30, 0));
        rig.body->rb->SetVelocity(Vector3(0, -40, 0));
        auto* oob = rig.Volume<game::OutOfBounds>(Vector3(0, -30, 0), Vector3(20, 4, 20));
        oob->toActivate.emplace_back(lit);
        rig.w.Step(2);
        // A checkpoint returns the player 1.25 above its own position; the spawn point is used as
        // it is, since it already holds the height of the player's centre.
        const Vector3 expected = withCheckpoint ? Vector3(10, 1.25f, 10) : rig.sm->spawnPos;
        EXPECT_NEAR(Vector3::Distance(rig.player->transform()->position(), expected), 0, 0.3f) << withCheckpoint;
        // The fall began at -40. The margin down to -5 leaves room for gravity in the steps after
        // the return.
        EXPECT_GT(rig.body->rb->velocity().y, -5) << "the fall is stopped";
        EXPECT_TRUE(lit->activeSelf());
    }
}

// A live enemy brushing the volume must keep its limbs; the enemy dies through its own
// collider, and loose pieces go.
TEST(OutOfBounds, ALiveEnemyKeepsItsLimbsAndDiesWhileLoosePiecesAreCleared) {
    VolumeRig rig(false);
    engine::GameObject* husk = rig.StandingHusk(Vector3(0, 0, 0));
    engine::GameObject* gib = rig.w.Make("Gib", Vector3(0, 1, 0));
    gib->SetLayer(game::layer::Gib);
    gib->AddComponent<engine::SphereCollider>();
    // Without gravity the gib hangs at its place until the second volume reaches it.
    gib->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    rig.w.Step(2);
    // A Ref turns false once its object is destroyed, so it can be tested afterwards where a raw
    // pointer would dangle.
    engine::Ref<engine::GameObject> arm(husk->transform()->Find("Chest/Shoulder L/Arm L")->gameObject());
    engine::Ref<engine::GameObject> gibAlive(gib);
    // Only the arm reaches into the volume at first.
    rig.Volume<game::OutOfBounds>(arm->transform()->position() + Vector3(1.2f, 0, 0), Vector3(2, 0.5f, 2));
    rig.w.Step(3);
    EXPECT_TRUE(arm) << "a live enemy's limb is not destroyed";
    EXPECT_FALSE(husk->GetComponent<game::EnemyIdentifier>()->dead);
    // This box runs 3 m each way from the husk's middle, so it takes in the main collider as well
    // as the gib.
    rig.Volume<game::OutOfBounds>(Vector3(0, 1, 0), Vector3(6, 6, 6));
    rig.w.Step(3);
    EXPECT_TRUE(husk->GetComponent<game::EnemyIdentifier>()->dead) << "its main collider brings the instant kill";
    EXPECT_FALSE(gibAlive);
}

TEST(OutOfBoundsTargetSetter, PassingItMovesEveryDeathZonesReturnPoint) {
    VolumeRig rig;
    // Both zones stand far from the player, so they cannot fire and only their return points
    // change.
    auto* a = rig.Volume<game::DeathZone>(Vector3(50, 0, 0), Vector3(1, 1, 1));
    auto* b = rig.Volume<game::DeathZone>(Vector3(60, 0, 0), Vector3(1, 1, 1));
    rig.Volume<game::OutOfBoundsTargetSetter>(Vector3(0, 1, 0), Vector3(3, 3, 3));
    rig.w.Step(2);
    EXPECT_TRUE(a->respawnTarget == Vector3(0, 1, 0));
    EXPECT_TRUE(b->respawnTarget == Vector3(0, 1, 0));
}

// The push is force times the pad's up axis, and it replaces each world component it has a share
// in. At 45 degrees y and z both become 28.28 and the crate's -5 is lost, while x gets no push and
// keeps 3. Removing only the speed along the tilted axis would give 25.78 and 30.78 instead.
TEST(JumpPad, ItSetsTheVelocityAlongItsUpAxisAndKeepsTheOthers) {
    struct Row {
        float tiltX;
        Vector3 expected;
    } rows[] = {
        {0, Vector3(3, 40, 0)},
        {45, Vector3(3, 40 * 0.70710678f, 40 * 0.70710678f)},
    };
    for (const Row& r : rows) {
        VolumeRig rig(false);
        auto* pad = rig.Volume<game::JumpPad>(Vector3(0, 2, 0), Vector3(4, 1, 4));
        pad->force = 40;
        pad->transform()->SetEulerAngles(Vector3(r.tiltX, 0, 0));
        engine::GameObject* crate = rig.w.Make("Crate", Vector3(-0.2f, 3.2f, 0));
        crate->AddComponent<engine::BoxCollider>()->SetSize(Vector3(0.5f, 0.5f, 0.5f));
        auto* rb = crate->AddComponent<engine::Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetVelocity(Vector3(3, -5, 0));
        // Stops on the first step that shows the throw. If the pad never acts, y stays at -5 and
        // the checks below fail.
        rig.w.StepUntil([&] { return rb->velocity().y > 0; }, 30);
        const Vector3 v = rb->velocity();
        EXPECT_NEAR(v.x, r.expected.x, 0.05f) << r.tiltX;
        EXPECT_NEAR(v.y, r.expected.y, 0.05f) << r.tiltX;
        EXPECT_NEAR(v.z, r.expected.z, 0.05f) << r.tiltX;
    }
}

TEST(JumpPad, ASlammingPlayerIsThrownAFifthHigher) {
    for (bool slamming : {false, true}) {
        VolumeRig rig;
        auto* pad = rig.Volume<game::JumpPad>(Vector3(0, 0.5f, 0), Vector3(4, 1, 4));
        pad->force = 30;
        rig.body->gc->heavyFall = slamming;
        rig.w.StepUntil([&] { return rig.body->rb->velocity().y > 1; }, 10);
        // A slam multiplies the force by 1.2, so 30 becomes 36. The tolerance covers gravity
        // during the steps and stays well under the gap of 6.
        EXPECT_NEAR(rig.body->rb->velocity().y, slamming ? 36 : 30, 1.5f) << slamming;
        EXPECT_TRUE(rig.body->jumping);
    }
}

TEST(Teleports, LooseItemsAndThePlayerAreMovedWhereTheySay) {
    VolumeRig rig;
    auto* tp = rig.Volume<game::TeleportPlayer>(Vector3(0, 1, 0), Vector3(3, 3, 3));
    tp->relativePosition = Vector3(0, 0, 40);
    rig.w.Step(2);
    EXPECT_NEAR(rig.player->transform()->position().z, 40, 0.3f) << "relative to the player";

    auto* to = rig.Volume<game::TeleportObject>(Vector3(10, 1, 0), Vector3(2, 2, 2));
    // This is a world position, unlike the offset above: the item goes from x 10 to -10, where an
    // offset would leave it at 0.
    to->position = Vector3(-10, 5, 0);
    engine::GameObject* item = rig.w.Make("Skull", Vector3(10, 1, 0));
    engine::GameObject* other = rig.w.Make("Crate", Vector3(10, 1, 0.5f));
    for (engine::GameObject* go : {item, other}) {
        go->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
        go->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    }
    // Both bodies lie inside the box and are built alike; the layer alone decides which one is
    // moved.
    item->SetLayer(game::layer::LooseItem);
    rig.w.Step(2);
    EXPECT_NEAR(item->transform()->position().x, -10, 0.1f);
    EXPECT_NEAR(other->transform()->position().x, 10, 0.1f) << "only loose items";
}

}  // namespace
