// Projectiles: straight flight, the homing kinds, damage by owner kind, corpses flown
// through, and a shot that explodes doing so once.
#include <gtest/gtest.h>
#include "CombatRig.h"
#include "combat/Explosion.h"
#include "combat/Projectile.h"
#include "enemies/Zombie.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

using engine::Vector3;

namespace {
// The tests spawn a husk projectile in a fresh CombatRig, step the world and check where the shot
// went, whom it hurt or what it left behind. Shot() places the projectile and turns it toward a
// point; a test then sets the projectile's fields before the first step, so they are in force from
// the start of the flight. A raw pointer cannot tell that a projectile is gone, so a Ref is kept
// beside it, and its turning empty is the sign of impact.
game::Projectile* Shot(CombatRig& rig, Vector3 at, Vector3 toward) {
    engine::GameObject* go = rig.Spawn("combat/HuskProjectile", at);
    go->transform()->LookAt(toward);
    return go->GetComponent<game::Projectile>();
}
}  // namespace

TEST(Projectile, AShotFliesStraightAtItsSpeedAndEveryHomingKindTurnsTowardItsTarget) {
    struct Case {
        game::HomingType type;
        const char* name;
    } cases[] = {{game::HomingType::None, "none"},
                 {game::HomingType::Standard, "standard"},
                 {game::HomingType::Loose, "loose"},
                 {game::HomingType::Horizontal, "horizontal"}};
    for (const Case& c : cases) {
        CombatRig rig(false);
        engine::GameObject* target = rig.w.Make("Target", Vector3(20, 2, 0));
        game::Projectile* p = Shot(rig, Vector3(0, 2, 0), Vector3(0, 2, 20));
        // Without the random part of the speed the distance is exact enough to check: 30 per
        // second for 0.5 s gives z = 15.
        p->speedRandomizer = 0;
        p->homingType = c.type;
        p->turnSpeed = 180;
        // The shot faces +z and the target stands at +x, a quarter turn to the right, so sideways
        // travel can only come from homing.
        p->target = target->transform();
        engine::Ref<game::Projectile> shot(p);
        rig.w.StepSeconds(0.5f);
        ASSERT_TRUE(shot) << c.name;
        const Vector3 pos = shot->transform()->position();
        if (c.type == game::HomingType::None) {
            EXPECT_NEAR(pos.z, 15, 1.5f) << "30 per second for half a second";
            EXPECT_NEAR(pos.x, 0, 0.01f);
        } else {
            EXPECT_GT(pos.x, 0.5f) << c.name << " bends toward the target on its right";
        }
    }
}

TEST(Projectile, DamageToAnEnemyDependsOnWhoOwnsTheShot) {
    struct Case {
        const char* name;
        bool friendly, playerBullet;
        const char* hitter;
        float dealt;  // of damage 20
    } cases[] = {{"enemy shot", false, false, "enemy", 2},
                 {"parried shot", true, false, "projectile", 5},
                 {"player bullet", false, true, "shotgun", 5}};
    for (const Case& c : cases) {
        CombatRig rig(false);
        engine::GameObject* husk = rig.StandingHusk(Vector3(0, 0, 6));
        husk->GetComponent<game::Zombie>()->health = 50;
        rig.w.Step(2);
        game::Projectile* p = Shot(rig, Vector3(0, 1.4f, 1), Vector3(0, 1.4f, 6));
        // The husk is a Zombie, so sparing Drone lets the unfriendly shot hit it. With Zombie here
        // it would fly through, as the next test shows.
        p->safeEnemyType = game::EnemyType::Drone;
        p->friendly = c.friendly;
        p->playerBullet = c.playerBullet;
        p->bulletType = "shotgun";
        p->weaponType = "shotgun0";
        engine::Ref<game::Projectile> shot(p);
        // The Ref empties when the shot is destroyed; reaching 120 steps with the shot still alive
        // fails the case.
        ASSERT_TRUE(rig.w.StepUntil([&] { return !shot; }, 120)) << c.name;
        auto* eid = husk->GetComponent<game::EnemyIdentifier>();
        EXPECT_EQ(eid->hitter, c.hitter) << c.name;
        // Health starts at 50, so the loss is 50 minus what remains. The margin of 2.6 accepts 2.4
        // to 7.6 where 5 is expected.
        EXPECT_NEAR(50 - husk->GetComponent<game::Zombie>()->health, c.dealt, 2.6f) << c.name;
        // weaponType is filled in for all three cases, yet only the player's bullet may enter a
        // weapon in the husk's list.
        EXPECT_EQ(!eid->hitterWeapons.empty(), c.playerBullet) << c.name;
    }
}

