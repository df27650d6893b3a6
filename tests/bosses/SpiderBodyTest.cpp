// The floating head: its bursts and when a burst start becomes a beam, the beam and its parry,
// its death and the corpse that crushes what it falls on; and the leg rig's footholds.
#include <gtest/gtest.h>
#include "bosses/SpiderBody.h"
#include "bosses/SpiderLegs.h"
#include "combat/Explosion.h"
#include "combat/Projectile.h"
#include "ShotLog.h"
#include "enemies/Arena.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"

using engine::Vector3;

namespace {

// Both pointers refer to objects the test world holds, so a Head is valid only while that world
// lives. The body is looked up among the children because the template's root carries the whole
// rig.
struct Head {
    engine::GameObject* root;
    game::SpiderBody* body;
};

// Runs two frames before returning, so a test starts from a head already in motion, and the times
// it measures count from there.
Head SpawnHead(Arena& arena, Vector3 at = Vector3(0, 0, 0)) {
    engine::GameObject* root = arena.Spawn("bosses/SpiderBody", at);
    EXPECT_NE(root, nullptr);
    arena.w.Step(2);
    return {root, root->GetComponentInChildren<game::SpiderBody>()};
}


// One burst start decided now, with nothing else in the way.
void StartBurst(game::SpiderBody& b) {
    // Readiness, an empty burstCharge and a currentBurst of 0 together make the next Update a
    // burst start and not a later shot of a running burst. The beam fields are cleared so that a
    // beam from an earlier call cannot hold the choice back. beamProbability is left alone:
    // callers set it first.
    b.readyToShoot = true;
    b.burstCharge = 0;
    b.currentBurst = 0;
    b.beamCharge = 0;
    b.charging = false;
    // Called directly, without a world step, so exactly one decision falls between the setup and
    // the checks.
    b.Update();
}

}  // namespace

TEST(SpiderBody, SixShotsATenthApartThenAWaitThatIsShorterOnHard) {
    for (int difficulty : {2, 3}) {
        testing_support::TestWorld w;
        Arena arena(w, difficulty);
        arena.PlacePlayer(Vector3(0, 0, 8));
        Head h = SpawnHead(arena);
        h.body->beamProbability = -100;  // no beams in this count
        // Traced at difficulty 2: silence up to 0.9 s, a burst from about 1.0 to 1.5 s, still six
        // shots at 2.45 s, and the seventh at about 2.5 s, seen by 2.6 s. The log's counts are
        // running totals, so 6 twice means no new shot.
        const float wait = difficulty > 2 ? 0.8f : 1.0f;
        ShotLog log;
        EXPECT_EQ(log.Step(w, wait - 0.1f), 0u) << "the first burst waits too";
        EXPECT_EQ(log.Step(w, 0.75f), 6u);
        EXPECT_EQ(log.Step(w, wait - 0.2f), 6u);
        EXPECT_EQ(log.Step(w, 0.15f), 7u) << "difficulty " << difficulty;
    }
}

TEST(SpiderBody, ABurstStartBecomesABeamOnlyWhenTheOddsHaveGrown) {
    testing_support::TestWorld w;
    Arena arena(w);
    arena.PlacePlayer(Vector3(0, 0, 8));
    Head h = SpawnHead(arena);
    ASSERT_EQ(h.body->health, 100);
    // The roll is random, so one try would prove little. The odds go back to 0 each round because
    // every declined beam raises them by 1.
    for (int i = 0; i < 30; ++i) {
        h.body->beamProbability = 0;
        StartBurst(*h.body);
        EXPECT_FALSE(h.body->charging) << "r from 0 to 40 is never below 0";
        EXPECT_EQ(h.body->beamProbability, 1);
    }
    // With a roll from 0 to 40, odds of 6 would seldom win by chance. The beam is certain here
    // because odds above 5 skip the luck, and choosing it puts them back to 0.
    h.body->beamProbability = 6;
    StartBurst(*h.body);
    EXPECT_TRUE(h.body->charging) << "above 5 the next start is a beam";
    EXPECT_EQ(h.body->beamProbability, 0);

    // Nearly dead, a beam leaves the odds at 1 so beams keep coming.
    h.body->health = 10;
    // The odds must be raised again, since the beam above has just reset them.
    h.body->beamProbability = 6;
    StartBurst(*h.body);
    EXPECT_TRUE(h.body->charging);
    EXPECT_EQ(h.body->beamProbability, 1);
}

