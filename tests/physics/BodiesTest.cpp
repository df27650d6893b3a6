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
    // Force and Impulse divide by the mass, the other two ignore it; Force and Acceleration scale
    // with the step. That gives 0.1, 0.2, 5 and 10.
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
        // Without gravity the push is the only thing that changes the velocity.
        rb->SetUseGravity(false);
        Steps(1);
        rb->AddForce({10, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f);
        Steps(1);  // forces do not linger
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f);
        // The next case puts its ball at the same spot, so this one has to be gone first; the step
        // after lets the destruction take effect.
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
    // The point is 0.5 to the side of the centre, so the impulse both moves the crate and turns it
    // about y. The expected speed of 1 is the impulse divided by a mass of 1.
    rb->AddForceAtPosition({0, 0, 1}, {0.5f, 100, 0}, ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(rb->velocity().z, 1.0f, 1e-4f);
    EXPECT_GT(std::fabs(rb->angularVelocity().y), 0.5f);

    auto* ball = Sphere("Ball", {10, 100, 0}, 0.5f);
    Rigidbody* falling = Body(ball);
    // Gravity is global: it reaches bodies that already exist, and it is put back at the end so
    // that later tests do not run with -20.
    Physics::gravity = {0, -20, 0};
    Steps(10);
    // Ten steps of 0.02 s make 0.2 s, so the speed is -4.
    EXPECT_NEAR(falling->velocity().y, -20 * 0.2f, 1e-3f);
    Physics::gravity = {0, -9.81f, 0};
}

TEST_F(PhysicsTest, FreezesHoldTheirAxesAndCanBeSavedAndRestored) {
    auto* floor = Box("Ramp", {0, -0.5f, 0}, {20, 1, 20}, 8);
    floor->transform()->SetRotation(Quaternion::Euler(0, 0, 20));
    GameObject* player = world.Make("Player", {0, 3, 0});
    auto* cap = player->AddComponent<CapsuleCollider>();
    auto* rb = player->AddComponent<Rigidbody>();
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    // The constraints are kept as a plain int, which has to survive being put back unchanged.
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
    // The upward 3 and gravity are both held by the freeze, while x stays free: 20 steps at 1 m/s
    // add 0.4 to 30.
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
        // The target is read from the transform each time, so it advances 0.1 only because a step
        // runs after each call; 25 rounds end at 2.5.
        k->MovePosition(pusher->transform()->position() + Vector3(0.1f, 0, 0));
        Steps(1);
    }
    EXPECT_NEAR(pusher->transform()->position().x, 2.5f, 1e-4f);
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
    cap->SetHeight(1.25f);
    auto* rb = player->AddComponent<Rigidbody>();
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    Steps(10);
    EXPECT_NEAR(player->transform()->position().y, 0.625f, 0.02f);
    // Masks hold one bit per layer: 2 is the player's layer, 8 the level's.
    const int kPlayer = 1 << 2, kLevel = 1 << 8;
    RaycastHit hit;
    // The stand-up check: a ray up 2.25 from the body meets the ceiling, so it stays small.
    EXPECT_TRUE(Physics::Raycast(player->transform()->position(), Vector3::up(), hit, 2.25f, kLevel,
                                 QueryTriggerInteraction::Ignore));
    // Starts just under the ceiling's underside and looks only at the player's layer, so the hit
    // is the capsule's top: 0.625 plus half of 1.25.
    ASSERT_TRUE(Physics::Raycast({0, 2.4f, 0}, Vector3::down(), hit, 5.0f, kPlayer));
    EXPECT_NEAR(hit.point.y, 1.25f, 0.01f);

    // Out from under the ceiling it stands up: the new height counts before any step.
    player->transform()->SetPosition({15, 0.625f, 0});
    Box("Gap", {15, 10, 0}, {1, 1, 1}, 0);
    // The moved transform reaches the physics scene with this step. The height change below is
    // checked without one.
    Steps(1);
    EXPECT_FALSE(Physics::Raycast(player->transform()->position(), Vector3::up(), 2.25f, kLevel));
    cap->SetHeight(3.5f);
    ASSERT_TRUE(Physics::Raycast({15, 5, 0}, Vector3::down(), hit, 10.0f, kPlayer));
    // The capsule grows both ways about its centre, so the top rises to 2.375 and the bottom goes
    // below the floor.
    EXPECT_NEAR(hit.point.y, 0.625f + 1.75f, 0.01f);
    // Grown around its centre it would reach into the floor: the game lifts it as it grows.
    player->transform()->SetPosition({15, 1.75f, 0});
    // At 1.75, half of 3.5, the lower end just touches the floor, so the body should stay where it
    // was put.
    Steps(30);
    EXPECT_NEAR(player->transform()->position().y, 1.75f, 0.05f);
    // Shrunk back it drops to the floor again.
    cap->SetHeight(1.25f);
    // Shrinking about the centre leaves the lower end 1.125 above the floor. That fall takes about
    // 0.48 s, and 30 steps give 0.6 s.
    Steps(30);
    EXPECT_NEAR(player->transform()->position().y, 0.625f, 0.05f);
}

