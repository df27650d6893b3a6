// The arm: punch damage by fist kind, the shared cooldown, parries (straight ahead, late
// through the zone, in the grace period on the player) with their reward, and held items
// picked up, thrown, socketed and kept safe across a reset.
#include <gtest/gtest.h>
#include <algorithm>
#include "CombatRig.h"
#include "combat/ItemIdentifier.h"
#include "combat/Projectile.h"
#include "combat/ProjectileParryZone.h"
#include "enemies/Zombie.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "progress/hud/StyleHUD.h"
#include "world/Names.h"

using engine::Vector3;

TEST(Arm, APunchHitsWithItsFistKindsHitterForceAndDamage) {
    struct Case {
        game::FistType type;
        const char* hitter;
        float damage;
        bool explode;
    } cases[] = {{game::FistType::Standard, "punch", 1, false}, {game::FistType::Heavy, "heavypunch", 2.5f, true}};
    // A new rig for each kind keeps cooldowns, held state and damage of one case out of the next.
    for (const Case& c : cases) {
        CombatRig rig;
        ASSERT_TRUE(rig.arm);
        rig.arm->type = c.type;
        rig.arm->Start();  // the kind's fixed values are taken when the arm starts
        EXPECT_EQ(rig.arm->hitter, c.hitter);
        EXPECT_FLOAT_EQ(rig.arm->damage, c.damage);
        EXPECT_EQ(rig.arm->tryForExplode, c.explode);
        engine::GameObject* husk = rig.StandingHusk(Vector3(0, 0, 2.5f));
        // Ten health is well above both damages, 1 and 2.5, so the husk survives and the loss can
        // be measured.
        husk->GetComponent<game::Zombie>()->health = 10;
        rig.w.Step(2);
        rig.LookAt(Vector3(0, 1.3f, 2.5f));
        rig.arm->ActiveStart();
        auto* eid = husk->GetComponent<game::EnemyIdentifier>();
        EXPECT_EQ(eid->hitter, c.hitter);
        // The band is wide: a heavy punch of 2.5 may cost the husk anything from 1 to 4. The exact
        // damage is checked on the arm itself, above.
        EXPECT_NEAR(10 - husk->GetComponent<game::Zombie>()->health, c.damage, 1.5f) << c.hitter;
        EXPECT_LT(10 - husk->GetComponent<game::Zombie>()->health, 10) << "one hit, not a kill";
    }
}

TEST(Arm, TheFirstPunchOfARestedArmAddsHalfASecondToBothCooldownsAndTheNextWaits) {
    CombatRig rig;
    ASSERT_TRUE(rig.arm && rig.fists);
    rig.PressPunch();
    EXPECT_FALSE(rig.arm->ready);
    // PressPunch steps the world twice, so part of the half second has already run off when it is
    // read. The tolerance of 0.05 allows for that.
    EXPECT_NEAR(rig.fists->weightCooldown, 0.5f, 0.05f);
    EXPECT_NEAR(rig.fists->fistCooldown, 0.5f, 0.05f);
    rig.w.StepSeconds(0.1f);
    // With the arm made ready again, the cooldown still running is the one thing left to refuse
    // the second press. Without this call the test could pass just because the first punch had not
    // finished.
    rig.arm->ReadyToPunch();  // as a shorter clip would
    ASSERT_GT(rig.fists->fistCooldown, 0);
    const float cooldown = rig.fists->fistCooldown;
    rig.PressPunch();
    EXPECT_TRUE(rig.arm->ready) << "a press during the cooldown does nothing";
    // Time passes during the press, so the cooldown must come out smaller than before. A press
    // that counted would have raised it instead.
    EXPECT_LT(rig.fists->fistCooldown, cooldown) << "and adds nothing to the wait";
}