TEST(SpiderBody, NoBurstWithoutACleanLineOfSight) {
    testing_support::TestWorld w;
    Arena arena(w);
    // Far enough that its drift (the mesh knows nothing of the wall) never brings it round.
    arena.PlacePlayer(Vector3(0, 0, 30));
    engine::GameObject* wall = w.Make("Wall", Vector3(0, 5, 20));
    wall->SetLayer(8);
    // Centred 5 up and 20 high, the wall spans heights from -5 to 15, and 20 units to each side,
    // between the head at z 0 and the player at z 30.
    wall->AddComponent<engine::BoxCollider>()->SetSize(Vector3(40, 20, 1));
    SpawnHead(arena);
    ShotLog log;
    // Three seconds is well past the opening waits of 0.8 and 1 s measured above, so the silence
    // comes from the wall and not from the clock.
    EXPECT_EQ(log.Step(w, 3), 0u);
}

namespace {
// A head whose beam is charged and aimed: the parry window is open.
void ChargeAndAim(testing_support::TestWorld& w, game::SpiderBody& b) {
    b.beamProbability = 6;
    StartBurst(b);
    ASSERT_TRUE(b.charging);
    // Stops on the first frame the window is open, so callers can time the shot and the parry from
    // that moment. The limit of 180 frames turns a beam that never charges into a failure.
    ASSERT_TRUE(w.StepUntil([&] { return b.parryable; }, 60 * 3));
}

// Counts the explosions that exist now, not all that ever went off: one that has faded is no
// longer found.
size_t Blasts() { return engine::FindObjectsOfType<game::Explosion>().size(); }
}  // namespace

TEST(SpiderBody, TheChargedBeamFiresHalfASecondAfterTheAimAndBlowsUpWhereItHits) {
    testing_support::TestWorld w;
    Arena arena(w);
    arena.PlacePlayer(Vector3(0, 0, 8));
    Head h = SpawnHead(arena);
    ChargeAndAim(w, *h.body);
    EXPECT_EQ(h.body->beamCharge, 1);
    EXPECT_EQ(Blasts(), 0u);
    // Just past the half second between aim and shot. The window must be shut by then, or a punch
    // could still cancel a beam already fired.
    w.StepSeconds(0.55f);
    EXPECT_FALSE(h.body->parryable);
    ASSERT_GE(Blasts(), 1u);
    for (auto* e : engine::FindObjectsOfType<game::Explosion>()) {
        EXPECT_EQ(e->damage, 50);
        EXPECT_TRUE(e->enemy);
    }
    // Now 1.65 s after the aim: half a second to the shot, a second of rest, and a little slack.
    w.StepSeconds(1.1f);
    EXPECT_EQ(h.body->beamCharge, 0) << "it rests a second, then hunts again";
}

TEST(SpiderBody, AParryInTheAimWindowCostsTheHitPlusFiveAndCancelsTheBeam) {
    testing_support::TestWorld w;
    Arena arena(w);
    arena.PlacePlayer(Vector3(0, 0, 8));
    Head h = SpawnHead(arena);
    ChargeAndAim(w, *h.body);
    auto* eid = h.body->GetComponent<game::EnemyIdentifier>();
    // The hitter is set before the damage is delivered, because it is what marks this hit as a
    // punch.
    eid->hitter = "punch";
    eid->DeliverDamage(h.body->gameObject(), Vector3::zero(), h.body->transform()->position(), 1, false);
    // The hit takes 1 and the parry 5 more, so 100 becomes 94. This and the blast are checked
    // before any world step: the parry resolves inside the damage call.
    EXPECT_FLOAT_EQ(h.body->health, 100 - 1 - 5);
    EXPECT_FALSE(h.body->parryable);
    ASSERT_EQ(Blasts(), 1u) << "the parried charge bursts at the head";
    for (auto* e : engine::FindObjectsOfType<game::Explosion>()) {
        EXPECT_TRUE(e->safeForPlayer);
        EXPECT_TRUE(e->friendlyFire);
    }
    w.StepSeconds(0.6f);
    // At most one, not exactly one, because the parry's own blast may have gone by now. A beam
    // fired in spite of the parry would have come at 0.5 s.
    EXPECT_LE(Blasts(), 1u) << "no beam follows";
    w.StepSeconds(0.6f);
    EXPECT_EQ(h.body->beamCharge, 0);
}