TEST_F(PhysicsTest, ASphereComesToRestOnATriangleMeshFloor) {
    MeshFloor(20);
    auto* ball = Sphere("Ball", {2, 4, 3}, 0.5f);
    auto* log = ball->gameObject()->AddComponent<Recorder>();
    Rigidbody* rb = Body(ball);
    // Five seconds: under one for the fall of 3.5, the rest for settling and falling asleep.
    Steps(250);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(ball->transform()->position().x, 2.0f, 0.01f);
    EXPECT_LT(rb->velocity().magnitude(), 0.01f);
    EXPECT_TRUE(rb->IsSleeping());
    // One enter and no exit: the mesh counts as one object, however many triangles the ball
    // touches.
    EXPECT_EQ(log->Story(), "CollisionEnter:MeshFloor CollisionStay:MeshFloor");
}

// A chain of four boxes joined by character joints, hung from the first, dropped on a floor.
struct Ragdoll {
    // In chain order. The pointers are borrowed from the world that made the objects, so they must
    // not outlive it.
    std::vector<Rigidbody*> parts;
    // One fewer than the parts: joints[i] ties parts[i + 1] to parts[i].
    std::vector<CharacterJoint*> joints;
};

// Lays the parts out along x, 0.9 apart and 0.8 long, leaving gaps of 0.1. They are siblings under
// one root rather than nested in each other, so only the joints hold the chain together.
static Ragdoll BuildRagdoll(testing_support::TestWorld& world, Vector3 at) {
    Ragdoll r;
    GameObject* root = world.Make("Ragdoll", at);
    for (int i = 0; i < 4; ++i) {
        GameObject* part = world.Make("Part" + std::to_string(i), at + Vector3(0.9f * static_cast<float>(i), 0, 0));
        part->transform()->SetParent(root->transform());
        part->AddComponent<BoxCollider>()->SetSize({0.8f, 0.3f, 0.3f});
        auto* rb = part->AddComponent<Rigidbody>();
        rb->SetMass(2);
        if (i > 0) {
            auto* j = part->AddComponent<CharacterJoint>();
            // The last entry is still the previous part, because this one is added to the list
            // only at the end of the loop; adding it earlier would join it to itself.
            j->SetConnectedBody(r.parts.back());
            // Half the spacing of 0.9, which puts the joint in the middle of the gap.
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
    // Eight seconds, for the swinging to die out before the speeds are checked.
    Steps(400);
    for (size_t i = 0; i < doll.parts.size(); ++i) {
        SCOPED_TRACE(i);
        Rigidbody* rb = doll.parts[i];
        EXPECT_LT(rb->velocity().magnitude(), 0.05f);
        float y = rb->transform()->position().y;
        // A part lying flat has its centre at 0.15, half its height. The bounds leave room for
        // slight sinking and for a part that rests tilted.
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
    // After 0.3 s at 6 m/s upward, gravity included, a free limb has risen about 1.3, enough to
    // pass the mark of 1.0.
    Steps(15);
    EXPECT_GT(doll.parts[3]->transform()->position().y, 1.0f);
    EXPECT_LT(doll.parts[2]->transform()->position().y, 0.5f);
}

// Uses plain TEST instead of the fixture because each run needs a world of its own.
TEST(PhysicsRepeatability, TheSameSceneGivesIdenticalResultsOnEveryRun) {
    // The world is local to the lambda, so the first one is gone before the second run starts.
    auto run = [] {
        testing_support::TestWorld world;
        GameObject* floor = world.Make("Floor", {0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
        Ragdoll doll = BuildRagdoll(world, {0, 3, 0});
        for (int i = 0; i < 6; ++i) {
            // Balls of radius 0.4 set 0.3 apart in x come down on the ragdoll and on each other,
            // giving many contacts whose handling order could change the result.
            GameObject* b = world.Make("Ball", {0.3f * static_cast<float>(i), 5.0f + static_cast<float>(i), 0.1f});
            b->AddComponent<SphereCollider>()->SetRadius(0.4f);
            b->AddComponent<Rigidbody>();
        }
        world.Step(150, 0.02f);
        std::vector<float> state;
        // Walks the world's own object list, so the order of the objects has to repeat as well as
        // their motion.
        for (auto& go : Engine::current().objects())
            if (go)
                if (auto* rb = go->GetComponent<Rigidbody>()) {
                    Vector3 p = rb->transform()->position();
                    Quaternion q = rb->transform()->rotation();
                    Vector3 v = rb->velocity();
                    // Ten floats per body: with four parts and six balls that is 100, as the floor
                    // has no Rigidbody.
                    state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z});
                }
        return state;
    };
    std::vector<float> first = run(), second = run();
    // Has to stop the test on a mismatch, since the comparison below reads as many floats from
    // second as first holds.
    ASSERT_EQ(first.size(), second.size());
    // Compares bit for bit, with no tolerance: a difference in the last digit fails.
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
    rb->SetConstraints(RigidbodyConstraints::FreezeAll);
    // Placed 10 away so that the overlap query at the end can find only the copy; both are 2 wide.
    GameObject* copy = Instantiate(original, Vector3(10, 5, 0), Quaternion::identity());
    auto* cbox = copy->GetComponent<BoxCollider>();
    auto* crb = copy->GetComponent<Rigidbody>();
    EXPECT_TRUE(cbox->size() == Vector3(2, 2, 2));
    EXPECT_TRUE(cbox->isTrigger());
    EXPECT_EQ(crb->mass(), 7.0f);
    EXPECT_TRUE(crb->isKinematic());
    EXPECT_EQ(crb->constraints(), RigidbodyConstraints::FreezeAll);
    // No step has run since the copy was made, and being a trigger does not hide it from this
    // query.
    EXPECT_EQ(Physics::OverlapSphere({10, 5, 0}, 0.1f).size(), 1u);
}

}  // namespace physics_test

namespace physics_test {

TEST_F(PhysicsTest, FixedJointsWeldToTheWorldOrToAnotherBody) {
    auto* sign = Box("Sign", {0, 5, 0});
    Body(sign);
    sign->gameObject()->AddComponent<FixedJoint>();  // no connected body: held by the world
    auto* plate = Box("Plate", {1, 5, 0});  // sticks out sideways, held only by the sign
    Body(plate);
    plate->gameObject()->AddComponent<FixedJoint>()->SetConnectedBody(sign->attachedRigidbody());
    // Two free boxes welded side by side: a push on one turns the pair as one piece.
    auto* a = Box("A", {5, 5, 0});
    Rigidbody* ra = Body(a);
    auto* b = Box("B", {6, 5, 0});
    Body(b);
    b->gameObject()->AddComponent<FixedJoint>()->SetConnectedBody(ra);
    ra->SetUseGravity(false);
    b->attachedRigidbody()->SetUseGravity(false);
    Steps(1);
    // Only one of two equal masses gets 2 m/s, so the pair's centre moves at 1 m/s and reaches z =
    // 1 after 50 steps, one second. The push is off the pair's centre, so the pair also spins.
    ra->AddForce({0, 0, 2}, ForceMode::VelocityChange);
    Steps(50);
    EXPECT_NEAR(sign->transform()->position().y, 5.0f, 0.02f);
    EXPECT_NEAR(plate->transform()->position().y, 5.0f, 0.05f);
    EXPECT_NEAR(plate->transform()->position().x, 1.0f, 0.02f);
    EXPECT_NEAR(Vector3::Distance(a->transform()->position(), b->transform()->position()), 1.0f, 0.01f);
    Vector3 middle = (a->transform()->position() + b->transform()->position()) * 0.5f;
    EXPECT_NEAR(middle.z, 1.0f, 0.02f);  // the pair's centre moves at half the push
    EXPECT_GT(std::fabs(b->attachedRigidbody()->angularVelocity().y), 0.5f);
}

TEST_F(PhysicsTest, BounceTakesTheLivelierSurfaceAndFrictionStopsASlide) {
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40}, 8);
    auto* ball = Sphere("Ball", {0, 3, 0}, 0.5f);
    ball->SetBounciness(1);
    Body(ball);
    auto* dead = Sphere("Dead", {5, 3, 0}, 0.5f);
    Body(dead);
    float highest = 0;
    // A fall of 2.5 takes about 0.71 s and these steps last 0.8 s. Tracking the height only from
    // here keeps the starting height of 3 out of highest.
    Steps(40);  // both have landed
    for (int i = 0; i < 40; ++i) {
        Steps(1);
        highest = std::max(highest, ball->transform()->position().y);
    }
    EXPECT_GT(highest, 2.0f);                                  // bounced back most of the way
    EXPECT_NEAR(dead->transform()->position().y, 0.5f, 0.02f);  // the floor's 0 does not win

    auto* crate = Box("Crate", {-10, 0.5f, 0});
    Rigidbody* c = Body(crate);
    crate->SetFriction(1);
    Steps(5);
    c->SetVelocity({5, 0, 0});
    // Two seconds, ample for friction to use up 5 m/s; without friction the crate would still be
    // sliding.
    Steps(100);
    EXPECT_LT(c->velocity().magnitude(), 0.05f);
}

TEST_F(PhysicsTest, ABodyMadeOfChildCollidersReportsEachPart) {
    auto* floor = Box("Floor", {0, -0.5f, 0}, {40, 1, 40}, 8);
    auto* floorLog = floor->gameObject()->AddComponent<Recorder>();
    GameObject* root = world.Make("Bench", {0, 2, 0});
    Rigidbody* rb = root->AddComponent<Rigidbody>();
    // The left leg is made first, and the order of the enter messages checked below follows from
    // that.
    for (float x : {-1.0f, 1.0f}) {
        GameObject* leg = world.Make(x < 0 ? "LeftLeg" : "RightLeg");
        leg->transform()->SetParent(root->transform(), false);
        leg->transform()->SetLocalPosition({x, 0, 0});
        leg->AddComponent<BoxCollider>()->SetSize({0.5f, 1, 0.5f});
    }
    auto* seat = root->AddComponent<BoxCollider>();
    // The seat spans 0.5 to 0.7 above the root, just on top of the legs, so it never touches the
    // floor and adds no enter of its own.
    seat->SetCenter({0, 0.6f, 0});
    seat->SetSize({3, 0.2f, 0.5f});
    Steps(100);
    EXPECT_NEAR(root->transform()->position().y, 0.5f, 0.02f);
    ASSERT_GE(floorLog->log.size(), 4u);
    EXPECT_EQ(floorLog->log[0], "CollisionEnter:LeftLeg");
    EXPECT_EQ(floorLog->log[1], "CollisionEnter:RightLeg");
    EXPECT_EQ(floorLog->enters, 2);
    EXPECT_EQ(floorLog->exits, 0);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 0.5f, -5}, Vector3::forward(), hit));
    // The object hit is the leg that holds the collider, while the body is the one on the root
    // above it.
    EXPECT_EQ(hit.gameObject()->name(), "RightLeg");
    EXPECT_EQ(hit.rigidbody.get(), rb);
    EXPECT_EQ(hit.collider->attachedRigidbody(), rb);
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider.get(), seat);
    // The root rests at 0.5, the seat's centre is 0.6 higher and half its thickness is 0.1.
    EXPECT_NEAR(hit.point.y, 1.2f, 0.02f);
}

