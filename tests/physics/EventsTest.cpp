// Trigger and collision events: enter, stay and exit from the overlapping pairs, exits
// whatever ends an overlap, the layer switch acting in the same step, volumes that grow.
#include <functional>
#include "Fixture.h"

namespace physics_test {

namespace {
// Switches the collision between two layers off (or back on) in a chosen fixed step.
class LayerSwitch : public Behaviour {
public:
    // At -1 the switch stays idle; a test arms it by storing the number of the step in which it
    // should act.
    int atStep = -1;
    bool ignore = true;
    int switchedAt = -1;
    void FixedUpdate() override {
        // An exact match makes the switch fire in one step; a number already past when it is set
        // does nothing.
        if (Engine::current().fixedStepCount() != atStep) return;
        Physics::IgnoreLayerCollision(2, 12, ignore);
        switchedAt = Engine::current().fixedStepCount();
    }
};

// Keeps the step number of the latest enter and exit. Later events overwrite earlier ones, so a
// test that waits for a new event first puts the field back to -1.
class StepOfExit : public Behaviour {
public:
    int exitStep = -1, enterStep = -1;
    void OnCollisionEnter(const Collision&) override { enterStep = Engine::current().fixedStepCount(); }
    void OnCollisionExit(const Collision&) override { exitStep = Engine::current().fixedStepCount(); }
};

class Grower : public Behaviour {
public:
    float scaleAtEnter = 0;
    void FixedUpdate() override { transform()->SetLocalScale(transform()->localScale() + Vector3(0.1f, 0.1f, 0.1f)); }
    void OnTriggerEnter(Collider&) override {
        // Zero stands for "not met yet", so a second enter does not replace the scale of the
        // first.
        if (scaleAtEnter == 0) scaleAtEnter = transform()->localScale().x;
    }
};
}  // namespace

TEST_F(PhysicsTest, TriggersReportEnterStayExitToBothSidesAndToTheBodysObject) {
    auto* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
    zone->SetTrigger(true);
    auto* zoneLog = zone->gameObject()->AddComponent<Recorder>();
    // The ball's collider sits on a child; its body and recorder on the root.
    GameObject* ball = world.Make("Ball", {-4, 0, 0});
    auto* rb = ball->AddComponent<Rigidbody>();
    // Without gravity the ball keeps its height and crosses the zone in a straight line.
    rb->SetUseGravity(false);
    auto* ballLog = ball->AddComponent<Recorder>();
    GameObject* shape = world.Make("BallShape");
    shape->transform()->SetParent(ball->transform(), false);
    shape->AddComponent<SphereCollider>()->SetRadius(0.5f);
    Steps(1);
    rb->SetVelocity({10, 0, 0});
    Steps(60);
    // The zone hears the name of the object that holds the collider, not of the body's root. Story
    // writes a run of repeated stays once, so the many steps inside the zone give a single
    // TriggerStay.
    EXPECT_EQ(zoneLog->Story(), "TriggerEnter:BallShape TriggerStay:BallShape TriggerExit:BallShape");
    EXPECT_EQ(ballLog->Story(), "TriggerEnter:Zone TriggerStay:Zone TriggerExit:Zone");
    EXPECT_GT(ball->transform()->position().x, 3.0f);  // passed through: triggers do not push
}

TEST_F(PhysicsTest, AnExitFollowsEveryEnterWhateverEndsTheOverlap) {
    struct Setup {
        SphereCollider* zone;
        Recorder* zoneLog;
        SphereCollider* ball;
        Recorder* ballLog;
    };
    // Builds a zone of radius 2 with a ball of radius 0.5 at its centre, so the two overlap from
    // the first step. The ball is kinematic and stays there until a case acts on it.
    auto make = [&](float x, const std::string& tag) {
        Setup s;
        s.zone = Sphere("Zone" + tag, {x, 0, 0}, 2);
        s.zone->SetTrigger(true);
        s.zoneLog = s.zone->gameObject()->AddComponent<Recorder>();
        s.ball = Sphere("Ball" + tag, {x, 0, 0}, 0.5f);
        Body(s.ball)->SetKinematic(true);
        s.ballLog = s.ball->gameObject()->AddComponent<Recorder>();
        return s;
    };
    struct Case {
        const char* what;
        std::function<void(Setup&)> act;
        // False where the ball's object is destroyed: its recorder goes with it, and ballLog must
        // not be read afterwards.
        bool ballSurvives;
    };
    const Case cases[] = {
        {"ball collider disabled", [](Setup& s) { s.ball->SetEnabled(false); }, true},
        {"zone collider disabled", [](Setup& s) { s.zone->SetEnabled(false); }, true},
        {"ball object deactivated", [](Setup& s) { s.ball->gameObject()->SetActive(false); }, true},
        {"ball object destroyed", [](Setup& s) { Destroy(s.ball->gameObject()); }, false},
        {"ball destroyed at once", [](Setup& s) { DestroyImmediate(s.ball->gameObject()); }, false},
        {"ball body removed, collider stays", [](Setup& s) { DestroyImmediate(s.ball->attachedRigidbody()); }, true},
        {"ball teleported away", [](Setup& s) { s.ball->transform()->SetPosition(s.ball->transform()->position() + Vector3(0, 50, 0)); }, true},
    };
    std::vector<Setup> setups;
    // Setups stand 10 apart along x. With zones of radius 2 that leaves a gap of 6, so no ball
    // meets a neighbour's zone.
    for (size_t i = 0; i < std::size(cases); ++i) setups.push_back(make(10.0f * static_cast<float>(i), std::to_string(i)));
    Steps(3);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        // Three steps of unbroken overlap count as one enter.
        EXPECT_EQ(setups[i].zoneLog->enters, 1);
        cases[i].act(setups[i]);
    }
    Steps(3);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        Setup& s = setups[i];
        std::string ball = "Ball" + std::to_string(i), zone = "Zone" + std::to_string(i);
        // The names are rebuilt from the index because a destroyed ball can't be asked for its
        // own. The exit still has to carry that name.
        EXPECT_EQ(s.zoneLog->Story(), "TriggerEnter:" + ball + " TriggerStay:" + ball + " TriggerExit:" + ball);
        if (cases[i].ballSurvives) {
            EXPECT_EQ(s.ballLog->Story(), "TriggerEnter:" + zone + " TriggerStay:" + zone + " TriggerExit:" + zone);
        }
    }
    // Switched back on, the overlap starts over with a new enter.
    setups[0].ball->SetEnabled(true);
    // Indices 0 and 2 are the disabled collider and the deactivated object, so these lines depend
    // on the order of the cases table.
    setups[2].ball->gameObject()->SetActive(true);
    Steps(2);
    EXPECT_EQ(setups[0].zoneLog->enters, 2);
    EXPECT_EQ(setups[2].zoneLog->enters, 2);
}

