// Nails and magnets: a nail sticks in the husk or the wall it meets, its damage softened by
// each magnet that sits in that husk, the style a magnet-borne kill earns, the zap's sparks;
// magnets pull loose nails and nailed husks but never big ones, and fling their nails at
// what is near when they go.
#include <gtest/gtest.h>
#include <algorithm>
#include <sstream>
#include <string>
#include "arsenal/NailgunRig.h"
#include "combat/Breakable.h"
#include "combat/Flammable.h"
#include "engine/physics/Collider.h"

namespace {

using arsenal_test::NailgunRig;
using engine::Vector3;

// A nail from the template at pos, already flying along +z.
game::Nail* Fly(NailgunRig& rig, engine::GameObject* tmpl, Vector3 pos) {
    // The nail faces -z while it flies along +z, so its path comes from the velocity set next and
    // not from its facing.
    engine::GameObject* go = engine::Instantiate(tmpl, pos, engine::Quaternion::LookRotation({0, 0, -1}));
    go->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 100});
    auto* n = go->GetComponent<game::Nail>();
    n->weaponType = "nailgun1";
    (void)rig;
    return n;
}

// Named by the meter: still queued, or already a line of the feed ("+ NAME").
bool Scored(const game::StyleHUD* hud, const std::string& name) {
    // Names are compared whole, here and in the feed. A search for part of a line would find the
    // plain NAILBOMBED inside the grey one and mix up a kill with a mere hurt.
    if (std::find(hud->styleNames.begin(), hud->styleNames.end(), name) != hud->styleNames.end()) return true;
    std::istringstream feed(hud->feed());
    for (std::string line; std::getline(feed, line);)
        if (line == "+ " + name) return true;
    return false;
}