TEST(SpiderBody, ItsDeathDropsTheLegsAndItsFallingCorpseCrushesTheEnemyBelow) {
    testing_support::TestWorld w;
    Arena arena(w);
    arena.PlacePlayer(Vector3(0, 0, 30));
    Head h = SpawnHead(arena);
    const int childrenBefore = h.root->transform()->childCount();
    // The husk is put at the same spot on the ground as the head, so the corpse comes down on it.
    engine::GameObject* husk = arena.Spawn("enemies/Zombie", Vector3(0, 0, 0));
    auto* huskEid = husk->GetComponent<game::EnemyIdentifier>();
    w.Step(2);
    ASSERT_FALSE(huskEid->dead);
    h.body->GetComponent<game::EnemyIdentifier>()->InstaKill();
    EXPECT_TRUE(h.body->dead);
    EXPECT_TRUE(h.body->falling);
    // Falling begins within the kill itself, but the children are counted only after a frame, when
    // the legs have gone.
    w.Step();
    EXPECT_EQ(h.root->transform()->childCount(), 2) << "the body and the crush volume stay of " << childrenBefore;
    EXPECT_TRUE(w.StepUntil([&] { return !h.body->falling; }, 60 * 3)) << "it lands";
    ShotLog log;
    // Two seconds is longer than any wait between bursts tested above, so a head still able to
    // shoot would show it.
    EXPECT_EQ(log.Step(w, 2), 0u) << "a dead head never shoots";
    EXPECT_TRUE(huskEid->dead) << "what it fell on is crushed";
}

// The legs: footholds below their anchors, only on walkable tags, and never a search without end.
namespace {
struct LegRig {
    game::SpiderLegPos* anchor;
    game::SpiderLeg* foot;
};

LegRig MakeLeg(testing_support::TestWorld& w, Vector3 at) {
    engine::GameObject* footGo = w.Make("Foot", at);
    auto* foot = footGo->AddComponent<game::SpiderLeg>();
    auto* anchor = w.Make("Anchor", at)->AddComponent<game::SpiderLegPos>();
    // The link the search works through: the anchor looks for a foothold and writes it to the
    // target of the foot it holds here.
    anchor->sl = foot;
    w.Step();
    return {anchor, foot};
}

engine::GameObject* Block(testing_support::TestWorld& w, Vector3 at, Vector3 size, const char* tag) {
    engine::GameObject* b = w.Make("Block", at);
    b->SetTag(tag);
    b->AddComponent<engine::BoxCollider>()->SetSize(size);
    return b;
}
}  // namespace

TEST(SpiderLegs, AFootStepsOnlyToAWalkableFootholdAndTheSearchAlwaysEnds) {
    struct Row {
        const char* what;
        const char* tag;
        Vector3 size;
        bool steps;
    };
    // Each row is one thing below the anchor and whether the foot may step on it. A null tag means
    // that no block is made at all.
    const Row rows[] = {
        {"a floor", "Floor", Vector3(40, 1, 40), true},
        {"a wall", "Wall", Vector3(40, 1, 40), true},
        {"an untagged prop", "Untagged", Vector3(40, 1, 40), false},
        {"open space", nullptr, Vector3(), false},
        // Only the straight-down probe meets this needle, never a leaning ray.
        {"a needle below", "Untagged", Vector3(0.001f, 30, 0.001f), false},
    };
    for (const Row& row : rows) {
        testing_support::TestWorld w;
        // The anchor hangs at height 10 and a slab's top lies at -17.5, so the search must reach
        // 27.5 units down.
        if (row.tag) Block(w, Vector3(0, -18, 0), row.size, row.tag);
        LegRig leg = MakeLeg(w, Vector3(0, 10, 0));
        const Vector3 before = leg.foot->target;
        // The return itself is part of the test: a search without end would hang here. The flag
        // tells whether a foothold was taken.
        EXPECT_EQ(leg.anchor->MoveLeg(), row.steps) << row.what;
        if (row.steps) {
            EXPECT_LT(leg.foot->target.y, 0) << row.what;
            w.StepSeconds(1);
            EXPECT_LT(Vector3::Distance(leg.foot->transform()->position(), leg.foot->target), 0.1f) << "it glides there";
        } else {
            EXPECT_EQ(leg.foot->target, before) << row.what;
        }
    }
}

TEST(SpiderLegs, TheAnchorsFollowTheBodyButOnlyItsYaw) {
    testing_support::TestWorld w;
    engine::GameObject* root = w.Make("Root");
    engine::GameObject* body = w.Make("Body", Vector3(3, 7, 2));
    body->transform()->SetParent(root->transform(), true);
    engine::GameObject* legs = w.Make("Legs");
    legs->transform()->SetParent(root->transform(), true);
    legs->AddComponent<game::SpiderLegsController>();
    // Turned on all three axes, so pitch or roll leaking into the legs would tilt them and fail
    // the level check.
    body->transform()->SetRotation(engine::Quaternion::Euler(30, 45, 20));
    w.Step(2);
    EXPECT_LT(Vector3::Distance(legs->transform()->position(), Vector3(3, 7, 2)), 1e-4f);
    EXPECT_NEAR(legs->transform()->up().y, 1, 1e-4f) << "level";
    const Vector3 f = legs->transform()->forward();
    // The angle is taken from the z axis: a forward of (0.707, 0, 0.707) gives 45 degrees, the yaw
    // given to the body.
    EXPECT_NEAR(std::atan2(f.x, f.z) * 57.29578f, 45, 0.5f);
}