TEST(Projectile, AShotPassesTheKindItSparesUnlessItIsFriendly) {
    for (bool friendly : {false, true}) {
        CombatRig rig(false);
        engine::GameObject* husk = rig.StandingHusk(Vector3(0, 0, 6));
        husk->GetComponent<game::Zombie>()->health = 50;
        rig.w.Step(2);
        game::Projectile* p = Shot(rig, Vector3(0, 1.4f, 1), Vector3(0, 1.4f, 6));
        p->safeEnemyType = game::EnemyType::Zombie;
        p->friendly = friendly;
        rig.w.StepSeconds(0.5f);
        // One comparison covers both rounds: a shot that spares zombies must leave the health at
        // 50, a friendly one must lower it. From z = 1 to the husk at z = 6 takes about a sixth of
        // a second, well inside the half second stepped.
        EXPECT_EQ(husk->GetComponent<game::Zombie>()->health < 50, friendly);
    }
}

TEST(Projectile, AnExplosiveShotExplodesOnceOnImpactAndIsNeverActiveAgain) {
    CombatRig rig(false);
    engine::GameObject* husk = rig.StandingHusk(Vector3(0, 0, 6));
    rig.w.Step(2);
    game::Projectile* p = Shot(rig, Vector3(0, 1.4f, 1), Vector3(0, 1.4f, 6));
    p->safeEnemyType = game::EnemyType::Drone;
    p->explosive = true;
    p->bigExplosion = true;
    p->explosionEffect = CombatRig::Template("combat/Explosion");
    engine::Ref<game::Projectile> shot(p);
    // A spent shot may already be destroyed or may linger with active off, so either state ends
    // the wait.
    ASSERT_TRUE(rig.w.StepUntil([&] { return !shot || !shot->active; }, 120));
    if (shot) {
        // Calling it on the spent shot must add no second blast; the count below would show 2.
        shot->Explode();  // a second contact in the same step
        EXPECT_FALSE(shot->active) << "a spent shot does not fly on through a corpse";
    }
    rig.w.Step();
    const auto blasts = engine::FindObjectsOfType<game::Explosion>();
    ASSERT_EQ(blasts.size(), 1u) << "one explosion, not two";
    EXPECT_EQ(blasts[0]->damage, 20) << "the shot's damage";
    EXPECT_TRUE(blasts[0]->enemy);
    EXPECT_FLOAT_EQ(blasts[0]->maxSize, 4.5f * 1.5f);
    (void)husk;
}

TEST(Projectile, AShotEndsInItsEffectOnEitherLayerOfLevelGeometry) {
    for (int geometry : {8, 24}) {
        CombatRig rig(false);
        engine::GameObject* wall = rig.w.Make("Wall", Vector3(0, 2, 6));
        wall->SetTag("Wall");
        wall->SetLayer(geometry);
        wall->AddComponent<engine::BoxCollider>()->SetSize(Vector3(6, 6, 1));
        game::Projectile* p = Shot(rig, Vector3(0, 2, 0), Vector3(0, 2, 6));
        engine::Ref<game::Projectile> shot(p);
        EXPECT_TRUE(rig.w.StepUntil([&] { return !shot; }, 60)) << "layer " << geometry;
        // Instantiate adds "(Clone)" to the name, so this finds a spawned effect and not its
        // template.
        EXPECT_TRUE(engine::GameObject::Find("Projectile Hit(Clone)")) << "the hit effect where it landed, layer " << geometry;
    }
}
