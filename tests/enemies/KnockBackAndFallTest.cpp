// A husk thrown about by physics: knock-back that brakes and hands the body back to the
// navigation mesh, and falls that end in a landing or a splatter at -50.
#include <gtest/gtest.h>
#include "Arena.h"
#include "Husk.h"
#include "enemies/GroundCheckEnemy.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

using engine::Vector3;

namespace {
// Gravity is one global value shared by all tests, so it is put back even when an ASSERT leaves
// the test early. The member initialiser saves the old value before the constructor body
// overwrites it.
struct Gravity {
    Vector3 saved = engine::Physics::gravity;
    explicit Gravity(Vector3 g) { engine::Physics::gravity = g; }
    ~Gravity() { engine::Physics::gravity = saved; }
};

engine::GameObject* Floor(testing_support::TestWorld& w, float top) {
    // The box is 1 thick, so its centre lies half a unit below the wanted top: a top of -20 puts
    // the centre at -20.5.
    engine::GameObject* floor = w.Make("Floor", Vector3(0, top - 0.5f, 0));
    floor->SetTag("Floor");
    floor->SetLayer(8);
    floor->AddComponent<engine::BoxCollider>()->SetSize(Vector3(60, 1, 60));
    return floor;
}

// A husk with its own body, main collider and feet trigger, standing at position.
Husk PhysicalHusk(testing_support::TestWorld& w, Vector3 position, bool agent) {
    // The first frame is left to the caller, so the husk finds its body, agent and feet when it
    // starts.
    Husk h = MakeHusk(w, 10, nullptr, false);
    h.root->transform()->SetPosition(position);
    auto* rb = h.root->AddComponent<engine::Rigidbody>();
    // Starts as a standing husk does, kinematic and without gravity. The body must become dynamic
    // before a velocity or a throw can move it.
    rb->SetKinematic(true);
    rb->SetUseGravity(false);
    rb->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    auto* body = h.root->AddComponent<engine::CapsuleCollider>();
    body->SetCenter(Vector3(0, 1, 0));
    body->SetRadius(0.4f);
    if (agent) h.root->AddComponent<engine::NavMeshAgent>();
    engine::GameObject* feet = w.Make("GroundCheck");
    feet->transform()->SetParent(h.root->transform(), false);
    feet->transform()->SetLocalPosition(Vector3(0, 0.1f, 0));
    auto* trigger = feet->AddComponent<engine::SphereCollider>();
    trigger->SetTrigger(true);
    // Centred 0.1 above the root, the sphere reaches 0.2 below it, so it overlaps the floor while
    // the husk stands.
    trigger->SetRadius(0.3f);
    feet->AddComponent<game::GroundCheckEnemy>();
    // Layers 8 and 24, and Floor puts its box on layer 8. A test floor on a layer outside this
    // mask would not be found.
    h.zombie->lmask = engine::LayerMask((1 << 8) | (1 << 24));
    h.zombie->juggleWeight = 0;
    return h;
}
}  // namespace

TEST(HuskFall, LandingAtMinusFiftyOrFasterSplatters) {
    struct Case {
        float speed;
        bool splatters;
    } cases[] = {{-50, true}, {-49.9f, false}, {-20, false}, {-80, true}};
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        // Keeps the speed constant on the way down, so the speed in the table is the landing
        // speed. At a gravity of 9.81, a start at -49.9 would land after 20 units at about -53.7
        // and splatter.
        Gravity noGravity(Vector3::zero());
        Floor(w, -20);
        Husk h = PhysicalHusk(w, Vector3(0, 0, 0), false);
        // Gives the husk time to notice that nothing is under its feet. The velocity is set only
        // after that, once it is falling.
        w.Step(3);
        ASSERT_TRUE(h.zombie->falling) << c.speed;
        h.root->GetComponent<engine::Rigidbody>()->SetVelocity(Vector3(0, c.speed, 0));
        // Stops at whichever end comes first, a landing or a splatter, and gives up after 300
        // frames.
        w.StepUntil([&] { return !h.zombie->falling || h.eid->exploded; }, 300);
        EXPECT_EQ(h.eid->exploded, c.splatters) << c.speed;
        EXPECT_EQ(h.zombie->limp, c.splatters) << c.speed;
        if (!c.splatters) {
            EXPECT_FALSE(h.zombie->falling);
            EXPECT_TRUE(h.root->GetComponent<engine::Rigidbody>()->isKinematic());
        }
    }
}