TEST(Arm, PunchingAHuskInItsAttackParriesItForTheFullReward) {
    CombatRig rig;
    engine::GameObject* husk = rig.StandingHusk(Vector3(0, 0, 2.5f));
    husk->GetComponent<game::Zombie>()->health = 10;
    rig.w.Step(2);
    rig.body->hp = 30;
    // StandingHusk switches the attack brain off, so no attack would begin by itself. The flag is
    // set by hand after the husk has had its first steps, and it alone makes this punch a parry.
    husk->GetComponent<game::Zombie>()->attacking = true;
    rig.LookAt(Vector3(0, 1.3f, 2.5f));
    rig.arm->ActiveStart();
    EXPECT_EQ(rig.arm->parries, 1);
    // Health goes from 30 straight to 100, so the reward fills it up and is not a fixed small
    // amount.
    EXPECT_EQ(rig.body->hp, 100);
    EXPECT_FALSE(husk->GetComponent<game::Zombie>()->attacking) << "the parried attack is over";
}

namespace {
// A husk shot flying at the player's face from ahead.
game::Projectile* ShotAt(CombatRig& rig, Vector3 from) {
    engine::GameObject* shot = rig.Spawn("combat/HuskProjectile", from);
    // The shot is turned to the camera's position at this moment; later moves of the player do not
    // re-aim it here. The pointer returned is plain, so tests in which the shot may be destroyed
    // wrap it in a Ref.
    shot->transform()->LookAt(rig.cam->transform()->position());
    return shot->GetComponent<game::Projectile>();
}
}  // namespace

TEST(Arm, AParryTurnsTheShotFullyHealsAndPaysParryStyleWithATimeStop) {
    struct Case {
        const char* name;
        float distance;  // metres ahead when the punch lands
    } cases[] = {{"straight ahead", 3}, {"late, inside the zone beside the aim", 1.2f}};
    for (const Case& c : cases) {
        CombatRig rig;
        rig.body->hp = 40;
        auto* hud = rig.player->GetComponentInChildren<game::StyleHUD>(true);
        const Vector3 eye = rig.cam->transform()->position();
        // The sideways offset depends on the case's name beginning with "late", so renaming that
        // case would change what it tests. There the shot sits 0.9 to the side and 1.2 ahead,
        // about 37 degrees off the aim, so a straight look misses it and the parry zone has to
        // find it.
        game::Projectile* p = ShotAt(rig, eye + Vector3(std::string(c.name).find("late") == 0 ? 0.9f : 0, 0, c.distance));
        p->speed = 0.01f;  // held in place for the punch
        rig.w.Step(2);
        rig.arm->ActiveStart();
        EXPECT_TRUE(p->friendly) << c.name;
        EXPECT_EQ(p->homingType, game::HomingType::None);
        EXPECT_EQ(rig.arm->parries, 1) << c.name;
        EXPECT_EQ(rig.body->hp, 100) << c.name << ": a parry heals fully";
        // This is read before any further step, while the stop caused by the parry is still in
        // force.
        EXPECT_EQ(engine::Time::timeScale, 0) << c.name << ": the parry stops time";
        ASSERT_TRUE(hud);
        EXPECT_NE(std::find(hud->styleNames.begin(), hud->styleNames.end(), "<color=lime>PARRY</color>"),
                  hud->styleNames.end()) << c.name;
        // A parry also swaps what the shot leaves on impact: it now carries the arm's own hit
        // object in place of the effect it was made with.
        EXPECT_EQ(p->explosionEffect.get(), rig.arm->parriedProjectileHitObject.get());
    }
}

TEST(Arm, AnUndeflectableShotIsNeverParriedAndDoesNotHideADeflectableOne) {
    CombatRig rig;
    auto* zone = rig.player->GetComponentInChildren<game::ProjectileParryZone>(true);
    ASSERT_TRUE(zone);
    const Vector3 eye = rig.cam->transform()->position();
    // This shot is about 1.3 from the eye and the other about 2.2, so a search that settled on the
    // nearest shot before asking whether it can be deflected would come back with the wrong one.
    game::Projectile* near = ShotAt(rig, eye + Vector3(1.0f, 0, 0.8f));
    game::Projectile* far = ShotAt(rig, eye + Vector3(-1.0f, 0, 2.0f));
    near->speed = far->speed = 0.01f;
    near->undeflectable = true;
    rig.w.Step(2);
    // The zone is asked directly first, which shows that the choice is made there, and then the
    // punch is checked to act on the same choice.
    EXPECT_EQ(zone->CheckParryZone(), far);
    rig.arm->ActiveStart();
    EXPECT_FALSE(near->friendly);
    EXPECT_TRUE(far->friendly);
}

