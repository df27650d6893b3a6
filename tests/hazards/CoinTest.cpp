/*
 * Tosses, shoots, bounces and drops coins in a stepped world and checks what they do to husks,
 * glass, triggers and the style meter. A coin from MakeCoin is armed and hovers;
 * DelayedReflectRevolver or a Beam then sets it off, and the ricochet follows after a short delay,
 * so the tests step the world before they read health or lines. Tests that loop over cases set up
 * a new CoinRange for each one, which keeps the exact line counts of one case out of the next.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include "combat/Breakable.h"
#include "combat/RemoveOnImpact.h"
#include "engine/ui/Image.h"
#include "world/DeathZone.h"
#include "hazards/CoinRange.h"

namespace {

using engine::Vector3;
using hazards_test::CoinRange;
using weapons_test::Husk;
constexpr int kEnv = game::layer::Environment;

// One coin is tossed, a second press comes too soon and is ignored, and a third after the wait
// gives the second coin. The button is released before it is pressed again, so the cooldown is
// tested on new presses and not on a held button.
TEST_F(CoinRange, TheTossSpendsACoinArcsItAheadAndWaitsOutTheCooldown) {
    Give(1);
    rev->coin = coinTemplate;
    std::vector<engine::Image*> panels;
    for (int i = 0; i < 4; ++i) {
        panels.push_back(world.MakeWith<engine::Image>("Panel"));
        rev->coinPanels.emplace_back(panels.back());
    }
    rev->panelColor = engine::Color::white();
    world.StepSeconds(0.3f);

    Fire2(true);
    world.Step();
    auto coins = engine::FindObjectsOfType<game::Coin>();
    ASSERT_EQ(coins.size(), 1u);
    const Vector3 v = coins[0]->GetComponent<engine::Rigidbody>()->velocity();
    EXPECT_NEAR(v.z, 20, 0.01f);
    EXPECT_NEAR(v.y, 15, 0.5f);  // up, less one step of gravity
    EXPECT_LT(coins[0]->transform()->position().y, 0) << "it leaves from below the view";
    // About 300 of charge is left after one toss, and the last of the four panels, index 3, turns
    // red and reads almost empty.
    EXPECT_NEAR(rev->coinCharge, 300, 1);
    EXPECT_TRUE(panels[3]->color == engine::Color::red());
    EXPECT_LT(panels[3]->fillAmount, 0.05f);

    Fire2(false);
    world.Step();
    Fire2(true);
    world.Step();
    EXPECT_EQ(engine::FindObjectsOfType<game::Coin>().size(), 1u) << "the cooldown gates the next toss";
    Fire2(false);
    world.StepSeconds(0.25f);
    Fire2(true);
    world.Step();
    EXPECT_EQ(engine::FindObjectsOfType<game::Coin>().size(), 2u);

    rev->MaxCharge();
    EXPECT_TRUE(panels[3]->color == engine::Color::white()) << "a refilled panel takes its colour back";
}

// A row builds only the targets its flags name, and they lie in different directions from the
// coin: the second coin at z -6, the glass at z 8, the near husk at x 5, the far one at x -9. What
// gets hit therefore shows what the coin chose.
TEST_F(CoinRange, ARicochetPrefersACoinThenAVisibleEnemyThenGlassThenAnyDirection) {
    enum class Expect { Coin, NearEnemy, FarEnemy, Glass, Nowhere };
    struct Row {
        const char* name;
        bool coin, nearEnemy, wallBeforeNear, farEnemy, glass;
        Expect expect;
    } rows[] = {
        {"a second coin wins over an enemy", true, true, false, false, true, Expect::Coin},
        {"an enemy wins over glass", false, true, false, false, true, Expect::NearEnemy},
        {"an enemy behind a wall is skipped", false, true, true, true, false, Expect::FarEnemy},
        {"glass when no enemy is in view", false, false, false, false, true, Expect::Glass},
        {"anywhere when nothing is", false, false, false, false, false, Expect::Nowhere},
    };
    for (const Row& r : rows) {
        CoinRange range;
        range.SetUp();
        game::Coin* coin = range.MakeCoin({0, 0, 0});
        game::Coin* other = r.coin ? range.MakeCoin({0, 0, -6}) : nullptr;
        Husk nearHusk = r.nearEnemy ? range.MakeHusk({5, 0, 0}) : Husk{};
        // The wall at x 2.5 hides the near husk at x 5 but not the far one on the other side, so
        // the husk 9 units away becomes the right choice.
        if (r.wallBeforeNear) range.Box("Wall", {2.5f, 0, 0}, {0.5f, 6, 6}, kEnv, "Wall");
        Husk farHusk = r.farEnemy ? range.MakeHusk({-9, 0, 0}) : Husk{};
        game::Glass* pane = r.glass ? range.MakePane({0, 0, 8}) : nullptr;

        coin->DelayedReflectRevolver(Vector3::zero(), nullptr);
        // Long enough for one ricochet and no more: a second coin is already shot by now but has
        // not drawn a line of its own, so the count stays at 1.
        range.world.StepSeconds(0.12f);
        SCOPED_TRACE(r.name);
        EXPECT_EQ(range.RefLines().size(), 1u);
        EXPECT_FALSE(coin->gameObject()->activeSelf()) << "a shot coin is put away";
        if (other) { EXPECT_EQ(other->shot, r.expect == Expect::Coin); }
        if (other) { EXPECT_FLOAT_EQ(other->power, 2); }
        if (nearHusk.root) { EXPECT_EQ(nearHusk.health() < 100, r.expect == Expect::NearEnemy); }
        if (farHusk.root) { EXPECT_EQ(farHusk.health() < 100, r.expect == Expect::FarEnemy); }
        if (pane) { EXPECT_EQ(pane->broken, r.expect == Expect::Glass); }
        EXPECT_EQ(range.Scored("<color=cyan>RICOSHOT</color>"),
                  r.expect == Expect::NearEnemy || r.expect == Expect::FarEnemy);
    }
}

// Each bounce raises the next coin's power; the last coin hits with all of it.
TEST_F(CoinRange, AChainOfCoinsHitsTheEnemyWithOnePowerMorePerBounce) {
    // Holds the health lost to a single coin. That case must run first, because the chain of three
    // is expected to take three times as much.
    float lossOfOne = 0;
    for (int chain : {1, 3}) {
        CoinRange range;
        range.SetUp();
        std::vector<game::Coin*> coins;
        for (int i = 0; i < chain; ++i) coins.push_back(range.MakeCoin({0, 0, -3.0f * i}));
        // The husk stands 7 units past the last coin in both cases: z -7 after a coin at 0, z -13
        // after coins at 0, -3 and -6.
        Husk husk = range.MakeHusk({0, 0, -3.0f * chain - 4}, 1000);
        range.Beam({0, 0.05f, 10}, 1)->transform()->SetForward({0, 0, -1});
        // The wait grows by one ricochet delay per coin: 0.17 s for one, 0.41 s for three.
        range.world.StepSeconds(0.12f * chain + 0.05f);
        EXPECT_FLOAT_EQ(coins.back()->power, static_cast<float>(chain));
        EXPECT_EQ(range.RefLines().size(), static_cast<size_t>(chain));
        const float loss = 1000 - husk.health();
        ASSERT_GT(loss, 0) << chain;
        if (chain == 1) lossOfOne = loss;
        else EXPECT_NEAR(loss, lossOfOne * chain, 0.01f);
        EXPECT_EQ(husk.eid->hitter, "revolver");
    }
}

TEST_F(CoinRange, ACoinReflectsOncePerShotAndAnUnarmedCoinIgnoresTheBeam) {
    // Two beams meeting one coin in the same moment, or a chain that comes back round,
    // must not make it ricochet twice.
    game::Coin* coin = MakeCoin({0, 0, 0});
    Husk husk = MakeHusk({4, 0, 0}, 1000);
    coin->DelayedReflectRevolver(Vector3::zero(), nullptr);
    world.Step();
    // The first ricochet is still pending here, so this call has to be dropped. The wait below
    // would leave time for a second line if it were not.
    coin->DelayedReflectRevolver(Vector3::zero(), nullptr);
    world.StepSeconds(0.3f);
    EXPECT_EQ(RefLines().size(), 1u);
    const float once = 1000 - husk.health();
    EXPECT_GT(once, 0);

    // A chain that reaches a coin thrown a moment ago stops there, its line drawn.
    game::Coin* first = MakeCoin({0, 0, 10});
    first->DelayedReflectRevolver(Vector3::zero(), nullptr);
    world.StepSeconds(0.04f);
    // Built by hand, since MakeCoin would arm it. It appears 0.04 s into the first coin's delay,
    // and the ricochet comes within the 0.08 s that follow.
    engine::GameObject* fresh = world.Make("Coin", {0, 0, 13});
    DressCoin(fresh);
    fresh->GetComponent<engine::Rigidbody>()->SetUseGravity(false);
    world.StepSeconds(0.08f);  // the fresh coin is still unarmed when the ricochet reaches it
    // One line is left from the first half of the test and one runs to the fresh coin. The husk's
    // unchanged loss shows that the chain did not go on to it.
    EXPECT_EQ(RefLines().size(), 2u);
    EXPECT_FALSE(fresh->GetComponent<game::Coin>()->shot);
    EXPECT_FLOAT_EQ(1000 - husk.health(), once);
}

TEST_F(CoinRange, AWeakPointThatIsABreakableBreaksWithoutDamage) {
    Husk husk = MakeHusk({4, 0, 0});
    engine::GameObject* weak = Box("Weak Point", {4, 1.6f, 0}, {0.3f, 0.3f, 0.3f}, game::layer::Limb,
                                   game::tag::Breakable, husk.root)->gameObject();
    // Held by a Ref because breaking may destroy the object; the check below accepts an empty Ref
    // or the broken flag.
    engine::Ref<game::Breakable> breakable(weak->AddComponent<game::Breakable>());
    breakable->precisionOnly = true;
    husk.eid->weakPoint = weak;
    game::Coin* coin = MakeCoin({0, 0, 0});
    coin->DelayedReflectRevolver(Vector3::zero(), nullptr);
    world.StepSeconds(0.15f);
    EXPECT_TRUE(!breakable || breakable->broken);
    EXPECT_FLOAT_EQ(husk.health(), 100);
    EXPECT_TRUE(Scored("<color=lime>INTERRUPTION</color>"));
}

TEST_F(CoinRange, ARailShotHandsItsCopyToTheCoinWhichAimsItAtTheEnemy) {
    game::Coin* coin = MakeCoin({0, 0, 5});
    coin->power = 2;
    // The husk stands 6 units to the side of the coin, off the rail shot's path along z, so only
    // the copy can reach it.
    Husk husk = MakeHusk({6, 0, 5}, 1000);
    game::RevolverBeam* rail = Beam({0, 0, 0}, 1, 0, game::BeamType::Railgun);
    rail->damage = 3;
    world.Step();
    EXPECT_TRUE(coin->shot);
    EXPECT_TRUE(coin->altBeam);
    EXPECT_FLOAT_EQ(husk.health(), 1000) << "the rail shot itself passes the damage on";
    world.StepSeconds(0.12f);
    EXPECT_TRUE(RefLines().empty()) << "the copy draws its own line";
    EXPECT_LT(husk.health(), 1000);
    EXPECT_EQ(husk.eid->hitter, "railcannon");
    bool copyFound = false;
    for (auto* b : engine::FindObjectsOfType<game::RevolverBeam>())
        if (b != rail) {
            copyFound = true;
            // The copy has the shot's damage plus half the coin's power: 3 + 2 * 0.5 = 4.
            EXPECT_FLOAT_EQ(b->damage, 3 + 2 * 0.5f);
        }
    EXPECT_TRUE(copyFound);
}

// A charged shot ends at the coin and its copy leaves the coin still piercing: one shot,
// split at the coin, reaches every husk lined up on the way to the nearest.
TEST_F(CoinRange, AChargedShotThroughACoinGoesOnPiercingIntoTheHusksLinedUpBeyondIt) {
    game::Coin* coin = MakeCoin({0, 0, 5});
    coin->power = 2;
    // Two husks lie on one line from the coin, at x 4 and x 7, so a copy aimed at the nearer can
    // pierce into the farther. The third is behind the coin on the shot's own path.
    Husk nearHusk = MakeHusk({4, 0, 5}, 1000);
    Husk farHusk = MakeHusk({7, 0, 5}, 1000);
    Husk behindCoin = MakeHusk({0, 0, 12}, 1000);
    game::RevolverBeam* charged = Beam({0, 0, 0}, 4, 1);
    charged->damage = 2;
    world.Step();
    ASSERT_TRUE(coin->shot);
    world.StepSeconds(0.3f);
    EXPECT_LT(nearHusk.health(), 1000);
    EXPECT_LT(farHusk.health(), 1000) << "the copy pierces on past the nearest";
    EXPECT_FLOAT_EQ(behindCoin.health(), 1000) << "the shot itself ends at the coin";
    for (const Husk* h : {&nearHusk, &farHusk}) {
        EXPECT_EQ(h->eid->hitter, "revolver");
        EXPECT_NE(std::find(h->eid->hitterWeapons.begin(), h->eid->hitterWeapons.end(), "revolver0"),
                  h->eid->hitterWeapons.end());
    }
    int copies = 0;
    for (auto* b : engine::FindObjectsOfType<game::RevolverBeam>())
        if (b != charged) {
            ++copies;
            EXPECT_FLOAT_EQ(b->damage, 2 + 2 * 0.5f);
            EXPECT_GT(b->hitAmount, 1);
        }
    EXPECT_EQ(copies, 1);
}

TEST_F(CoinRange, ACoinAtRestOnTheFloorOrInADeathZoneGoesDullAndIsRemoved) {
    enum class Where { Resting, OnTheFloor, InADeathZone };
    for (Where where : {Where::Resting, Where::OnTheFloor, Where::InADeathZone}) {
        CoinRange range;
        range.SetUp();
        if (where == Where::OnTheFloor) range.Box("Floor", {0, -1, 0}, {10, 1, 10}, kEnv, "Floor");
        if (where == Where::InADeathZone) {
            engine::BoxCollider* pit = range.Box("Pit", {0, -3, 0}, {10, 2, 10}, 0);
            pit->SetTrigger(true);
            pit->gameObject()->AddComponent<game::DeathZone>();
        }
        engine::GameObject* go = range.world.Make("Coin", {0, where == Where::Resting ? 0 : 0.5f, 0});
        // DressCoin is used directly because MakeCoin gives the coin an upward drift, which would
        // keep it from coming to rest.
        range.DressCoin(go);
        if (where == Where::Resting) go->GetComponent<engine::Rigidbody>()->SetUseGravity(false);
        // Two Refs tell the component and its object apart: after 1 s the Coin is gone while the
        // object stays with a RemoveOnTime, and 5.1 s later the object is gone too. The assert on
        // the object comes before the raw pointer go is used again.
        engine::Ref<game::Coin> coin(go->GetComponent<game::Coin>());
        engine::Ref<engine::GameObject> alive(go);
        range.world.StepSeconds(1);
        const int row = static_cast<int>(where);
        EXPECT_FALSE(coin) << row;
        ASSERT_TRUE(alive) << row;
        EXPECT_NE(go->GetComponent<game::RemoveOnTime>(), nullptr) << row;
        range.world.StepSeconds(5.1f);
        EXPECT_FALSE(alive) << row;
    }
}

TEST_F(CoinRange, ACoinFlyingIntoACoinTriggerSwitchesItsObjectsOnce) {
    engine::GameObject* door = world.Make("Secret");
    door->SetActive(false);
    engine::BoxCollider* box = Box("Trigger", {0, 0, 3}, {2, 2, 2}, 0);
    box->SetTrigger(true);
    box->gameObject()->AddComponent<game::CoinActivated>()->toActivate.emplace_back(door);
    game::Coin* coin = MakeCoin({0, 0, 0});
    // At 10 units a second for 0.5 s the coin covers about 5 units and so passes through the
    // trigger centred at z 3. MakeCoin has already turned its gravity off.
    coin->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 10});
    world.StepSeconds(0.5f);
    EXPECT_TRUE(door->activeSelf());
    EXPECT_FALSE(box->enabled());
}

}  // namespace