TEST_F(NailgunRig, ANailSticksInTheHuskItMeetsAndRidesTheHitCollider) {
    weapons_test::Husk husk = MakeHusk({0, 0, 6});
    Give(0);
    gun->Shoot();
    game::Nail* n = Live("Nail(Clone)")[0]->GetComponent<game::Nail>();
    // The handle reads as empty once the nail is destroyed, which a raw pointer cannot show. The
    // last check relies on it.
    engine::Ref<game::Nail> ref(n);
    ASSERT_TRUE(world.StepUntil([&] { return n->hit; }, 30));
    // Removal of the nail's body may only complete at the end of a frame, so a step passes before
    // the body is expected to be missing.
    world.Step();
    EXPECT_LT(husk.health(), 100);
    EXPECT_EQ(husk.eid->hitter, "nail");
    // The name carries the variation given above, 0, which credits the hit to that form of the
    // nailgun.
    EXPECT_EQ(husk.eid->hitterWeapons, std::vector<std::string>{"nailgun0"});
    EXPECT_EQ(husk.eid->nailsAmount, 1);
    ASSERT_EQ(husk.eid->nails.size(), 1u);
    EXPECT_EQ(husk.eid->nails[0].get(), n);
    EXPECT_EQ(n->transform()->parent(), husk.body->transform());
    // With its body gone and its collider off, a stuck nail can neither push the husk it rides nor
    // strike again.
    EXPECT_EQ(n->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_FALSE(n->GetComponent<engine::Collider>()->enabled());
    // The stuck nail outlives the loose nail's five seconds.
    world.StepSeconds(6);
    EXPECT_TRUE(ref);
}

TEST_F(NailgunRig, ANailInAWallGoesAfterASecondAndBreaksOrLightsOnlyWhatItMay) {
    struct Row {
        bool heated, weak, precisionOnly, breaks;
    };
    // In these rows a wall breaks when it is weak or the nail is heated, unless it is marked
    // precisionOnly. The last row meets both conditions for breaking and still holds because of
    // that mark.
    const Row rows[] = {
        {false, false, false, false},
        {false, true, false, true},
        {true, false, false, true},
        {true, true, true, false},
    };
    for (const Row& r : rows) {
        NailgunRig rig;
        // The test framework calls SetUp only on the fixture it creates itself. A rig made for a
        // row needs the call by hand, or its nail templates would still be null.
        rig.SetUp();
        engine::BoxCollider* wall = rig.Box("Wall", {0, 0, 4}, {4, 4, 0.5f}, game::layer::Environment);
        // Weak handles: a broken wall is destroyed with everything on it.
        engine::Ref<game::Breakable> breakable(wall->gameObject()->AddComponent<game::Breakable>());
        breakable->weak = r.weak;
        breakable->precisionOnly = r.precisionOnly;
        engine::Ref<game::Flammable> fuel(wall->gameObject()->AddComponent<game::Flammable>());
        game::Nail* n = Fly(rig, r.heated ? rig.heatedNail : rig.nail, {0, 0, 1});
        engine::Ref<game::Nail> ref(n);
        ASSERT_TRUE(rig.world.StepUntil([&] { return n->hit; }, 30));
        // An empty handle counts as broken, since the wall may already be destroyed. It must be
        // tested first, because reading the flag through it would fail.
        EXPECT_EQ(!breakable || breakable->broken, r.breaks) << "heated " << r.heated << " weak " << r.weak;
        // Burning can be checked only while the wall still exists, so a row whose wall has gone
        // skips this part.
        if (fuel) {
            EXPECT_EQ(fuel->burning, r.heated);  // a heated nail lights what it sticks in
            EXPECT_FLOAT_EQ(fuel->heat, r.heated ? 2.0f : 0.0f);
        }
        rig.world.StepSeconds(1.05f);
        EXPECT_FALSE(ref);
    }
}

TEST(Nail, EachMagnetSittingInTheHitHuskHalvesTheNailsDamage) {
    struct Row {
        int ownMagnets, otherMagnets;
        float share;
    };
    // The row without magnets must stay first, as it measures the full damage that the others are
    // compared with. Two magnets in the husk leave 0.5 times 0.5, a quarter, while one that does
    // not list the husk takes nothing off.
    const Row rows[] = {{0, 0, 1}, {1, 0, 0.5f}, {2, 0, 0.25f}, {0, 1, 1}};
    float full = 0;
    for (const Row& r : rows) {
        NailgunRig rig;
        rig.SetUp();
        weapons_test::Husk husk = rig.MakeHusk({0, 0, 4}, 100);
        game::Nail* n = Fly(rig, rig.nail, {0, 0, 1});
        for (int i = 0; i < r.ownMagnets + r.otherMagnets; ++i) {
            auto* m = rig.world.MakeWith<game::Magnet>("Held By");
            // Listing the husk among those the magnet ignores is what makes the magnet count as
            // sitting in it.
            if (i < r.ownMagnets) m->ignoredEids.emplace_back(husk.eid);
            // The catch is reported by hand, so the test needs no magnet sphere and the nail's
            // straight flight is not left to a pull.
            n->MagnetCaught(m);
        }
        ASSERT_TRUE(rig.world.StepUntil([&] { return n->hit; }, 30));
        const float dealt = 100 - husk.health();
        if (r.ownMagnets + r.otherMagnets == 0) full = dealt;
        // If the first nail dealt nothing, each share of zero would also be zero and the rows
        // would pass without proving anything.
        ASSERT_GT(full, 0);
        EXPECT_NEAR(dealt, full * r.share, 1e-4f) << r.ownMagnets << " own, " << r.otherMagnets << " other";
    }
}

TEST(Nail, MagnetBorneKillsEarnTheirStyle) {
    struct Row {
        const char* name;
        int magnets;
        bool ownMagnet, launched, kills;
        const char* bonus;  // null: no magnet bonus at all
    };
    // A magnet in the husk itself earns no bonus even on a kill. A flung nail earns one either
    // way, grey when the husk survives.
    const Row rows[] = {
        {"one magnet", 1, false, false, true, "<color=cyan>ATTRAPTOR</color>"},
        {"two magnets", 2, false, false, true, "<color=cyan>BIPOLAR</color>"},
        {"held by the magnet in the husk", 1, true, false, true, nullptr},
        {"flung, kills", 0, false, true, true, "NAILBOMBED"},
        {"flung, hurts", 0, false, true, false, "<color=grey>NAILBOMBED</color>"},
    };
    for (const Row& r : rows) {
        NailgunRig rig;
        rig.SetUp();
        // The health decides the outcome: 0.1 falls to a single nail even when a magnet in the
        // husk halves its damage, while 100 survives it.
        weapons_test::Husk husk = rig.MakeHusk({0, 0, 4}, r.kills ? 0.1f : 100);
        game::Nail* n = Fly(rig, rig.nail, {0, 0, 1});
        for (int i = 0; i < r.magnets; ++i) {
            auto* m = rig.world.MakeWith<game::Magnet>("Held By");
            if (r.ownMagnet) m->ignoredEids.emplace_back(husk.eid);
            n->MagnetCaught(m);
        }
        // The flag is set directly, standing in for a magnet's destruction, which the last test in
        // this file plays out in full.
        n->launched = r.launched;
        ASSERT_TRUE(rig.world.StepUntil([&] { return n->hit; }, 30)) << r.name;
        EXPECT_EQ(husk.eid->dead, r.kills) << r.name;
        // All four names are looked up in each row, so a wrong or additional bonus fails too. For
        // a null bonus the && stops before the string comparison, which must not be given a null
        // pointer.
        for (const char* any : {"<color=cyan>ATTRAPTOR</color>", "<color=cyan>BIPOLAR</color>", "NAILBOMBED",
                                "<color=grey>NAILBOMBED</color>"})
            EXPECT_EQ(Scored(rig.hud, any), r.bonus && std::string(any) == r.bonus) << r.name << ": " << any;
    }
}

TEST_F(NailgunRig, AZappedNailLeavesSparksWhenItGoesAndAPlainOneDoesNot) {
    engine::GameObject* sparks = Dormant("Sparks");
    // The plain nail goes first. In the other order, sparks left by the zapped nail could still be
    // there and spoil the count of zero.
    for (bool zapped : {false, true}) {
        auto* n = engine::Instantiate(nail, {0, 5, 0}, engine::Quaternion::identity())->GetComponent<game::Nail>();
        n->zapParticle = sparks;
        if (zapped) n->Zap();
        world.Step();
        engine::Destroy(n->gameObject());
        world.Step();
        EXPECT_EQ(Live("Sparks(Clone)").size(), zapped ? 1u : 0u);
    }
}

TEST_F(NailgunRig, AMagnetPullsLooseNailsAndNailedHusksButNeverBigOnesOrItsOwn) {
    // Everything placed below starts within the radius of 8: the loose nail about 5.8 away, the
    // husks 4 or 3.5. A husk that stays put is therefore refused for some reason other than
    // distance.
    game::Magnet* magnet = MakeMagnet({0, 0, 10}, 8);
    auto* loose = engine::Instantiate(nail, {0, 3, 5}, engine::Quaternion::identity())->GetComponent<game::Nail>();
    weapons_test::Husk nailed = MovableHusk({4, 0, 10});
    weapons_test::Husk bare = MovableHusk({-4, 0, 10});
    weapons_test::Husk big = MovableHusk({0, 0, 14});
    weapons_test::Husk own = MovableHusk({0, 0, 6.5f});
    big.eid->bigEnemy = true;
    magnet->ignoredEids.emplace_back(own.eid);
    // The bare husk is left out on purpose. The big one and the magnet's own get as many nails as
    // the pulled one, so only their size or the ignore list can hold them back.
    for (auto* h : {&nailed, &big, &own}) h->eid->nailsAmount = 3;
    world.Step(2);
    ASSERT_EQ(loose->magnets.size(), 1u);
    // Loose metal swings through the magnet and back; a husk is heavy and only drifts in.
    float nearest = 100;
    // The closest approach over the whole swing is kept, since the nail may be far out again by
    // the last frame.
    for (int frame = 0; frame < 30; ++frame) {
        world.Step();
        nearest = std::min(nearest, Vector3::Distance(loose->transform()->position(), magnet->transform()->position()));
    }
    // Gives how much nearer to the magnet an object has come since its start: positive when pulled
    // in, zero when it stayed.
    auto towardMagnet = [&](engine::GameObject* go, Vector3 start) {
        return Vector3::Distance(start, magnet->transform()->position()) -
               Vector3::Distance(go->transform()->position(), magnet->transform()->position());
    };
    EXPECT_LT(nearest, 1);
    EXPECT_GT(towardMagnet(nailed.root, {4, 0, 10}), 0.05f);
    EXPECT_TRUE(nailed.eid->magneted);
    EXPECT_NEAR(towardMagnet(bare.root, {-4, 0, 10}), 0, 1e-3f);  // no nails: nothing to pull by
    EXPECT_NEAR(towardMagnet(big.root, {0, 0, 14}), 0, 1e-3f);
    EXPECT_NEAR(towardMagnet(own.root, {0, 0, 6.5f}), 0, 1e-3f);
    EXPECT_FALSE(big.eid->magneted);
}

TEST_F(NailgunRig, ADestroyedMagnetFlingsItsNailsAtTheHuskNearbyAndEachKillIsNailbombed) {
    game::Magnet* magnet = MakeMagnet({0, 0, 0}, 6);
    // At 12 units the husk is outside the magnet's radius of 6, so only the nail, held 2 units
    // from the centre, is caught. The husk can be hit only once that nail is flung.
    weapons_test::Husk husk = MakeHusk({0, 0, 12}, 0.1f);
    auto* held = engine::Instantiate(nail, {0, 0, 2}, engine::Quaternion::identity())->GetComponent<game::Nail>();
    world.Step(2);
    ASSERT_EQ(held->magnets.size(), 1u);
    engine::Destroy(magnet->gameObject());
    // Destruction completes during this step, and by its end the nail must be marked as flung and
    // hold no reference to the magnet that is gone.
    world.Step();
    EXPECT_TRUE(held->launched);
    EXPECT_TRUE(held->magnets.empty());
    ASSERT_TRUE(world.StepUntil([&] { return held->hit; }, 120));
    EXPECT_TRUE(husk.eid->dead);
    // The plain name is the one for a kill, so this also rules out the grey form being scored in
    // its place.
    EXPECT_TRUE(Scored(hud, "NAILBOMBED"));
}

}  // namespace
