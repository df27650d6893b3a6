// Enemy melee volumes: the window hurts each other-type enemy once, corpses' heads again and
// again but never their bodies, and enemy damage is given in tenths.
#include <gtest/gtest.h>
#include "Husk.h"
#include "enemies/SwingCheck2.h"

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