TEST_F(PhysicsTest, AStaticTriggerMeetsAndLetsGoOfABodyAtRest) {
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40}, 8);
    auto* corpse = Sphere("Corpse", {0, 0.5f, 0}, 0.5f);
    Rigidbody* rb = Body(corpse);
    auto* corpseLog = corpse->gameObject()->AddComponent<Recorder>();
    Steps(200);
    // The rest of the test is about a sleeping body, so it stops here if the sphere is still
    // awake.
    ASSERT_TRUE(rb->IsSleeping());
    // A blast spawned on the resting body, then carried off it by its transform.
    auto* blast = Sphere("Blast", {0, 0.5f, 0}, 2);
    // The blast gets no body of its own, so neither side moves when the overlap begins.
    blast->SetTrigger(true);
    auto* blastLog = blast->gameObject()->AddComponent<Recorder>();
    Steps(2);
    // The blast also reaches into the floor, but neither of those has a body, so the story names
    // the corpse alone.
    EXPECT_EQ(blastLog->Story(), "TriggerEnter:Corpse TriggerStay:Corpse");
    blast->transform()->SetPosition({0, 0.5f, 20});
    Steps(2);
    EXPECT_EQ(blastLog->Story(), "TriggerEnter:Corpse TriggerStay:Corpse TriggerExit:Corpse");
    EXPECT_EQ(corpseLog->enters, 2);  // the floor and the blast
    EXPECT_EQ(corpseLog->exits, 1);   // the blast
}