TEST_F(PhysicsTest, AColliderWhoseHolderIsTakenOffABodyNoLongerMovesWithIt) {
    GameObject* enemy = world.Make("Enemy", {0, 0, 0});
    Rigidbody* rb = enemy->AddComponent<Rigidbody>();
    rb->SetKinematic(true);
    GameObject* arm = world.Make("Arm");
    arm->transform()->SetParent(enemy->transform(), false);
    GameObject* hand = world.Make("Hand");
    hand->transform()->SetParent(arm->transform(), false);
    hand->transform()->SetLocalPosition({0, 0, 5});
    auto* box = hand->AddComponent<BoxCollider>();
    Steps(1);
    // The body is two levels above the collider, with the arm, which has no body, in between.
    ASSERT_EQ(box->attachedRigidbody(), rb);

    // Keeps the world position, so the hand stays at z = 5. The collider's own parent does not
    // change, only one further up, and the link to the body must still be dropped.
    arm->transform()->SetParent(world.Make("GibZone")->transform(), true);  // severed
    enemy->transform()->SetPosition({20, 0, 0});
    Steps(1);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 5}, Vector3::down(), hit));  // left where it was cut off
    EXPECT_EQ(hit.collider.get(), box);
    EXPECT_EQ(hit.rigidbody.get(), nullptr);
    // Where the hand would be had it gone along with the enemy.
    EXPECT_FALSE(Physics::Raycast({20, 5, 5}, Vector3::down()));
}

