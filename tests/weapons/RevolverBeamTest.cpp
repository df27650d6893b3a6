/*
 * Fires beams along +z at husks, walls, glass, crates and armour placed at known distances, then
 * reads back health, the drawn line and the beam's own counters. A beam does nothing until the
 * world steps, so its settings and the targets are put in place first. A piercing beam takes a hit
 * budget and a limit per enemy and spends them over several steps, with hit-stops in between,
 * which is why many tests run on for a fraction of a second. Tests that compare several cases
 * build a new range for each one.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include "combat/Breakable.h"
#include "combat/Glass.h"
#include "weapons/BeamFixture.h"

namespace {

using engine::Vector3;
using weapons_test::BeamFixture;
using weapons_test::Husk;
constexpr int kEnv = game::layer::Environment;
constexpr int kLimb = game::layer::Limb;

TEST_F(BeamFixture, ASingleShotGrazingAnEnemyBesideAWallHitsItAndStillEndsAtTheWall) {
    Husk h = MakeHusk({0.5f, 0, 5});  // the chest's edge lies 0.1 beside the line
    Box("Wall", {0, 0, 10}, {10, 10, 1}, kEnv, "Wall");
    game::RevolverBeam* beam = Beam({0, 0, 0});
    beam->gunVariation = 2;
    world.Step();
    // A bare line would pass the chest by 0.1, so this hit depends on the shot having some width.
    EXPECT_LT(h.health(), 100);
    EXPECT_EQ(h.eid->hitter, "revolver");
    EXPECT_EQ(h.eid->hitterWeapons, std::vector<std::string>{"revolver2"});
    EXPECT_NEAR(h.eid->rhit.point.z, 5, 0.6f) << "the enemy keeps the beam's hit";
    EXPECT_NE(h.eid->rhit.gameObject(), nullptr);
    auto* line = beam->GetComponent<engine::LineRenderer>();
    ASSERT_EQ(line->positionCount(), 2);
    EXPECT_TRUE(line->GetPosition(0) == Vector3::zero());
    // The wall is centred at 10 and is 1 deep, so its near face lies at 9.5.
    EXPECT_TRUE(line->GetPosition(1) == Vector3(0, 0, 9.5f));
    EXPECT_TRUE(beam->fadeOut);
}

TEST_F(BeamFixture, AShotThatMeetsNothingDrawsItsLineFarAhead) {
    game::RevolverBeam* single = Beam({0, 0, 0});
    game::RevolverBeam* piercing = Beam({5, 0, 0}, 3);
    world.Step();
    EXPECT_TRUE(single->lineEnd() == Vector3(0, 0, 1000));
    EXPECT_TRUE(piercing->lineEnd() == Vector3(5, 0, 999));
    EXPECT_TRUE(piercing->didntHit);
    EXPECT_TRUE(piercing->hitList.empty());
}

// The husks stand at 3, 6, 9 and 12, with the pane at 16 behind them. A budget of 3 runs out
// before the last husk, yet the glass must still break.
TEST_F(BeamFixture, APiercingShotSpendsItsHitsOneStepApartAndGlassBehindStillShatters) {
    std::vector<Husk> row;
    for (int i = 0; i < 4; ++i) row.push_back(MakeHusk({0, 0, 3.0f + 3 * i}));
    engine::GameObject* pane = Box("Pane", {0, 0, 16}, {4, 4, 0.2f}, kLimb, game::tag::Glass)->gameObject();
    auto* glass = pane->AddComponent<game::Glass>();
    Box("Wall", {0, 0, 20}, {10, 10, 1}, kEnv, "Wall");
    Beam({0, 0, 0}, 3, 1);

    world.Step();  // the first step runs as the beam starts
    EXPECT_LT(row[0].health(), 100);
    EXPECT_FLOAT_EQ(row[1].health(), 100);
    EXPECT_TRUE(Frozen()) << "a live hit stops time";
    // Each next step waits out the hit-stop (0.05 s of real time) and then 0.05 s of game time.
    for (int next = 1; next < 3; ++next) {
        int frames = 0;
        // The cap of 60 frames ends the loop if the hit never comes, and the upper bound below
        // then fails.
        while (row[next].health() == 100 && frames < 60) {
            world.Step();
            ++frames;
        }
        // The two waits add up to 0.1 s, which is 6 frames at 60 per second; the upper bound
        // leaves two spare.
        EXPECT_GE(frames, 6) << "husk " << next;
        EXPECT_LE(frames, 8) << "husk " << next;
    }
    world.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(row[3].health(), 100);  // the hit budget of 3 is spent
    EXPECT_TRUE(glass->broken);
}

TEST_F(BeamFixture, AnEnemyBelowItsLimitIsHitAgainAtTheNextStep) {
    Husk h = MakeHusk({0, 0, 4});
    Box("Wall", {0, 0, 10}, {10, 10, 1}, kEnv, "Wall");
    game::RevolverBeam* beam = Beam({0, 0, 0}, 3, 2);
    world.StepSeconds(0.5f);
    // The budget of 3 still has a hit left, but the only enemy has reached its limit of 2.
    EXPECT_EQ(beam->bodiesPierced, 2);  // two on the chest, then it joined the finished enemies
    ASSERT_EQ(beam->hitEids.size(), 1u);
    EXPECT_EQ(beam->hitEids[0].get(), h.eid);
}

TEST_F(BeamFixture, EnemiesMadeInTheSameFrameAsTheShotCountAgainstItsBudget) {
    // The shot starts before the husks' links have looked up their enemy.
    game::RevolverBeam* beam = Beam({0, 0, 0}, 3, 1);
    Husk first = MakeHusk({0, 0, 3}), second = MakeHusk({0, 0, 6});
    // Without its head a husk offers just the chest, so the beam's walk has one entry per enemy.
    first.head->SetActive(false);
    second.head->SetActive(false);
    world.StepSeconds(0.5f);
    EXPECT_EQ(beam->bodiesPierced, 2);
    EXPECT_EQ(beam->hitEids.size(), 2u);
}

TEST_F(BeamFixture, ARevolverWalkStillHitsAFinishedEnemyOnItsLastEntryButARailDoesNot) {
    for (game::BeamType type : {game::BeamType::Revolver, game::BeamType::Railgun}) {
        BeamFixture range;
        // The test framework calls SetUp only on the fixture it made itself, so a range built by
        // hand needs the call.
        range.SetUp();
        Husk h = range.MakeHusk({0, 0, 4});
        h.head->SetActive(false);  // one entry only
        game::RevolverBeam* beam = range.Beam({0, 0, 0}, 3, 1, type);
        // Listing the enemy up front makes it count as finished before the beam has hit anything.
        beam->hitEids.push_back(h.eid);
        range.world.StepSeconds(0.1f);
        if (type == game::BeamType::Revolver)
            EXPECT_LT(h.health(), 100);
        else
            EXPECT_FLOAT_EQ(h.health(), 100);
    }
}

TEST_F(BeamFixture, ACorpseCostsNoHitAndNoHitStop) {
    struct Row {
        game::BeamType type;
        // Only zero or not matters here: zero expects the hit within the first step, a positive
        // value expects it later but by the end of the next 0.05 s.
        float liveHitAfter;  // s until the live husk behind the corpse is hit
    };
    for (Row r : {Row{game::BeamType::Revolver, 0}, Row{game::BeamType::Railgun, 0.01f}}) {
        BeamFixture range;
        range.SetUp();
        Husk corpse = range.MakeHusk({0, 0, 3});
        corpse.head->SetActive(false);
        corpse.eid->dead = true;
        Husk live = range.MakeHusk({0, 0, 6});
        live.head->SetActive(false);
        game::RevolverBeam* beam = range.Beam({0, 0, 0}, 3, 1, r.type);
        range.world.Step();
        EXPECT_EQ(live.health() < 100, r.liveHitAfter == 0) << static_cast<int>(r.type);
        if (r.liveHitAfter > 0) {
            EXPECT_FALSE(range.Frozen()) << "passing the corpse stopped time";
        }
        range.world.StepSeconds(0.05f);
        EXPECT_LT(live.health(), 100);
        // The corpse is left out of the count, so the live husk alone makes 1.
        EXPECT_EQ(beam->bodiesPierced, 1);
    }
}

TEST_F(BeamFixture, ARailBreaksEveryBreakableInItsWalkAndARevolverOnlyWeakOnes) {
    struct Row {
        game::BeamType type;
        bool weak, broken;
    };
    for (Row r : {Row{game::BeamType::Revolver, false, false}, Row{game::BeamType::Revolver, true, true},
                  Row{game::BeamType::Railgun, false, true}}) {
        BeamFixture range;
        range.SetUp();
        engine::GameObject* crate = range.Box("Crate", {0, 0, 4}, {1, 1, 1}, kLimb, game::tag::Breakable)->gameObject();
        engine::Ref<game::Breakable> breakable(crate->AddComponent<game::Breakable>());
        breakable->weak = r.weak;
        range.Beam({0, 0, 0}, 3, 1, r.type);
        range.world.Step();
        // Breaking may remove the crate, so an empty Ref counts as broken just as the flag does.
        EXPECT_EQ(!breakable || breakable->broken, r.broken)
            << static_cast<int>(r.type) << " weak " << r.weak;
    }
}

TEST_F(BeamFixture, ArmourReflectsTheShotIntoASecondBeamAndTheFirstEndsThere) {
    // A plate turned 45 degrees sends a shot along +z off along x.
    engine::BoxCollider* plate = Box("Plate", {0, 0, 5}, {4, 4, 0.2f}, kEnv, game::tag::Armor);
    plate->transform()->SetEulerAngles({0, 45, 0});
    game::RevolverBeam* beam = Beam({0, 0, 0});
    beam->alternateStartPoint = Vector3(0.2f, -0.1f, 0);
    world.Step();
    // The plate's face is 0.1 in front of its centre. At 45 degrees that is 0.1 / cos 45, about
    // 0.14 along z, so the line ends near 4.86.
    EXPECT_NEAR(beam->lineEnd().z, 5, 0.2f);
    auto beams = engine::FindObjectsOfType<game::RevolverBeam>();
    ASSERT_EQ(beams.size(), 2u);
    // The search promises no order, so the reflection is whichever beam is not the first one.
    game::RevolverBeam* bounce = beams[0] == beam ? beams[1] : beams[0];
    EXPECT_TRUE(bounce->noMuzzleflash);
    // The first beam's offset start point must not carry over to the reflection.
    EXPECT_TRUE(bounce->alternateStartPoint == Vector3::zero());
    EXPECT_NEAR(std::abs(bounce->transform()->forward().x), 1, 1e-3f);
    EXPECT_NEAR(bounce->transform()->forward().z, 0, 1e-3f);
}

TEST_F(BeamFixture, APiercingShotReflectedOffEnemyArmourLeavesThePlateAndHitsWhatLiesBeyond) {
    // Armour worn by an enemy sits on the hit layer, so the reflection's own sweep starts
    // inside the plate it bounced off.
    engine::BoxCollider* plate = Box("Plate", {0, 0, 5}, {4, 4, 0.2f}, kLimb, game::tag::Armor);
    plate->transform()->SetEulerAngles({0, 45, 0});
    // Reflecting +z off a plate turned by 45 degrees gives -x, so the husk stands on that side,
    // level with the plate.
    Husk beyond = MakeHusk({-6, 0, 5});
    beyond.head->SetActive(false);
    Beam({0, 0, 0}, 3, 1);
    size_t most = 0;
    for (int frame = 0; frame < 20; ++frame) {
        world.Step();
        // The peak is kept rather than the last count, so a brief extra beam is noticed too. Two
        // means the shot and one reflection.
        most = std::max(most, engine::FindObjectsOfType<game::RevolverBeam>().size());
    }
    EXPECT_EQ(most, 2u) << "the reflection kept bouncing off its own plate";
    EXPECT_LT(beyond.health(), 100);
}

TEST_F(BeamFixture, TwoHeadShotsMakeACombo) {
    Husk a = MakeHusk({-3, 0, 5}), b = MakeHusk({3, 0, 5});
    auto shootAt = [&](engine::GameObject* part) {
        game::RevolverBeam* beam = Beam({0, 0, 0});
        beam->transform()->LookAt(part->transform()->position());
        world.Step();
    };
    shootAt(a.head);
    shootAt(b.head);
    EXPECT_EQ(gc->headshots, 2);
    // The second head shot sets the timer to 3, and the same step already takes one frame off it.
    EXPECT_FLOAT_EQ(gc->headShotComboTime, 3 - testing_support::TestWorld::kFrame);
    ASSERT_FALSE(hud->styleNames.empty());
    EXPECT_EQ(hud->styleNames.back(), "<color=cyan>HEADSHOT COMBO x2</color>");
    // A body shot breaks the combo, so the head shot after it counts from 1 again.
    shootAt(a.body);
    EXPECT_EQ(gc->headshots, 0);
    shootAt(b.head);
    EXPECT_EQ(gc->headshots, 1);
}

TEST_F(BeamFixture, AFadingBeamRemovesItself) {
    game::RevolverBeam* beam = Beam({0, 0, 0});
    engine::Ref<engine::GameObject> obj(beam->gameObject());
    world.StepSeconds(0.6f);
    ASSERT_TRUE(obj);
    // 1 - 1.5 * 0.6 leaves 0.1. The width reaches zero after about 0.67 s, between this check and
    // the next.
    EXPECT_NEAR(beam->GetComponent<engine::LineRenderer>()->widthMultiplier, 0.1f, 0.03f);
    world.StepSeconds(0.1f);
    EXPECT_FALSE(obj);  // width 1 fades at 1.5 per second
}

}  // namespace
