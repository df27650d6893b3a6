// Bodies and joints: force modes, freezes, kinematic moves, a capsule resized under a low
// ceiling, resting on a triangle mesh, a jointed ragdoll, and repeatable results.
#include <cstring>
#include "Fixture.h"

namespace physics_test {

TEST_F(PhysicsTest, EachForceModeGivesItsVelocityChange) {
    struct Case {
        ForceMode mode;
        float expected;  // for 10 units along x on a 2 kg body over one 0.02 s step
    };
    // Force and Impulse are divided by the mass, Force and Acceleration are multiplied by the
    // step, which gives 0.1, 0.2, 5 and 10 m/s.
    const Case cases[] = {
        {ForceMode::Force, 10 * 0.02f / 2},
        {ForceMode::Acceleration, 10 * 0.02f},
        {ForceMode::Impulse, 10 / 2.0f},
        {ForceMode::VelocityChange, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto* ball = Sphere("Ball", {0, 100, 0}, 0.5f);
        Rigidbody* rb = Body(ball, 2);
        rb->SetUseGravity(false);
        // This step lets the body be built before the force arrives. The case after the loop
        // covers a force given earlier than that.
        Steps(1);
        rb->AddForce({10, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f);
        Steps(1);  // forces do not linger
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f);
        // The next round puts its ball in the same spot, so this one is destroyed and a step run
        // first. Otherwise the two would overlap and push each other apart.
        Destroy(ball->gameObject());
        Steps(1);
    }
    // Given before the body is built, a force still lands in the first step.
    auto* late = Sphere("Late", {0, 100, 0}, 0.5f);
    Rigidbody* rb = Body(late, 2);
    rb->SetUseGravity(false);
    rb->AddForce({0, 0, 10}, ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(rb->velocity().z, 5.0f, 1e-4f);
}

TEST_F(PhysicsTest, ForceAtAPointSpinsAndGravityFollowsTheGlobalSetting) {
    auto* box = Box("Crate", {0, 100, 0});
    Rigidbody* rb = Body(box);
    rb->SetUseGravity(false);
    Steps(1);
    // The push along z acts 0.5 to the side of the centre, so it turns the box about y as well as
    // moving it. A solid 1 kg unit cube has a moment of 1/6, so 0.5 of angular impulse gives
    // roughly 3 rad/s, well above the limit checked.
    rb->AddForceAtPosition({0, 0, 1}, {0.5f, 100, 0}, ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(rb->velocity().z, 1.0f, 1e-4f);
    EXPECT_GT(std::fabs(rb->angularVelocity().y), 0.5f);

    auto* ball = Sphere("Ball", {10, 100, 0}, 0.5f);
    Rigidbody* falling = Body(ball);
    // Changed while the world is running, to show that the steps use the current value. Ten steps
    // are 0.2 s, so the ball should reach -4 m/s.
    Physics::gravity = {0, -20, 0};
    Steps(10);
    EXPECT_NEAR(falling->velocity().y, -20 * 0.2f, 1e-3f);
    // Gravity is shared by all tests, so it is put back. The check above is an EXPECT and lets
    // this line run even on failure; an ASSERT there would leave the changed value behind.
    Physics::gravity = {0, -9.81f, 0};
}

TEST_F(PhysicsTest, FreezesHoldTheirAxesAndCanBeSavedAndRestored) {
    auto* floor = Box("Ramp", {0, -0.5f, 0}, {20, 1, 20}, 8);
    floor->transform()->SetRotation(Quaternion::Euler(0, 0, 20));
    GameObject* player = world.Make("Player", {0, 3, 0});
    auto* cap = player->AddComponent<CapsuleCollider>();
    auto* rb = player->AddComponent<Rigidbody>();
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    // The freezes travel as a plain int, so a caller can store them, clear them and later hand the
    // same value back.
    int saved = rb->constraints();
    Steps(100);
    EXPECT_TRUE(player->transform()->rotation() == Quaternion::identity());  // slid, never tipped
    rb->SetConstraints(RigidbodyConstraints::None);
    EXPECT_EQ(rb->constraints(), RigidbodyConstraints::None);
    rb->SetConstraints(saved);
    EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezeRotation);

    auto* hover = Sphere("Hover", {30, 5, 0}, 0.5f);
    Rigidbody* h = Body(hover);
    h->SetConstraints(RigidbodyConstraints::FreezePositionY);
    // The upward 3 m/s and gravity must both come to nothing on the frozen axis, while x moves
    // freely: 1 m/s for 20 steps of 0.02 s is 0.4, from 30 to 30.4.
    h->SetVelocity({1, 3, 0});
    Steps(20);
    EXPECT_NEAR(hover->transform()->position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(hover->transform()->position().x, 30.4f, 1e-3f);
    (void)cap;
}

TEST_F(PhysicsTest, KinematicBodiesFollowTheirTransformAndMovePositionAndPushDynamicOnes) {
    auto* pusher = Box("Pusher", {0, 0.5f, 0}, {1, 1, 1});
    Rigidbody* k = Body(pusher);
    k->SetKinematic(true);
    k->SetUseGravity(false);
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40}, 8);
    auto* crate = Box("Crate", {1.6f, 0.5f, 0});
    Rigidbody* c = Body(crate);
    Steps(5);
    for (int i = 0; i < 25; ++i) {
        // The target is worked out from the position reached so far, so each call needs its own
        // step. Several calls before one step would all name the same place.
        k->MovePosition(pusher->transform()->position() + Vector3(0.1f, 0, 0));
        Steps(1);
    }
    EXPECT_NEAR(pusher->transform()->position().x, 2.5f, 1e-4f);
    // The pusher's front face starts 0.6 short of the crate and ends at 2.5 + 0.5 = 3.0. The crate
    // began at 1.6, so passing 2.6 takes a real push, without fixing how far it slides.
    EXPECT_GT(crate->transform()->position().x, 2.6f);  // pushed ahead
    EXPECT_NEAR(k->velocity().x, 5.0f, 0.01f);         // 0.1 m per 0.02 s step
    pusher->transform()->SetPosition({-10, 0.5f, 0});   // moved by hand: it simply goes there
    Steps(1);
    EXPECT_NEAR(k->position().x, -10.0f, 1e-4f);
    (void)c;
}

TEST_F(PhysicsTest, ACapsuleResizedUnderALowCeilingIsSeenAtItsNewHeightAtOnce) {
    Box("Floor", {0, -0.5f, 0}, {40, 1, 20}, 8);
    Box("Ceiling", {0, 3.0f, 0}, {20, 1, 20}, 8);  // underside at 2.5, up to x = 10
    GameObject* player = world.Make("Player", {0, 0.625f, 0});
    player->SetLayer(2);
    auto* cap = player->AddComponent<CapsuleCollider>();
    cap->SetRadius(0.5f);
    // Half the height equals the starting y of 0.625, so the capsule's lower end just touches the
    // floor at 0.
    cap->SetHeight(1.25f);
    auto* rb = player->AddComponent<Rigidbody>();
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    Steps(10);
    EXPECT_NEAR(player->transform()->position().y, 0.625f, 0.02f);
    // Two masks keep the rays apart: the one for the ceiling must not meet the capsule it starts
    // in, and the one for the capsule must not meet the level. From 0.625 the first reaches up to
    // 2.875, past the ceiling's underside at 2.5.
    const int kPlayer = 1 << 2, kLevel = 1 << 8;
    RaycastHit hit;
    // The stand-up check: a ray up 2.25 from the body meets the ceiling, so it stays small.
    EXPECT_TRUE(Physics::Raycast(player->transform()->position(), Vector3::up(), hit, 2.25f, kLevel,
                                 QueryTriggerInteraction::Ignore));
    // Starts just under the ceiling and looks down for the player alone, so it finds the capsule's
    // top at 0.625 + 0.625 = 1.25.
    ASSERT_TRUE(Physics::Raycast({0, 2.4f, 0}, Vector3::down(), hit, 5.0f, kPlayer));
    EXPECT_NEAR(hit.point.y, 1.25f, 0.01f);

    // Out from under the ceiling it stands up: the new height counts before any step.
    player->transform()->SetPosition({15, 0.625f, 0});
    // Floats far above the ray's end at 2.875 and is on layer 0, so it does not count as a ceiling
    // in the check below.
    Box("Gap", {15, 10, 0}, {1, 1, 1}, 0);
    Steps(1);
    EXPECT_FALSE(Physics::Raycast(player->transform()->position(), Vector3::up(), 2.25f, kLevel));
    // No step may come between this call and the ray below, since the point is that the query sees
    // the new height at once.
    cap->SetHeight(3.5f);
    ASSERT_TRUE(Physics::Raycast({15, 5, 0}, Vector3::down(), hit, 10.0f, kPlayer));
    EXPECT_NEAR(hit.point.y, 0.625f + 1.75f, 0.01f);
    // Grown around its centre it would reach into the floor: the game lifts it as it grows.
    player->transform()->SetPosition({15, 1.75f, 0});
    Steps(30);
    // 1.75 is half of the height 3.5, so the lower end rests on the floor and the body should stay
    // where it was put.
    EXPECT_NEAR(player->transform()->position().y, 1.75f, 0.05f);
    // Shrunk back it drops to the floor again.
    cap->SetHeight(1.25f);
    Steps(30);
    EXPECT_NEAR(player->transform()->position().y, 0.625f, 0.05f);
}

TEST_F(PhysicsTest, ASphereComesToRestOnATriangleMeshFloor) {
    MeshFloor(20);
    auto* ball = Sphere("Ball", {2, 4, 3}, 0.5f);
    auto* log = ball->gameObject()->AddComponent<Recorder>();
    Rigidbody* rb = Body(ball);
    // Five seconds of simulated time, enough to fall 3.5 m, settle and go to sleep.
    Steps(250);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(ball->transform()->position().x, 2.0f, 0.01f);
    EXPECT_LT(rb->velocity().magnitude(), 0.01f);
    EXPECT_TRUE(rb->IsSleeping());
    // Story folds repeated stays into one, so this exact text also proves that contact was made
    // once and not lost again: a bounce would add an exit and a second enter.
    EXPECT_EQ(log->Story(), "CollisionEnter:MeshFloor CollisionStay:MeshFloor");
}

// A chain of four boxes joined by character joints, hung from the first, dropped on a floor.
struct Ragdoll {
    // In chain order. The world's objects own the bodies and joints, so these pointers hold only
    // as long as the objects live.
    std::vector<Rigidbody*> parts;
    // One fewer than the parts: joints[i - 1] sits on parts[i] and ties it to parts[i - 1].
    std::vector<CharacterJoint*> joints;
};

static Ragdoll BuildRagdoll(testing_support::TestWorld& world, Vector3 at) {
    Ragdoll r;
    GameObject* root = world.Make("Ragdoll", at);
    for (int i = 0; i < 4; ++i) {
        // Centres are 0.9 apart and the boxes 0.8 long, which leaves a gap of 0.1 between
        // neighbours so that they do not start in contact.
        GameObject* part = world.Make("Part" + std::to_string(i), at + Vector3(0.9f * static_cast<float>(i), 0, 0));
        part->transform()->SetParent(root->transform());
        part->AddComponent<BoxCollider>()->SetSize({0.8f, 0.3f, 0.3f});
        auto* rb = part->AddComponent<Rigidbody>();
        rb->SetMass(2);
        if (i > 0) {
            auto* j = part->AddComponent<CharacterJoint>();
            // The new body is added to the list at the end of the round, so back() is still the
            // previous part here.
            j->SetConnectedBody(r.parts.back());
            // Half the spacing of 0.9, which puts the anchor in the middle of the gap. The same
            // point is +0.45 in the previous part's space, and the ragdoll test measures the joint
            // there.
            j->SetAnchor({-0.45f, 0, 0});
            j->SetAxis({1, 0, 0});
            r.joints.push_back(j);
        }
        r.parts.push_back(rb);
    }
    return r;
}

TEST_F(PhysicsTest, ARagdollOfJointedBoxesFallsAndSettles) {
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40}, 8);
    Ragdoll doll = BuildRagdoll(world, {0, 3, 0});
    Steps(400);
    for (size_t i = 0; i < doll.parts.size(); ++i) {
        SCOPED_TRACE(i);
        Rigidbody* rb = doll.parts[i];
        EXPECT_LT(rb->velocity().magnitude(), 0.05f);
        float y = rb->transform()->position().y;
        // A part lying flat has its centre at half its thickness, 0.15. The range leaves room for
        // parts that lean on one another.
        EXPECT_GT(y, 0.1f);  // on the floor, not through it
        EXPECT_LT(y, 0.5f);
        if (i > 0) {
            // The joint holds: each part's left end still meets the previous part's right end.
            Vector3 mine = rb->transform()->TransformPoint({-0.45f, 0, 0});
            Vector3 theirs = doll.parts[i - 1]->transform()->TransformPoint({0.45f, 0, 0});
            EXPECT_LT(Vector3::Distance(mine, theirs), 0.05f);
        }
    }
    // Destroying a joint frees its limb: thrown up, it no longer drags the chain along.
    Destroy(doll.joints[2]);
    Steps(1);
    doll.parts[3]->AddForce({0, 6, 0}, ForceMode::VelocityChange);
    // In 0.3 s a free part thrown at 6 m/s rises about 1.3 m, which takes it past the limit of
    // 1.0, while parts[2] must stay down.
    Steps(15);
    EXPECT_GT(doll.parts[3]->transform()->position().y, 1.0f);
    EXPECT_LT(doll.parts[2]->transform()->position().y, 0.5f);
}