TEST_F(PhysicsTest, SwitchingKinematicOffDropsTheBodyFromRestAndForcesActAtOnce) {
    auto* zombie = Box("Zombie", {0, 5, 0});
    Rigidbody* rb = Body(zombie);
    rb->SetKinematic(true);
    Steps(3);
    for (int i = 0; i < 5; ++i) {  // walked by its agent
        // Moves of 0.2 per 0.02 s step amount to 10 m/s, which the velocity check below must not
        // find.
        zombie->transform()->SetPosition(zombie->transform()->position() + Vector3(0.2f, 0, 0));
        Steps(1);
    }
    EXPECT_NEAR(zombie->transform()->position().y, 5.0f, 1e-4f);
    rb->SetKinematic(false);
    rb->AddForce({0, 0, 3}, ForceMode::VelocityChange);
    // Read with no step since the switch, so both the rest state and the push have to show at
    // once.
    EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-4f);  // the walk does not carry over
    EXPECT_NEAR(rb->velocity().z, 3.0f, 1e-4f);
    Steps(10);
    EXPECT_LT(zombie->transform()->position().y, 4.9f);
}

TEST_F(PhysicsTest, ALayerChangeOnTheObjectTakesEffectInTheNextStep) {
    Box("Enemy", {0, -0.5f, 0}, {4, 1, 4}, 12);
    auto* player = Sphere("Player", {0, 0.5f, 0}, 0.5f, 2);
    Body(player);
    // Only the pair 15 and 12 is ignored, so the player on layer 2 still rests on the enemy box at
    // first.
    Physics::IgnoreLayerCollision(15, 12);
    Steps(10);
    EXPECT_NEAR(player->transform()->position().y, 0.5f, 0.02f);
    player->gameObject()->SetLayer(15);  // dashing
    Steps(20);
    // With nothing to hold it, 0.4 s of falling takes it about 0.8 down from 0.5.
    EXPECT_LT(player->transform()->position().y, 0.0f);
    // The box on layer 12 is in neither mask, so these rays test only which layer the player's
    // collider is on now.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down(), 10.0f, 1 << 2));
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), 10.0f, 1 << 15));
}

