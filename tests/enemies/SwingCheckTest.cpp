// Enemy melee volumes: the window hurts the player once and each other-type enemy once,
// corpses' heads again and again but never their bodies, and enemy damage is given in tenths.
#include <gtest/gtest.h>
#include "Husk.h"
#include "enemies/SwingCheck.h"
#include "enemies/SwingCheck2.h"
#include "enemies/ZombieMelee.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

using engine::Vector3;

namespace {
// A volume held by an enemy of the given type, with no body of its own to answer hits.
game::SwingCheck2* MakeVolume(testing_support::TestWorld& w, game::EnemyType ownerType) {
    engine::GameObject* owner = w.Make("Owner", Vector3(0, 0, 2));
    owner->SetTag("Enemy");
    owner->AddComponent<game::EnemyIdentifier>()->type = ownerType;
    engine::GameObject* arm = w.Make("Swing");
    arm->transform()->SetParent(owner->transform(), false);
    auto* check = arm->AddComponent<game::SwingCheck2>();
    w.Step();
    return check;
}
}  // namespace

TEST(SwingCheck2, EnemyDamageIsGivenInTenths) {
    struct Case {
        int damage, enemyDamage;
        float dealt;
    } cases[] = {{30, 10, 1}, {25, 0, 2}, {30, 19, 1}, {5, 0, 0}};
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        Husk h = MakeHusk(w, 100);
        auto* check = MakeVolume(w, game::EnemyType::Machine);
        check->damage = c.damage;
        check->enemyDamage = c.enemyDamage;
        check->DamageStart();
        check->Touch(h.torso);
        EXPECT_FLOAT_EQ(100 - h.zombie->health, c.dealt) << c.damage << "/" << c.enemyDamage;
        EXPECT_EQ(h.eid->hitter, "enemy");
    }
}

TEST(SwingCheck2, HitsEachEnemyOncePerWindowAndNeverItsOwnKind) {
    testing_support::TestWorld w;
    Husk h = MakeHusk(w, 100);
    auto* kin = MakeVolume(w, game::EnemyType::Zombie);
    kin->damage = 50;
    kin->DamageStart();
    kin->Touch(h.torso);
    EXPECT_FLOAT_EQ(h.zombie->health, 100);

    auto* check = MakeVolume(w, game::EnemyType::Machine);
    check->damage = 20;
    check->DamageStart();
    check->Touch(h.torso);
    check->Touch(h.arm);
    EXPECT_FLOAT_EQ(h.zombie->health, 98);
    check->DamageStop();
    check->DamageStart();
    check->Touch(h.arm);
    EXPECT_FLOAT_EQ(h.zombie->health, 96);
}

TEST(SwingCheck2, ACorpsesHeadIsHitByEveryContactItsBodyNever) {
    testing_support::TestWorld w;
    Husk h = MakeHusk(w, 1);
    h.Hit(h.arm, "revolver", 5);
    ASSERT_TRUE(h.eid->dead);
    const float after = h.zombie->health;
    auto* check = MakeVolume(w, game::EnemyType::Machine);
    check->damage = 20;
    check->DamageStart();
    check->Touch(h.torso);
    EXPECT_FLOAT_EQ(h.zombie->health, after);
    check->Touch(h.head);
    check->Touch(h.head);
    EXPECT_FLOAT_EQ(h.zombie->health, after - 4);
}

namespace {
// Counts the "PlayerBeenHit" messages a volume sends to its owner.
struct BeenHitCounter : engine::Behaviour {
    int count = 0;
    void PlayerBeenHit() { ++count; }
    static void Describe(engine::Schema<BeenHitCounter>& s) { s.op("PlayerBeenHit", &BeenHitCounter::PlayerBeenHit); }
};

engine::GameObject* MakePlayer(testing_support::TestWorld& w, Vector3 at, int layer = 2) {
    engine::GameObject* player = w.Make("Player", at);
    player->SetTag("Player");
    player->SetLayer(layer);
    return player;
}
}  // namespace

TEST(SwingCheck2, HurtsThePlayerOncePerWindow) {
    testing_support::TestWorld w;
    auto* check = MakeVolume(w, game::EnemyType::Zombie);
    auto* owner = check->transform()->parent()->gameObject()->AddComponent<BeenHitCounter>();
    engine::GameObject* player = MakePlayer(w, Vector3(0, 0, 1));
    engine::LogCapture log;
    check->damage = 30;
    check->DamageStart();
    check->Touch(player);
    check->Touch(player);  // left and came back in the same window
    EXPECT_TRUE(check->playerBeenHit);
    EXPECT_EQ(owner->count, 1);
    EXPECT_TRUE(log.Contains("Hit Player!!!"));
    check->DamageStop();
    EXPECT_FALSE(check->playerBeenHit);
    check->DamageStart();
    check->Touch(player);
    EXPECT_EQ(owner->count, 2);
}

