// The guns husks carry: the shotgun's twelve pellets within the spread (the first always
// straight), its grenade thrown along the muzzle as an enemy's, its charge; the revolver's
// warning, shot and charged shot.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "combat/Grenade.h"
#include "enemies/EnemyRevolver.h"
#include "enemies/EnemyShotgun.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "support/TestWorld.h"
#include "weapons/ArmedFixture.h"

namespace {

using engine::Vector3;

// Builds an enemy's gun piece by piece, drives it through its calls and judges it by the clones it
// leaves in the scene. Each test hangs a muzzle under the gun, hands over dormant templates and
// steps the world before its first call on the gun. Shots are then found by their clone name and
// measured against +x, the muzzle's aim, so a test must clear old clones before it counts again.
struct GunRange : ::testing::Test {
    testing_support::TestWorld world;
    engine::GameObject* Dormant(const char* name) {
        return engine::GameObject::Create(name, world.engine().templateScene());
    }
    // The muzzle at (0, 1, 0) aimed along +x.
    engine::Transform* Muzzle(engine::GameObject* gun) {
        engine::GameObject* m = world.Make("Muzzle", {0, 1, 0});
        m->transform()->SetRotation(engine::Quaternion::LookRotation({1, 0, 0}));
        m->transform()->SetParent(gun->transform(), true);
        return m->transform();
    }
    static std::vector<engine::GameObject*> Live(const char* cloneName) { return weapons_test::Clones(cloneName); }
    static float AngleFromAim(engine::GameObject* go) { return Vector3::Angle(go->transform()->forward(), {1, 0, 0}); }
};

TEST_F(GunRange, TheShotgunFiresTwelvePelletsWithinTheSpreadTheFirstStraightAndEvenWhenNotReady) {
    for (float spread : {0.0f, 10.0f}) {
        engine::GameObject* go = world.Make("Enemy Shotgun");
        auto* gun = go->AddComponent<game::EnemyShotgun>();
        go->AddComponent<engine::AudioSource>()->playOnAwake = false;
        // The muzzle keeps its world pose under the gun, which is why the pellets can be expected
        // at exactly (0, 1, 0) further down.
        gun->shootPoint = Muzzle(go);
        gun->bullet = Dormant("Pellet");
        gun->spread = spread;
        world.Step();
        gun->gunReady = false;  // the brain is the one that waits
        gun->Fire();
        const auto pellets = Live("Pellet(Clone)");
        // This must stop the test on failure, because pellets[0] is read right after it. That read
        // also relies on Live listing the straight pellet first.
        ASSERT_EQ(pellets.size(), 12u);
        EXPECT_FALSE(gun->gunReady);
        EXPECT_NEAR(AngleFromAim(pellets[0]), 0, 0.01f);
        float widest = 0;
        for (auto* p : pellets) {
            EXPECT_TRUE(p->transform()->position() == Vector3(0, 1, 0));
            widest = std::max(widest, AngleFromAim(p));
        }
        // Three turns of at most the spread each stay within the spread's diagonal.
        if (spread == 0) {
            EXPECT_NEAR(widest, 0, 0.01f);
        } else {
            // The lower bound catches a gun that ignores its spread. With a spread of 10 the
            // widest pellet must lie between 1 and about 17.3 degrees, which is 10 times the root
            // of 3.
            EXPECT_GT(widest, 1);
            EXPECT_LE(widest, spread * std::sqrt(3.0f) + 0.01f);
        }
        gun->ReadyGun();
        EXPECT_TRUE(gun->gunReady);
        // The first round's pellets have to be gone before the second round fires, or Live would
        // find 24 instead of 12.
        for (auto* p : pellets) engine::DestroyImmediate(p);
        engine::Destroy(go);
        world.Step();
    }
}

TEST_F(GunRange, TheShotgunsGrenadeLeavesAlongTheMuzzleAsAnEnemysAndEndsTheCharge) {
    engine::GameObject* go = world.Make("Enemy Shotgun");
    auto* gun = go->AddComponent<game::EnemyShotgun>();
    engine::GameObject* hum = world.Make("Charge Hum");
    // The test never hands this source to the gun, which has to find it among its children for the
    // pitch to follow the charge.
    hum->transform()->SetParent(go->transform());
    auto* chargeSound = hum->AddComponent<engine::AudioSource>();
    gun->shootPoint = Muzzle(go);
    engine::GameObject* grenade = Dormant("Grenade");
    // Gravity would bend the throw within the step before the velocity is compared, and the margin
    // there is only 0.01.
    grenade->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    grenade->AddComponent<game::Grenade>();
    gun->grenade = grenade;
    world.Step();
    gun->PrepareAltFire();
    world.StepSeconds(0.25f);
    // Half a charge after a quarter of a second means a rate of about 2 per second. The margin of
    // 0.04 is worth 0.02 s of charging, room for rounding to whole frames.
    EXPECT_NEAR(gun->ChargeAmount(), 0.5f, 0.04f);
    EXPECT_NEAR(chargeSound->pitch, gun->ChargeAmount(), 1e-6f);
    gun->AltFire();
    const auto thrown = Live("Grenade(Clone)");
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_TRUE(thrown[0]->GetComponent<game::Grenade>()->enemy);
    world.Step();
    // Comparing against a whole vector checks speed and direction together: 70 units per second
    // along the muzzle's +x.
    EXPECT_LT(Vector3::Distance(thrown[0]->GetComponent<engine::Rigidbody>()->velocity(), {70, 0, 0}), 0.01f);
    EXPECT_FLOAT_EQ(gun->ChargeAmount(), 0);
    EXPECT_FLOAT_EQ(chargeSound->pitch, 0);
    EXPECT_FALSE(gun->gunReady);
}

TEST_F(GunRange, TheRevolverWarnsThenFiresAndItsChargeBallGrowsUntilTheChargedShot) {
    engine::GameObject* go = world.Make("Enemy Revolver");
    auto* gun = go->AddComponent<game::EnemyRevolver>();
    engine::Transform* muzzle = Muzzle(go);
    gun->shootPoint = muzzle;
    engine::GameObject* ball = world.Make("Charge Ball");
    // As with the shotgun's hum, the ball is not assigned to any field of the gun. It starts
    // inactive, so the gun's search must also reach inactive children.
    ball->transform()->SetParent(muzzle, false);
    ball->AddComponent<engine::AudioSource>()->playOnAwake = false;
    ball->SetActive(false);
    gun->primaryPrepare = Dormant("Warning");
    gun->bullet = Dormant("Shot");
    gun->altBullet = Dormant("Charged Shot");
    world.Step();

    gun->PrepareFire();
    gun->PrepareFire();  // a second warning replaces the first
    // The step lets a pending destruction of the first warning finish, so the count shows only
    // what is meant to stay.
    world.Step();
    ASSERT_EQ(Live("Warning(Clone)").size(), 1u);
    engine::GameObject* warning = gun->Warning();
    EXPECT_EQ(warning->transform()->parent(), muzzle);
    EXPECT_NEAR(Vector3::Angle(warning->transform()->forward(), {0, 0, -1}), 0, 0.01f);  // turned 90° about up
    gun->Fire();
    world.Step();
    EXPECT_TRUE(Live("Warning(Clone)").empty());
    ASSERT_EQ(Live("Shot(Clone)").size(), 1u);
    EXPECT_NEAR(AngleFromAim(Live("Shot(Clone)")[0]), 0, 0.01f);

    gun->PrepareAltFire();
    EXPECT_TRUE(ball->activeSelf());
    world.StepSeconds(0.25f);
    // Size and pitch are tied to the charge read in the same frame, not to a fixed number. At a
    // charge of 0.5 the scale would be 2.5 and the pitch 0.25.
    EXPECT_NEAR(ball->transform()->localScale().x, 5 * gun->ChargeAmount(), 1e-5f);
    EXPECT_NEAR(ball->GetComponent<engine::AudioSource>()->pitch, 0.5f * gun->ChargeAmount(), 1e-6f);
    gun->AltFire();
    EXPECT_FALSE(ball->activeSelf());
    EXPECT_FLOAT_EQ(gun->ChargeAmount(), 0);
    EXPECT_EQ(Live("Charged Shot(Clone)").size(), 1u);

    gun->PrepareFire();
    // No shot follows here to clear the warning, so switching the gun off must remove it.
    go->SetActive(false);  // put away mid-warning
    world.Step();
    EXPECT_TRUE(Live("Warning(Clone)").empty());
}

}  // namespace