TEST(HuskKnockBack, AHitThrowsTheHuskThenItBrakesAndWalksAgain) {
    testing_support::TestWorld w;
    Floor(w, 0);
    engine::NavMeshTriangles ground;
    // The same box as the floor's, with its top at 0. The mesh is built before the husk exists so
    // that its agent has something to stand on when it starts.
    ground.AddBox(Vector3(0, -0.5f, 0), Vector3(60, 1, 60));
    ASSERT_TRUE(engine::Navigation::Get().Build(ground));
    Husk h = PhysicalHusk(w, Vector3(0, 0, 0), true);
    w.Step(10);
    ASSERT_TRUE(h.zombie->grounded);
    ASSERT_FALSE(h.zombie->falling);
    auto* agent = h.root->GetComponent<engine::NavMeshAgent>();

    // The push arrives as a speed of force / 1000, so 10000 gives 10. The damage of 1 leaves the
    // husk alive at 9 health.
    h.Hit(h.torso, "revolver", 1, 0, false, Vector3(0, 0, 10000));
    auto* rb = h.root->GetComponent<engine::Rigidbody>();
    EXPECT_TRUE(h.zombie->knockedBack);
    // The agent has to be off while physics moves the body, or both would steer the same
    // transform. It comes back on, and the body turns kinematic, when the knock-back ends.
    EXPECT_FALSE(agent->enabled());
    EXPECT_NEAR(rb->velocity().z, 10, 0.01f);
    EXPECT_TRUE(h.eid->useBrakes);

    w.Step(2);
    EXPECT_LT(rb->velocity().z, 10);
    EXPECT_TRUE(w.StepUntil([&] { return !h.zombie->knockedBack; }, 600));
    EXPECT_TRUE(agent->enabled());
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_GT(h.root->transform()->position().z, 1);
}

TEST(HuskKnockBack, AHeavyPunchLeavesTheBrakesOff) {
    testing_support::TestWorld w;
    // The plain husk will do, since only the two flags set by the hit are read and nothing has to
    // move.
    Husk h = MakeHusk(w, 10);
    h.Hit(h.torso, "heavypunch", 1, 0, false, Vector3(0, 0, 1000));
    EXPECT_TRUE(h.zombie->knockedBack);
    EXPECT_FALSE(h.eid->useBrakes);
}

// A husk from the game's template, with its limbs riding inside its main collider, thrown
// up by a hit: it rises, falls back, lands and walks again.
TEST(HuskKnockBack, AHuskThrownUpComesBackDownAndWalksAgain) {
    testing_support::TestWorld w;
    Arena arena(w);
    arena.PlacePlayer(Vector3(0, 0, 35));
    engine::GameObject* husk = arena.Spawn("enemies/Zombie", Vector3(0, 0, 0));
    ASSERT_NE(husk, nullptr);
    w.Step(5);
    auto* zombie = husk->GetComponent<game::Zombie>();
    auto* eid = husk->GetComponent<game::EnemyIdentifier>();
    eid->hitter = "revolver";
    eid->DeliverDamage(zombie->chest.get(), Vector3(0, 5000, 0), Vector3::zero(), 0.5f, false, 0);

    // The landing counts only after a fall has been seen. Without the fell flag the wait would end
    // in its first frame, when the husk is not falling yet.
    float peak = 0;
    bool fell = false;
    bool landed = w.StepUntil(
        [&] {
            peak = std::max(peak, husk->transform()->position().y);
            fell = fell || zombie->falling;
            return fell && !zombie->falling;
        },
        240);
    EXPECT_TRUE(fell);
    EXPECT_TRUE(landed);
    EXPECT_GT(peak, 0.5f);
    // The lower bound shows that it left the floor. The upper one catches an extra shove, such as
    // limbs pushing against the main collider they overlap.
    EXPECT_LT(peak, 3);
    w.StepSeconds(1);
    EXPECT_NEAR(husk->transform()->position().y, 0, 0.3f);
    EXPECT_FALSE(zombie->knockedBack);
    EXPECT_TRUE(husk->GetComponent<engine::NavMeshAgent>()->enabled());
}
