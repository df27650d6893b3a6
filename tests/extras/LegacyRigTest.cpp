// The legacy movement rig and the legacy melee enemy in a scene of their own: a floor with
// its navigation mesh, the old player body dropped from a height, and an old husk in a wave.
#include <gtest/gtest.h>
#include "enemies/Enemy.h"
#include "enemies/SwingCheck.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "player/Movement.h"
#include "player/WallCheck.h"
#include "support/PlayerBody.h"
#include "world/ActivateNextWave.h"

namespace {
using engine::Vector3;

// Pointers into the scene MakeLegacyScene builds. The enemy hangs under the wave object and the
// limb under the enemy, which is how one message to the husk can show up in all three.
struct LegacyScene {
    game::Movement* movement;
    engine::GameObject* model;
    engine::GameObject* ahead;
    engine::AudioSource* wind;
    game::ActivateNextWave* wave;
    game::Enemy* enemy;
    engine::Rigidbody* limb;
};

// The parent is set without keeping the world position, and local is then the offset from that
// parent. The husk below is parented the other way, keeping its place in the world.
engine::GameObject* Child(testing_support::TestWorld& w, engine::GameObject* parent, const std::string& name, Vector3 local = {}) {
    engine::GameObject* go = w.Make(name);
    go->transform()->SetParent(parent->transform(), false);
    go->transform()->SetLocalPosition(local);
    return go;
}

// Builds the floor and its navigation mesh first, then the player at z 20 and the husk at z -10,
// 30 units apart. Only the player's starting height varies between tests.
LegacyScene MakeLegacyScene(testing_support::TestWorld& w, float dropHeight) {
    LegacyScene s;
    // The box is 1 high and centred at -0.5, which puts the walking surface at y 0. The navigation
    // box has the same centre and size, so mesh and collider agree.
    engine::GameObject* floor = w.Make("Floor", Vector3(0, -0.5f, 0));
    floor->SetTag(game::tag::Floor);
    floor->SetLayer(game::layer::Environment);
    floor->AddComponent<engine::BoxCollider>()->SetSize(Vector3(80, 1, 80));
    engine::NavMeshTriangles ground;
    ground.AddBox(Vector3(0, -0.5f, 0), Vector3(80, 1, 80));
    // The mesh is built before the husk gets its NavMeshAgent, so the agent has ground to be
    // placed on.
    engine::Navigation::Get().Build(ground);

    testing_support::PlayerBody body = testing_support::MakePlayerBody(w, Vector3(0, dropHeight, 20));
    body.root->AddComponent<engine::AudioSource>();
    body.gc->gameObject()->AddComponent<engine::AudioSource>();
    engine::GameObject* walls = Child(w, body.root, "WallCheck");
    walls->AddComponent<game::WallCheck>();
    s.wind = walls->AddComponent<engine::AudioSource>();
    s.model = Child(w, body.root, "Body", Vector3(0, 0.5f, 0));
    s.model->SetTag(game::tag::Body);
    s.ahead = Child(w, body.root, "Forward");
    s.ahead->SetTag(game::tag::Forward);
    // Movement is added after the wall check and the tagged Body and Forward objects, so they
    // already exist whenever it looks for them.
    s.movement = body.root->AddComponent<game::Movement>();
    s.movement->walkSpeed = 600;
    s.movement->jumpPower = 90;

    engine::GameObject* waveObj = w.Make("Wave");
    s.wave = waveObj->AddComponent<game::ActivateNextWave>();
    engine::GameObject* husk = w.Make("Old Husk", Vector3(0, 0, -10));
    husk->transform()->SetParent(waveObj->transform(), true);
    husk->AddComponent<engine::CapsuleCollider>();
    husk->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    husk->AddComponent<engine::NavMeshAgent>()->speed = 10;
    engine::GameObject* feet = Child(w, husk, "GroundCheck", Vector3(0, -0.9f, 0));
    // The trigger reaches from 1.1 to 0.7 below the husk's origin. With the husk at y 0 it
    // overlaps the floor box, which spans -1 to 0.
    auto* feetBox = feet->AddComponent<engine::BoxCollider>();
    feetBox->SetSize(Vector3(0.5f, 0.4f, 0.5f));
    feetBox->SetTrigger(true);
    feet->AddComponent<game::GroundCheck>()->enemy = true;
    engine::GameObject* swing = Child(w, husk, "SwingCheck", Vector3(0, 0, 1));
    swing->AddComponent<engine::BoxCollider>()->SetTrigger(true);
    swing->AddComponent<game::SwingCheck>();
    swing->AddComponent<engine::AudioSource>();
    engine::GameObject* arm = Child(w, husk, "Arm", Vector3(0.5f, 0.5f, 0));
    arm->AddComponent<engine::BoxCollider>();
    s.limb = arm->AddComponent<engine::Rigidbody>();
    // The arm has a body of its own, held kinematic so that it follows the husk until the enemy
    // goes limp.
    s.limb->SetKinematic(true);
    // Enemy comes last, once its agent, ground check, swing check and limb are all in place.
    s.enemy = husk->AddComponent<game::Enemy>();
    return s;
}
}  // namespace