TEST_F(PhysicsTest, CollisionsCarryContactsRelativeVelocityAndTheOtherSide) {
    auto* floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10}, 8);
    auto* floorLog = floor->gameObject()->AddComponent<Recorder>();
    // The ball's lowest point starts at 1.5 - 0.5 = 1, and the floor's top is at -0.5 + 0.5 = 0,
    // which gives the one-metre fall behind the expected speed.
    auto* ball = Sphere("Ball", {0, 1.5f, 0}, 0.5f);
    Rigidbody* rb = Body(ball);
    auto* ballLog = ball->gameObject()->AddComponent<Recorder>();
    Steps(50);
    EXPECT_EQ(ballLog->Story(), "CollisionEnter:Floor CollisionStay:Floor");
    EXPECT_EQ(floorLog->Story(), "CollisionEnter:Ball CollisionStay:Ball");
    ASSERT_FALSE(ballLog->normals.empty());
    EXPECT_GT(ballLog->normals[0].y, 0.99f);   // away from the floor, toward the ball
    EXPECT_LT(floorLog->normals[0].y, -0.99f);
    // Fell one metre: about 4.4 m/s; the floor sees the ball come down, the ball the floor come up.
    EXPECT_NEAR(ballLog->lastRelativeVelocity.y, 4.4f, 0.3f);
    EXPECT_NEAR(floorLog->lastRelativeVelocity.y, -4.4f, 0.3f);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.02f);

    // From this height two steps are far too few to fall back, so no second enter can follow the
    // exit.
    rb->transform()->SetPosition({0, 10, 0});
    Steps(2);
    EXPECT_EQ(ballLog->Story(), "CollisionEnter:Floor CollisionStay:Floor CollisionExit:Floor");
    EXPECT_EQ(floorLog->exits, 1);
}

TEST_F(PhysicsTest, SwitchingTheLayerPairOffActsInTheSameStepAndBackOnRestoresIt) {
    auto* enemy = Box("Enemy", {0, -0.5f, 0}, {4, 1, 4}, 12);
    Box("Ground", {0, -10.5f, 0}, {20, 1, 20}, 8);
    GameObject* player = world.Make("Player", {0, 1.0f, 0});
    player->SetLayer(2);
    auto* cap = player->AddComponent<CapsuleCollider>();
    cap->SetHeight(2);
    auto* rb = player->AddComponent<Rigidbody>();
    // Keeps the capsule upright; if it toppled, its centre would drop and the height checks would
    // no longer tell standing from falling.
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    auto* sw = player->AddComponent<LayerSwitch>();
    auto* steps = player->AddComponent<StepOfExit>();
    Steps(20);
    ASSERT_GE(steps->enterStep, 0);
    // The enemy's top is at 0 and the capsule is 2 high, so standing on it puts the centre at 1.
    ASSERT_NEAR(player->transform()->position().y, 1.0f, 0.05f);
    // The count read between steps is the one FixedUpdate sees in the next step, so the switch
    // fires in the single step that follows.
    sw->atStep = world.engine().fixedStepCount();
    Steps(1);
    EXPECT_EQ(steps->exitStep, sw->switchedAt);  // the pair ended in the step that switched it
    // Asks with the layers swapped, as the setting holds both ways. It also proves that the switch
    // fired: otherwise both step numbers above would still be -1 and match.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(12, 2));
    Steps(20);
    EXPECT_LT(player->transform()->position().y, 0.5f);  // fell into the enemy
    // Queries do not follow the collision matrix.
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), 10.0f, 1 << 12));

    Physics::IgnoreLayerCollision(2, 12, false);
    // Half a unit above the standing height, clear of the enemy, so that landing makes a fresh
    // contact. The speed gained in the fall is cleared next.
    player->transform()->SetPosition({0, 1.5f, 0});
    rb->SetVelocity(Vector3::zero());
    steps->enterStep = -1;
    Steps(20);
    EXPECT_GE(steps->enterStep, 0);
    EXPECT_NEAR(player->transform()->position().y, 1.0f, 0.05f);
    (void)enemy;
}

