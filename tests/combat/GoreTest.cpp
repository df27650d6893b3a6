// Blood and gore: pools by gore type, a ready burst healing the player in it once, stain
// looks, a stain's first look for a remover, the per-room gore limit with its outside list,
// and a death in a room without a checkpoint.
#include <gtest/gtest.h>
#include "CombatRig.h"
#include "combat/Bloodsplatter.h"
#include "combat/BloodsplatterManager.h"
#include "combat/GoreZone.h"
#include "enemies/Gore.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"

using engine::Vector3;

namespace {
game::BloodsplatterManager* Pools(CombatRig& rig) {
    engine::GameObject* go = rig.w.Make("Gore Pools");
    engine::GameObject* store = rig.w.Make("Gore Store");
    store->transform()->SetParent(go->transform(), false);
    // Bursts wait under this inactive child, so they do nothing until they are handed out. The
    // templates below are assigned before the world steps, so filling starts with all four in
    // place.
    store->SetActive(false);
    auto* m = go->AddComponent<game::BloodsplatterManager>();
    m->head = CombatRig::Template("combat/BloodHead");
    m->limb = CombatRig::Template("combat/BloodLimb");
    m->body = CombatRig::Template("combat/BloodBody");
    m->small = CombatRig::Template("combat/BloodSmall");
    return m;
}
}  // namespace

TEST(Gore, EachPoolFillsToTenThenTwentyAndHandsOutItsOwnKind) {
    CombatRig rig(false);
    game::BloodsplatterManager* m = Pools(rig);
    rig.w.StepSeconds(0.85f);
    EXPECT_EQ(m->heads.size(), 10u);
    EXPECT_EQ(m->smalls.size(), 10u);
    rig.w.StepSeconds(0.8f);
    EXPECT_EQ(m->heads.size(), 20u);
    // Two more seconds would be ample for another ten at the pace seen so far, so a count still at
    // twenty shows a cap and not a slow fill.
    rig.w.StepSeconds(2);
    EXPECT_EQ(m->bodies.size(), 20u) << "never past twenty";
    struct Case {
        game::GoreType type;
        const char* name;
    } cases[] = {{game::GoreType::Head, "Blood Head(Clone)"},
                 {game::GoreType::Limb, "Blood Limb(Clone)"},
                 {game::GoreType::Body, "Blood Body(Clone)"},
                 {game::GoreType::Small, "Blood Small(Clone)"}};
    for (const Case& c : cases) {
        engine::GameObject* burst = m->GetGore(c.type);
        ASSERT_TRUE(burst);
        EXPECT_EQ(burst->name(), c.name);
        EXPECT_TRUE(burst->activeInHierarchy()) << "out of the waiting store";
    }
    // One head was taken from twenty, and no step has run since, so there has been no chance to
    // refill. This shows that handing a burst out also removes it from its pool.
    EXPECT_EQ(m->heads.size(), 19u);
    // Seven lies outside the known gore types and must give null, not a burst from some other
    // pool.
    EXPECT_EQ(m->GetGore(static_cast<game::GoreType>(7)), nullptr);
    m->smalls.clear();
    EXPECT_EQ(m->GetGore(game::GoreType::Small), nullptr) << "an empty pool gives nothing";
}

TEST(Gore, AReadyBurstHealsThePlayerStandingInItOnceAndAnUnreadyOneNever) {
    for (bool ready : {true, false}) {
        CombatRig rig;
        game::BloodsplatterManager* m = Pools(rig);
        // A short wait is enough here: a single head is needed, not a full pool.
        rig.w.StepSeconds(0.3f);
        rig.body->hp = 50;
        engine::GameObject* burst = m->GetGore(game::GoreType::Head);
        ASSERT_TRUE(burst);
        burst->transform()->SetPosition(rig.player->transform()->position() + Vector3(0, 0, 1));
        // The amount is set in both cases, so readiness is the only difference between them: 50 +
        // 15 = 65 when ready, and still 50 when not.
        game::gore::SetHealing(burst, 15);
        if (ready) game::gore::Ready(burst);
        auto* splatter = burst->GetComponent<game::Bloodsplatter>();
        splatter->hpOnParticleCollision = false;  // the trigger alone
        // The player stays in the burst for a full second, so healing on repeated contact would
        // take health to 80 or more.
        rig.w.StepSeconds(1);
        EXPECT_EQ(rig.body->hp, ready ? 65 : 50) << (ready ? "ready" : "not ready");
    }
}

TEST(Gore, EveryStainLookCanComeUpEvenWithOnlyOne) {
    testing_support::TestWorld w;
    // One look is the edge case, where 0 is the only index allowed. With three looks picked
    // evenly, missing one in 200 draws is so unlikely that a zero count means the look cannot come
    // up.
    for (int count : {1, 2, 3}) {
        std::vector<int> seen(static_cast<size_t>(count), 0);
        for (int i = 0; i < 200; ++i) {
            const int k = game::StainMaterialIndex(count);
            ASSERT_GE(k, 0);
            ASSERT_LT(k, count);
            ++seen[static_cast<size_t>(k)];
        }
        for (int s : seen) EXPECT_GT(s, 0) << count << " looks";
    }
}