TEST(LegacyMovement, WithNoAxesItOnlyFallsLandsAndFacesForward) {
    testing_support::TestWorld w;
    LegacyScene s = MakeLegacyScene(w, 40);
    bool windRose = false;
    ASSERT_TRUE(w.StepUntil([&] {
        // The wind is sampled on every frame of both waits and the result is latched, because by
        // the time the player has landed its volume is back to 0.
        windRose = windRose || s.wind->volume > 0.25f;
        return s.movement->falling;
    }, 600));
    ASSERT_TRUE(w.StepUntil([&] {
        windRose = windRose || s.wind->volume > 0.25f;
        return s.movement->gc->onGround;
    }, 900));
    // Two more frames let the landing clear the falling flag and silence the wind before they are
    // checked.
    w.Step(2);
    EXPECT_TRUE(windRose);
    EXPECT_FALSE(s.movement->falling);  // landed
    EXPECT_EQ(s.wind->volume, 0);       // the wind stops once slower than its speed
    Vector3 v = s.movement->rb->velocity();
    EXPECT_NEAR(v.x, 0, 1e-3);
    EXPECT_NEAR(v.z, 0, 1e-3);
    // No input: the forward point sits straight ahead at the body's height.
    Vector3 ahead = s.ahead->transform()->localPosition();
    EXPECT_NEAR(ahead.x, 0, 1e-4);
    // The height of 0.5 is the local height MakeLegacyScene gave the Body object, and z 1 is one
    // unit ahead.
    EXPECT_NEAR(ahead.y, 0.5f, 1e-4);
    EXPECT_NEAR(ahead.z, 1, 1e-4);
    EXPECT_EQ(s.movement->currentWallJumps, 0);
}

TEST(LegacyEnemy, LandsThenChasesAndSwingsLunging) {
    testing_support::TestWorld w;
    LegacyScene s = MakeLegacyScene(w, 0.05f);
    w.Step();
    float r = s.enemy->nma->radius;
    // The radius is not one fixed value, so each of the three is accepted.
    EXPECT_TRUE(r == 2 || r == 3 || r == 4) << r;
    EXPECT_EQ(s.enemy->defaultSpeed, 10);
    ASSERT_TRUE(w.StepUntil([&] { return s.enemy->grounded; }, 120));
    Vector3 player = s.movement->transform()->position();
    float before = Vector3::Distance(s.enemy->transform()->position(), player);
    w.StepSeconds(0.5f);
    // Both distances are measured to the player position saved above. At speed 10 half a second
    // covers at most about 5 units, so asking for more than 1 leaves room for the agent to get up
    // to speed.
    EXPECT_LT(Vector3::Distance(s.enemy->transform()->position(), player), before - 1);

    // The swing is called directly rather than by waiting for the enemy to come within reach. It
    // stops the agent, so the movement measured after DamageStart comes from the lunge alone.
    s.enemy->Swing();
    EXPECT_TRUE(s.enemy->track);
    EXPECT_TRUE(s.enemy->nma->isStopped);
    EXPECT_FLOAT_EQ(s.enemy->coolDown, 1.5f);
    w.StepSeconds(0.5f);
    // The cooldown runs down in seconds: 1.5 less the half second stepped leaves 1.0, give or take
    // a few frames.
    EXPECT_NEAR(s.enemy->coolDown, 1.0f, 0.05f);
    Vector3 at = s.enemy->transform()->position();
    s.enemy->DamageStart();
    w.StepSeconds(0.25f);
    Vector3 lunge = s.enemy->transform()->position() - at;
    // A quarter second at 18 units a second is 4.5 units; the limit of 3.5 leaves a margin for the
    // frames at either end.
    EXPECT_GT(lunge.magnitude(), 3.5f);  // 18 units a second, forward
    s.enemy->DamageEnd();
    s.enemy->SwingEnd();
    // SwingEnd is what hands movement back to the agent; without it the enemy would stay stopped.
    EXPECT_FALSE(s.enemy->nma->isStopped);
}

TEST(LegacyEnemy, GoingLimpDropsTheRagdollAndCountsForItsWaveOnce) {
    testing_support::TestWorld w;
    LegacyScene s = MakeLegacyScene(w, 0.05f);
    w.Step(2);
    engine::GameObject* husk = s.enemy->gameObject();
    husk->SendMessage(game::message::GoLimp);
    // The second message arrives in the same frame, before any step has passed, and must not add
    // another death to the wave.
    husk->SendMessage(game::message::GoLimp);
    w.Step();
    EXPECT_TRUE(s.enemy->limp);
    EXPECT_EQ(s.wave->deadEnemies, 1);
    EXPECT_EQ(husk->GetComponent<engine::NavMeshAgent>(), nullptr);
    EXPECT_EQ(husk->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_EQ(husk->GetComponentInChildren<game::SwingCheck>(), nullptr);
    // The limb was made kinematic in the scene, so going limp has to free it; the drop in height
    // below shows that gravity then acts on it.
    EXPECT_FALSE(s.limb->isKinematic());
    float y = s.limb->transform()->position().y;
    w.StepSeconds(0.3f);
    EXPECT_LT(s.limb->transform()->position().y, y);  // falls
}