TEST(Arm, AShotOnThePlayerCanBeParriedInItsGracePeriodOtherwiseItHurts) {
    for (bool punch : {true, false}) {
        CombatRig rig;
        const Vector3 eye = rig.cam->transform()->position();
        game::Projectile* p = ShotAt(rig, eye + Vector3(0, 0, 6));
        // The shot may be destroyed on the player while the world steps. The Ref turns false then,
        // so the condition below does not read a dead object.
        engine::Ref<game::Projectile> shot(p);
        ASSERT_TRUE(rig.w.StepUntil([&] { return shot && shot->hittingPlayer; }, 60));
        // The punch comes in the very step in which the shot is first seen hitting, with no step
        // between, so it falls inside the grace period.
        if (punch) rig.arm->ActiveStart();
        // The wait outlasts the grace period, so damage that was merely put off would have landed
        // by now. Without a parry health is 100 - 20 = 80.
        rig.w.StepSeconds(0.2f);
        EXPECT_EQ(rig.body->hp, punch ? 100 : 80) << (punch ? "parried" : "not parried: the shot's 20");
    }
}

TEST(Arm, AParriedShotFliesBackAndKillsTheHuskThatThrewIt) {
    CombatRig rig;
    engine::GameObject* thrower = rig.StandingHusk(Vector3(0, 0, 12), "enemies/ZombieProjectiles");
    rig.w.Step(2);
    // The view is set on the thrower before the shot exists, because LookAt steps the world and
    // would otherwise use up part of its flight. The parried shot then has the husk straight
    // ahead.
    rig.LookAt(Vector3(0, 1.3f, 12));
    engine::GameObject* shotObj = rig.Spawn("combat/HuskProjectile", Vector3(0, 1.3f, 10.5f));
    shotObj->transform()->LookAt(rig.cam->transform()->position());
    auto* p = shotObj->GetComponent<game::Projectile>();
    // The shot is told to spare the thrower's kind, as one of its own would be. The kill below
    // therefore depends on the parry lifting that rule.
    p->safeEnemyType = game::EnemyType::Zombie;
    engine::Ref<game::Projectile> shot(p);
    // Stopping when the shot is gone as well keeps the wait from reading a destroyed shot. The
    // checks on the husk then decide the result.
    ASSERT_TRUE(rig.w.StepUntil([&] { return !shot || shot->hittingPlayer; }, 60));
    rig.arm->ActiveStart();
    auto* eid = thrower->GetComponent<game::EnemyIdentifier>();
    EXPECT_TRUE(rig.w.StepUntil([&] { return eid->dead; }, 120)) << "its own shot, friendly now, ignores the spared kind";
    EXPECT_EQ(eid->hitter, "projectile");
    EXPECT_EQ(rig.body->hp, 100);
}

namespace {
engine::GameObject* SkullOnFloor(CombatRig& rig, Vector3 at) {
    // The step after spawning lets the world take the skull in before a punch looks for it.
    engine::GameObject* skull = rig.Spawn("combat/Skull", at);
    rig.w.Step();
    return skull;
}
}  // namespace