TEST_F(PhysicsTest, SwitchingCollisionsOffDropsBodiesAtRestAndLeavesOtherRestingBodiesBe) {
    auto* floor = Box("Floor", {0, -0.5f, 0}, {60, 1, 60}, 8);
    auto* floorLog = floor->gameObject()->AddComponent<Recorder>();
    // Enemy and Glass have no bodies and hang in the air with their tops at 3, so a sphere of
    // radius 0.5 rests on them at 3.5.
    Box("Enemy", {0, 2.5f, 0}, {4, 1, 4}, 12);
    auto* glass = Box("Glass", {10, 2.5f, 0}, {4, 1, 4}, 8);
    auto* player = Sphere("Player", {0, 3.5f, 0}, 0.5f, 2);
    Rigidbody* onEnemy = Body(player);
    auto* ball = Sphere("Ball", {10, 3.5f, 0}, 0.5f);
    Rigidbody* onGlass = Body(ball);
    // A body of two child boxes at rest on the floor, touching nothing that is switched.
    GameObject* bench = world.Make("Bench", {20, 0.5f, 0});
    Rigidbody* onFloor = bench->AddComponent<Rigidbody>();
    for (float x : {-1.0f, 1.0f}) {
        GameObject* leg = world.Make(x < 0 ? "LeftLeg" : "RightLeg");
        leg->transform()->SetParent(bench->transform(), false);
        leg->transform()->SetLocalPosition({x, 0, 0});
        leg->AddComponent<BoxCollider>()->SetSize({0.5f, 1, 0.5f});
    }
    Steps(250);
    for (Rigidbody* rb : {onEnemy, onGlass, onFloor}) ASSERT_TRUE(rb->IsSleeping()) << rb->gameObject()->name();
    // One enter for each of the bench's two legs; the two spheres have not touched the floor yet.
    ASSERT_EQ(floorLog->enters, 2);

    // All three bodies are asleep here, so the two upper ones fall only if the change wakes them.
    // One pair is refused by layer, the other by collider.
    Physics::IgnoreLayerCollision(2, 12);
    Physics::IgnoreCollision(*ball, *glass);
    Steps(60);
    EXPECT_LT(player->transform()->position().y, 1.0f);  // fell through to the floor
    EXPECT_LT(ball->transform()->position().y, 1.0f);
    // Ending and remaking the contacts of the bench would show up here as exits, even if it had
    // not moved.
    EXPECT_EQ(floorLog->exits, 0);  // the bench's legs never left the floor
    EXPECT_NEAR(bench->transform()->position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, IgnoreCollisionLetsOneColliderPassAnother) {
    auto* glass = Box("Glass", {0, -0.5f, 0}, {4, 1, 4}, 8);
    Box("Floor", {0, -5.5f, 0}, {4, 1, 4}, 8);
    auto* ball = Sphere("Ball", {0, 1, 0}, 0.5f);
    Body(ball);
    Physics::IgnoreCollision(*ball, *glass);
    // Asked in the opposite order from the call above: the ignored pair has no direction.
    EXPECT_TRUE(Physics::GetIgnoreCollision(*glass, *ball));
    Steps(100);
    // The floor's top is at -5.5 + 0.5 = -5, so the ball comes to rest at -4.5; stopped by the
    // glass it would be at 0.5.
    EXPECT_NEAR(ball->transform()->position().y, -4.5f, 0.05f);
}

TEST_F(PhysicsTest, AGrowingTriggerSphereMeetsWhatItsScaleReaches) {
    // With a radius of 1 the scale is also the world radius, so the test can compare the scale
    // with distances directly.
    auto* blast = Sphere("Explosion", {0, 0, 0}, 1.0f);
    blast->SetTrigger(true);
    auto* grower = blast->gameObject()->AddComponent<Grower>();
    auto* target = Sphere("Target", {3, 0, 0}, 0.5f);
    Body(target)->SetKinematic(true);
    Steps(25);
    // World radius = scale x radius; the spheres touch once it passes 2.5.
    EXPECT_GT(grower->scaleAtEnter, 2.5f);
    // The target's near side is at 3 - 0.5 = 2.5. Growing by 0.1 a step, the scale may read 2.6 or
    // 2.7 at the enter, but 2.8 would be too late.
    EXPECT_LT(grower->scaleAtEnter, 2.75f);
    auto found = Physics::OverlapSphere({0, 0, 0}, 0.1f);
    // The small query at the centre lies inside the blast and well short of the target, and it
    // does report triggers.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], blast);
    EXPECT_NEAR(blast->bounds().extents.x, blast->transform()->localScale().x, 1e-4f);
}

}  // namespace physics_test
