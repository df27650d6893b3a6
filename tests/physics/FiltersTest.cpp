// Which colliders meet and how cheaply: the layer matrix and collision groups refusing pairs
// before the broadphase makes them, pairs switched back on found again, kinematic bodies
// riding in their carrier's compound, and listeners that arrive after a contact began.
#include "Fixture.h"
#include "engine/physics/PhysicsWorld.h"

namespace physics_test {

namespace {
PhysicsStats Stats() { return PhysicsWorld::Current()->Stats(); }

// Switches a layer pair back on in a chosen fixed step, before that step's physics.
class LayerSwitchOn : public Behaviour {
public:
    int atStep = -1;
    int layer1 = 0, layer2 = 0;
    void FixedUpdate() override {
        if (Engine::current().fixedStepCount() == atStep) Physics::IgnoreLayerCollision(layer1, layer2, false);
    }
};

class StepOfEnter : public Behaviour {
public:
    int enterStep = -1;
    void OnTriggerEnter(Collider&) override { enterStep = Engine::current().fixedStepCount(); }
};
}  // namespace

TEST_F(PhysicsTest, RefusedLayerPairsAreNeverMadeAndASwitchedBackPairEntersInThatStep) {
    constexpr int kZoneLayer = 5, kBallLayer = 6;
    Physics::IgnoreLayerCollision(kZoneLayer, kBallLayer);
    auto* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, kZoneLayer);
    zone->SetTrigger(true);
    auto* log = zone->gameObject()->AddComponent<StepOfEnter>();
    // A kinematic ball at rest in the zone: nothing moves, so only a fresh look finds the pair.
    auto* ball = Sphere("Ball", {0, 0, 0}, 0.5f, kBallLayer);
    Body(ball)->SetKinematic(true);
    Steps(5);
    EXPECT_EQ(Stats().broadphasePairs, 0);
    EXPECT_EQ(log->enterStep, -1);

    auto* sw = zone->gameObject()->AddComponent<LayerSwitchOn>();
    sw->layer1 = kBallLayer;
    sw->layer2 = kZoneLayer;
    sw->atStep = world.engine().fixedStepCount() + 1;
    Steps(2);
    EXPECT_EQ(log->enterStep, sw->atStep);
    EXPECT_EQ(Stats().broadphasePairs, 1);
}

TEST(PhysicsMatrix, TheWholeMatrixIsSymmetricAndWorldsStartFromIt) {
    const std::array<uint32_t, 32> before = Physics::LayerCollisionMatrix();
    std::array<uint32_t, 32> rows;
    rows.fill(~0u);
    rows[3] &= ~(1u << 4);  // only one side says no: the pair is refused both ways
    Physics::SetLayerCollisionMatrix(rows);
    {
        testing_support::TestWorld world;  // its physics world is made after the matrix was set
        EXPECT_TRUE(Physics::GetIgnoreLayerCollision(3, 4));
        EXPECT_TRUE(Physics::GetIgnoreLayerCollision(4, 3));
        rows[3] = ~0u;
        Physics::SetLayerCollisionMatrix(rows);  // and the live world follows a new one
        EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 4));
    }
    Physics::SetLayerCollisionMatrix(before);
}

TEST_F(PhysicsTest, BodiesOfOneCollisionGroupPassThroughEachOtherAndOthersStillLandOnThem) {
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20}, 8);
    auto* low = Box("Low", {0, 0.5f, 0}, {1, 1, 1});
    Rigidbody* lowBody = Body(low);
    auto* same = Box("Same", {0, 3, 0}, {1, 1, 1});
    Rigidbody* sameBody = Body(same);
    auto* other = Box("Other", {5, 0.5f, 0}, {1, 1, 1});
    Body(other);
    auto* stranger = Box("Stranger", {5, 3, 0}, {1, 1, 1});
    Body(stranger);
    lowBody->SetCollisionGroup(7);
    sameBody->SetCollisionGroup(7);
    Steps(100);
    EXPECT_NEAR(same->transform()->position().y, 0.5f, 0.05f);      // fell into its partner
    EXPECT_NEAR(stranger->transform()->position().y, 1.5f, 0.05f);  // landed on the other box

    // Leaving the group lets the two meet again.
    sameBody->SetCollisionGroup(0);
    same->transform()->SetPosition({0, 3, 0});
    sameBody->SetVelocity(Vector3::zero());
    Steps(100);
    EXPECT_NEAR(same->transform()->position().y, 1.5f, 0.05f);
}