TEST(Arm, APunchPicksAnItemUpTheNextThrowsItAndASocketTakesIt) {
    CombatRig rig;
    engine::GameObject* skull = SkullOnFloor(rig, Vector3(0, 0.3f, 2));
    rig.LookAt(Vector3(0, 0.3f, 2));
    // The same call picks up, throws or places, depending on what the arm holds and what lies
    // ahead. The order of the punches in this test is therefore part of what it checks.
    rig.arm->ActiveStart();
    ASSERT_TRUE(rig.arm->holding);
    EXPECT_EQ(rig.fists->heldObject.get(), skull);
    EXPECT_EQ(skull->layer(), game::layer::HeldItem);
    EXPECT_TRUE(skull->GetComponent<game::ItemIdentifier>()->pickedUp);

    // Punching thin air throws it.
    rig.LookAt(Vector3(0, 3, 10));
    rig.arm->ActiveStart();
    EXPECT_FALSE(rig.arm->holding);
    EXPECT_FALSE(rig.fists->heldObject);
    // Back on the loose-item layer and no longer kinematic, the skull is an ordinary physics
    // object again and not something carried by the arm.
    EXPECT_EQ(skull->layer(), game::layer::LooseItem);
    EXPECT_FALSE(skull->GetComponent<engine::Rigidbody>()->isKinematic());
    rig.w.Step(3);
    EXPECT_GT(skull->GetComponent<engine::Rigidbody>()->velocity().z, 1) << "thrown forward";

    // A socket on the loose-item layer takes a held skull of its kind.
    engine::GameObject* socket = rig.w.Make("Socket", Vector3(0, 0.5f, 2.5f));
    socket->SetLayer(game::layer::LooseItem);
    // Centred at height 0.5 with sides of 1, the socket fills heights 0 to 1. The second skull at
    // 2.5 is well above it, so the next punch meets the skull and not the socket.
    socket->AddComponent<engine::BoxCollider>()->SetSize(Vector3(1, 1, 1));
    auto* zone = socket->AddComponent<game::ItemPlaceZone>();
    zone->acceptedItemType = game::ItemType::SkullBlue;
    engine::GameObject* second = SkullOnFloor(rig, Vector3(0, 2.5f, 2));
    rig.LookAt(Vector3(0, 2.5f, 2));
    rig.arm->ActiveStart();
    ASSERT_TRUE(rig.arm->holding);
    rig.LookAt(Vector3(0, 0.5f, 2.5f));
    rig.arm->ActiveStart();
    EXPECT_FALSE(rig.arm->holding);
    // The skull now belongs to the socket's transform, so it moves with the socket and no longer
    // with the arm.
    EXPECT_EQ(second->transform()->parent(), socket->transform());
    EXPECT_TRUE(zone->filled);
}

TEST(Arm, ResettingTheFistsDropsTheHeldItemInsteadOfDestroyingIt) {
    CombatRig rig;
    engine::GameObject* skull = SkullOnFloor(rig, Vector3(0, 0.3f, 2));
    rig.LookAt(Vector3(0, 0.3f, 2));
    rig.arm->ActiveStart();
    ASSERT_TRUE(rig.arm->holding);
    // The Ref would turn false if the item were destroyed along with the arm, which a plain
    // pointer could not show.
    engine::Ref<engine::GameObject> kept(skull);
    rig.fists->ResetFists();
    // The steps give any destruction started by the reset time to take effect, so an item that was
    // going to be lost would be gone by the check.
    rig.w.Step(2);
    ASSERT_TRUE(kept) << "the item outlives the arm that held it";
    // Having no parent is what saves the item: anything still under the arm would go with it.
    EXPECT_EQ(kept->transform()->parent(), nullptr);
    EXPECT_EQ(kept->layer(), game::layer::LooseItem);
    EXPECT_FALSE(rig.fists->heldObject);
}

TEST(Arm, ShopRequestsNestAndAStrayStopNeverTakesTheCountBelowZero) {
    CombatRig rig;
    game::FistControl& f = *rig.fists;
    f.ShopMode();
    f.ShopMode();
    // Two requests less one stop leave one open, so the shop stays open until the last one that
    // asked for it has let go.
    f.StopShop();
    EXPECT_TRUE(f.shopping);
    f.StopShop();
    f.StopShop();
    EXPECT_FALSE(f.shopping);
    EXPECT_EQ(f.shopRequests, 0);
    // If the stray stop had taken the count to -1, this request would only bring it back to 0 and
    // the shop would stay shut.
    f.ShopMode();
    EXPECT_TRUE(f.shopping) << "one request after a stray stop opens the shop again";
    // The holder's flag changes at once, but the arm copies it while the world steps, so the steps
    // are needed before the arm is read.
    rig.w.Step(2);
    EXPECT_TRUE(rig.arm->shopping) << "the arm mirrors the holder";
}