TEST(PhysicsRepeatability, TheSameSceneGivesIdenticalResultsOnEveryRun) {
    // Each run builds and tears down its own world, so the second starts from nothing the first
    // has left. The balls fall onto the ragdoll and one another to give the solver many contacts.
    auto run = [] {
        testing_support::TestWorld world;
        GameObject* floor = world.Make("Floor", {0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
        Ragdoll doll = BuildRagdoll(world, {0, 3, 0});
        for (int i = 0; i < 6; ++i) {
            GameObject* b = world.Make("Ball", {0.3f * static_cast<float>(i), 5.0f + static_cast<float>(i), 0.1f});
            b->AddComponent<SphereCollider>()->SetRadius(0.4f);
            b->AddComponent<Rigidbody>();
        }
        world.Step(150, 0.02f);
        std::vector<float> state;
        // The values are gathered in the order of the object list, so a change in that order
        // between runs fails the comparison too. Empty slots are skipped, and so is the floor,
        // which has no body.
        for (auto& go : Engine::current().objects())
            if (go)
                if (auto* rb = go->GetComponent<Rigidbody>()) {
                    Vector3 p = rb->transform()->position();
                    Quaternion q = rb->transform()->rotation();
                    Vector3 v = rb->velocity();
                    // Ten floats for each of the ten bodies, four parts and six balls, make 100
                    // values a run.
                    state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z});
                }
        return state;
    };
    std::vector<float> first = run(), second = run();
    // Must stop the test on a mismatch, because memcmp reads the first list's length from both.
    ASSERT_EQ(first.size(), second.size());
    // Compares bits, not values: there is no tolerance, and even 0.0 against -0.0 counts as a
    // difference.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

TEST_F(PhysicsTest, CopiedObjectsBringTheirColliderAndBodySettings) {
    GameObject* original = world.Make("Crate", {0, 5, 0});
    auto* box = original->AddComponent<BoxCollider>();
    box->SetSize({2, 2, 2});
    box->SetTrigger(true);
    auto* rb = original->AddComponent<Rigidbody>();
    rb->SetMass(7);
    rb->SetKinematic(true);
    // The settings copied are set to values other than those a new box or the Body helper would be
    // given, so a copy that was merely freshly made would show up.
    rb->SetConstraints(RigidbodyConstraints::FreezeAll);
    GameObject* copy = Instantiate(original, Vector3(10, 5, 0), Quaternion::identity());
    auto* cbox = copy->GetComponent<BoxCollider>();
    auto* crb = copy->GetComponent<Rigidbody>();
    EXPECT_TRUE(cbox->size() == Vector3(2, 2, 2));
    EXPECT_TRUE(cbox->isTrigger());
    EXPECT_EQ(crb->mass(), 7.0f);
    EXPECT_TRUE(crb->isKinematic());
    EXPECT_EQ(crb->constraints(), RigidbodyConstraints::FreezeAll);
    // Looks at the copy's place with no step in between, so the copied collider must already be in
    // the scene. The original is 10 away and cannot be the one found.
    EXPECT_EQ(Physics::OverlapSphere({10, 5, 0}, 0.1f).size(), 1u);
}

}  // namespace physics_test