TEST_F(PhysicsTest, KinematicLimbsRideInTheirCarrierYetHitsAndContactsNameTheLimb) {
    // A kinematic root with a chain of two kinematic limbs below it, as an animated enemy.
    GameObject* root = world.Make("Root", {0, 1, 0});
    root->AddComponent<CapsuleCollider>();
    root->AddComponent<Rigidbody>()->SetKinematic(true);
    GameObject* arm = world.Make("Arm");
    arm->transform()->SetParent(root->transform(), false);
    arm->transform()->SetLocalPosition({1, 0, 0});
    arm->SetLayer(10);
    arm->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    auto* armBody = arm->AddComponent<Rigidbody>();
    armBody->SetKinematic(true);
    GameObject* hand = world.Make("Hand");
    hand->transform()->SetParent(arm->transform(), false);
    hand->transform()->SetLocalPosition({1, 0, 0});
    hand->SetLayer(10);
    auto* handShape = hand->AddComponent<SphereCollider>();
    handShape->SetRadius(0.25f);
    auto* handBody = hand->AddComponent<Rigidbody>();
    handBody->SetKinematic(true);
    auto* joint = hand->AddComponent<CharacterJoint>();
    joint->SetConnectedBody(armBody);
    auto* zone = Box("Zone", {2, 1, 0}, {0.2f, 0.2f, 0.2f});
    zone->SetTrigger(true);
    auto* zoneLog = zone->gameObject()->AddComponent<Recorder>();
    Steps(2);

    PhysicsStats s = Stats();
    EXPECT_EQ(s.bodiesRiding, 2);
    EXPECT_EQ(s.broadphaseObjects, 2);  // the carrier and the zone
    EXPECT_EQ(s.constraints, 0);        // nothing for a joint to hold while carried
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 5, 0}, Vector3::down(), hit, 10, 1 << 10));
    EXPECT_EQ(hit.collider.get(), handShape);
    EXPECT_EQ(hit.rigidbody.get(), handBody);
    EXPECT_EQ(handShape->attachedRigidbody(), handBody);
    EXPECT_EQ(zoneLog->Story(), "TriggerEnter:Hand TriggerStay:Hand");

    // Animating the limb moves its shape inside the compound.
    arm->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({1, 5, 0}, Vector3::down(), hit, 10, 1 << 10));
    EXPECT_EQ(hit.collider.get(), handShape);
    EXPECT_NEAR(hit.point.y, 2.25f, 0.02f);
    EXPECT_EQ(zoneLog->Story(), "TriggerEnter:Hand TriggerStay:Hand TriggerExit:Hand");

    // Let go, the hand is a body of its own, held to the arm by its joint.
    handBody->SetKinematic(false);
    Steps(1);
    s = Stats();
    EXPECT_EQ(s.bodiesRiding, 1);
    EXPECT_EQ(s.constraints, 1);
    Steps(50);
    EXPECT_LT(Vector3::Distance(hand->transform()->position(), arm->transform()->position()), 1.2f);
    EXPECT_EQ(handShape->attachedRigidbody(), handBody);

    // The root let go too: the arm stands alone, the hand still hangs from it.
    root->GetComponent<Rigidbody>()->SetKinematic(false);
    Steps(1);
    s = Stats();
    EXPECT_EQ(s.bodiesRiding, 0);
    EXPECT_EQ(s.constraints, 1);
}

TEST_F(PhysicsTest, AListenerAddedAfterAContactBeganHearsItsStayAndItsExit) {
    auto* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
    zone->SetTrigger(true);
    auto* ball = Sphere("Ball", {0, 0, 0}, 0.5f);
    Body(ball)->SetKinematic(true);
    Steps(3);
    auto* late = ball->gameObject()->AddComponent<Recorder>();
    Steps(2);
    ball->transform()->SetPosition({10, 0, 0});
    Steps(2);
    EXPECT_EQ(late->Story(), "TriggerStay:Zone TriggerExit:Zone");
    // A listener on the zone added after the ball left hears nothing of it.
    auto* after = zone->gameObject()->AddComponent<Recorder>();
    Steps(2);
    EXPECT_TRUE(after->log.empty());
}

}  // namespace physics_test