TEST_F(PhysicsTest, StaticCollidersFollowTheirTransformAndWakeWhatRestsOnThem) {
    auto* door = Box("Door", {0, 0, 5}, {2, 4, 0.2f}, 8);
    RaycastHit hit;
    Steps(1);
    door->transform()->SetPosition({0, 10, 5});
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), 10.0f));  // not synced yet
    Physics::SyncTransforms();
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward(), 10.0f));
    door->transform()->SetPosition({0, 0, 7});
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 10.0f));
    // The door's centre is at 7 and it is 0.2 thick, so its near face is at 6.9.
    EXPECT_NEAR(hit.distance, 6.9f, 1e-3f);

    auto* glass = Box("Glass", {20, -0.5f, 0}, {4, 1, 4}, 8);
    auto* crate = Box("Crate", {20, 0.5f, 0});
    Rigidbody* rb = Body(crate);
    Steps(200);
    // Has to hold before the floor goes: a crate still awake would fall anyway and would not show
    // that it was woken.
    ASSERT_TRUE(rb->IsSleeping());
    glass->SetEnabled(false);  // shattered
    Steps(20);
    EXPECT_LT(crate->transform()->position().y, 0.0f);
}

TEST_F(PhysicsTest, ContinuousDetectionStopsAFastBodyThatDiscreteLetsThrough) {
    struct Case {
        CollisionDetectionMode mode;
        bool stopped;
    };
    const Case cases[] = {{CollisionDetectionMode::Discrete, false}, {CollisionDetectionMode::Continuous, true}};
    float z = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Box("Wall", {10, 0, z}, {0.1f, 4, 4}, 8);
        auto* nail = Sphere("Nail", {0, 0, z}, 0.1f, 14);
        Rigidbody* rb = Body(nail, 0.1f);
        rb->SetUseGravity(false);
        rb->SetCollisionDetectionMode(c.mode);
        Steps(1);
        // Discrete steps go from 0 to 6 to 12 and never overlap the wall, which fills only x 9.95
        // to 10.05.
        rb->SetVelocity({300, 0, 0});  // 6 m per step
        Steps(5);
        EXPECT_EQ(nail->transform()->position().x < 10.0f, c.stopped);
        // The first case's wall and nail are left in place, so the second runs in a lane 20
        // further along z.
        z += 20;
    }
}

}  // namespace physics_test