TEST(Gore, TheStainChanceFollowsTheStoredChanceAndHalves) {
    testing_support::TestWorld w;
    struct Case {
        int stored;
        bool half;
        int chance;
    } cases[] = {{50, false, 50}, {50, true, 25}, {0, false, 0}, {100, true, 50}};
    for (const Case& c : cases) {
        // The stored value changes from case to case with nothing told to reload, so StainChance
        // has to read it at each call.
        engine::Prefs::SetInt("BlStCh", c.stored);
        EXPECT_EQ(game::StainChance(c.half), c.chance);
    }
}

TEST(Gore, AStainOnARemoverGoesAtOnceAndAnyOtherStaysAsAPictureWithoutPhysics) {
    for (bool onRemover : {true, false}) {
        CombatRig rig(false);
        if (onRemover) {
            engine::GameObject* remover = rig.w.Make("Remover", Vector3(0, 0.05f, 0));
            remover->SetLayer(18);
            // The box reaches from height 0 to 0.1, so the stain at 0.02 lies inside it.
            remover->AddComponent<engine::BoxCollider>()->SetSize(Vector3(2, 0.1f, 2));
        }
        // The remover has to be known to the physics before the stain takes its first look, so the
        // world steps once before the stain is made.
        rig.w.Step();
        engine::Ref<engine::GameObject> stain(rig.Spawn("combat/Bloodstain", Vector3(0, 0.02f, 0),
                                                        engine::Quaternion::Euler(90, 0, 0)));
        ASSERT_TRUE(stain);
        rig.w.StepSeconds(0.2f);
        if (onRemover) {
            EXPECT_FALSE(stain) << "a remover under a fresh stain takes it";
            // The stain is gone in this case, so the checks below must not touch it.
            continue;
        }
        ASSERT_TRUE(stain) << "no remover: the stain stays";
        EXPECT_FALSE(stain->GetComponent<game::Bloodstain>()->checking);
        EXPECT_EQ(stain->GetComponent<engine::Collider>(), nullptr) << "past its check it keeps no trigger";
        EXPECT_EQ(stain->GetComponent<engine::Rigidbody>(), nullptr) << "nor a body";
        EXPECT_TRUE(stain->GetComponentInChildren<engine::Renderer>()) << "its picture stays";
        rig.w.StepSeconds(1);
        EXPECT_TRUE(stain);
    }
}

TEST(Gore, ARoomTrimsItsGoreToTheLimitOldestFirstAndItsOutsideListShrinksWithIt) {
    CombatRig rig(false);
    // The limit is stored before the room is made, so it is in force from the room's first frame.
    engine::Prefs::SetInt("MaGo", 5);
    engine::GameObject* room = rig.w.Make("Room");
    auto* zone = room->AddComponent<game::GoreZone>();
    rig.w.Step();
    ASSERT_TRUE(zone->goreZone && zone->gibZone) << "made at start when missing";
    std::vector<engine::Ref<engine::GameObject>> blood, outside;
    for (int i = 0; i < 7; ++i) {
        engine::GameObject* b = rig.w.Make("Blood " + std::to_string(i));
        b->transform()->SetParent(zone->goreZone.get(), false);
        blood.emplace_back(b);
        engine::GameObject* o = rig.w.Make("Stain " + std::to_string(i));
        outside.emplace_back(o);
        zone->outsideGore.emplace_back(o);
    }
    // This leaves a dead entry in a list of seven with six live stains. The dead one must be
    // dropped before counting, so that 6 - 5 = 1 live stain goes. Counting it would cost
    // outside[1] as well.
    engine::Destroy(outside[6].get());  // one is gone with its moving object
    rig.w.StepSeconds(1.05f);
    // Seven under a limit of five means two go, and the order of removal follows the order in
    // which they were added.
    EXPECT_FALSE(blood[0]);
    EXPECT_FALSE(blood[1]);
    EXPECT_TRUE(blood[2]) << "the newest five stay";
    EXPECT_EQ(zone->goreZone->childCount(), 5);
    EXPECT_EQ(zone->outsideGore.size(), 5u) << "the list holds only what is left";
    EXPECT_FALSE(outside[0]);
    EXPECT_TRUE(outside[1]);
}

TEST(Gore, ADeathInARoomWithoutACheckpointIsRecordedAsNothing) {
    CombatRig rig(false);
    auto* zone = rig.w.MakeWith<game::GoreZone>("Room");
    rig.w.Step();
    zone->AddDeath();  // no checkpoint: nothing to count and nothing to crash on
    auto* checkpoint = rig.w.MakeWith<game::CheckPoint>("Checkpoint");
    zone->checkpoint = checkpoint;
    zone->AddDeath();
    // Two deaths were reported but one is counted: the one before the checkpoint was set is
    // dropped, not saved up for it.
    EXPECT_EQ(checkpoint->restartDeaths, 1);
}