TEST(SwingCheck2, SparesAnInvinciblePlayerAndOneBehindAWallWhenTheLineCounts) {
    struct Case {
        const char* name;
        int playerLayer;
        bool wall, lineCheck, hurt;
    } cases[] = {
        {"in reach", 2, false, false, true},
        {"invincible", 15, false, false, false},
        {"behind a wall, line checked", 2, true, true, false},
        {"behind a wall, line not checked", 2, true, false, true},
        {"clear line, line checked", 2, false, true, true},
    };
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        auto* check = MakeVolume(w, game::EnemyType::Zombie);
        check->useRaycastCheck = c.lineCheck;
        check->lmask = engine::LayerMask(1 << 8);
        if (c.wall) {
            engine::GameObject* wall = w.Make("Wall", Vector3(0, 0, 4));
            wall->SetLayer(8);
            wall->AddComponent<engine::BoxCollider>()->SetSize(Vector3(4, 4, 0.5f));
        }
        engine::GameObject* player = MakePlayer(w, Vector3(0, 0, 6), c.playerLayer);
        w.Step();
        check->DamageStart();
        check->Touch(player);
        EXPECT_EQ(check->playerBeenHit, c.hurt) << c.name;
    }
}

namespace {

// A husk with a bite brain and the older melee volume, and a player far off it; the tests
// hand the volume its trigger events themselves.
struct OldSwingRig {
    game::ZombieMelee* melee;
    game::SwingCheck* swing;
    engine::SphereCollider* playerCol;
    explicit OldSwingRig(testing_support::TestWorld& w) {
        Husk h = MakeHusk(w, 10, nullptr, false);
        melee = h.root->AddComponent<game::ZombieMelee>();
        engine::GameObject* volume = w.Make("Old Swing");
        volume->transform()->SetParent(h.root->transform(), false);
        swing = volume->AddComponent<game::SwingCheck>();
        playerCol = MakePlayer(w, Vector3(0, 0, 20))->AddComponent<engine::SphereCollider>();
    }
};

}  // namespace

// The older volume re-checks on a pulse that drains per physics step: a player standing in
// it during a lunge is hurt at the first re-check, then not again until the lunge ends.
TEST(SwingCheck, APlayerInsideIsHurtOncePerLungeAtThePulse) {
    testing_support::TestWorld w;
    OldSwingRig rig(w);
    auto* melee = rig.melee;
    auto* swing = rig.swing;
    auto* playerCol = rig.playerCol;
    w.Step();

    engine::LogCapture log;
    auto hurts = [&] {
        int n = 0;
        for (auto& e : log.entries()) n += e.text == "Step 2";
        return n;
    };
    swing->OnTriggerEnter(*playerCol);
    EXPECT_GT(melee->coolDown, 0) << "a player walking in starts a bite";
    melee->damaging = true;
    w.StepSeconds(1.5f);
    EXPECT_EQ(hurts(), 0) << "the first pulse is a hundred physics steps away";
    w.StepSeconds(0.6f);
    EXPECT_EQ(hurts(), 1);
    w.StepSeconds(2.1f);
    EXPECT_EQ(hurts(), 1) << "one hurt per lunge";
    melee->damaging = false;
    w.StepSeconds(2.1f);
    EXPECT_TRUE(log.Contains("Step 3"));
    melee->damaging = true;
    w.StepSeconds(2.1f);
    EXPECT_EQ(hurts(), 2);
}

// An enemy limb that walks into the older volume is struck at once, and that strike spends
// the lunge; the player standing inside still waits for the pulse, and is not bitten by it.
TEST(SwingCheck, AnEnemyWalkingInIsStruckAtOnceWhileThePlayerWaitsForThePulse) {
    testing_support::TestWorld w;
    OldSwingRig rig(w);
    auto* melee = rig.melee;
    auto* swing = rig.swing;
    auto* playerCol = rig.playerCol;
    engine::GameObject* machine = w.Make("Machine", Vector3(0, 0, -20));
    machine->SetTag("Enemy");
    auto* victim = machine->AddComponent<game::EnemyIdentifier>();
    victim->type = game::EnemyType::Machine;
    engine::GameObject* limb = HuskPart(machine, "Machine Arm", "Limb");
    auto* limbCol = limb->AddComponent<engine::BoxCollider>();
    w.Step();

    swing->OnTriggerEnter(*playerCol);
    melee->damaging = true;
    engine::LogCapture log;
    swing->OnTriggerEnter(*limbCol);
    EXPECT_EQ(victim->hitter, "enemy");
    EXPECT_FALSE(melee->damaging) << "the strike spends the lunge";
    EXPECT_FALSE(log.Contains("Step 1")) << "the player is not looked at before the pulse";
    w.StepSeconds(2.1f);
    EXPECT_FALSE(log.Contains("Step 2"));
}
