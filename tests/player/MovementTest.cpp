// The player body's rules: fall grace, jump strength by state, the slam and its windows,
// wall jumps, dash and slide speeds, stamina and knock-back.
#include <gtest/gtest.h>
#include "PlayerRig.h"
#include "player/CameraController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/scene/World.h"

using namespace game;
using engine::GamepadButton;
using engine::Vector3;
using player_test::Box;
using player_test::PlayerRig;

namespace {

// Puts a player rig into an empty test world, drives it with a gamepad or by setting its state
// directly, and reads the result back from the movement, ground-check and wall-check components.
// The usual order is boxes first, then the rig, then overridden tunables, then a step so that
// start-up has run before a state is forced. At kStep one frame is one physics step, so counted
// frames are exact times: 10 frames are 0.2 s. Looped cases make a world of their own, so no body,
// clone or timer carries over from the case before.
constexpr float kStep = PlayerRig::kStep;

struct Movement : ::testing::Test {
    testing_support::TestWorld world;
    void Step(int n = 1) { world.Step(n, kStep); }
    // The "(Clone)" suffix tells a spawned copy from the template it came from. Copies already
    // marked for destruction are left out, so the result is what is still alive.
    int Clones(const std::string& name) {
        int n = 0;
        for (auto& go : engine::Engine::current().objects())
            if (go && !go->pendingDestroy() && go->name() == name + "(Clone)") ++n;
        return n;
    }
    // Gives the movement code something to clone. It is inactive and far below the play area, so
    // the template itself cannot touch the body or do anything of its own.
    engine::GameObject* Template(const char* name) {
        engine::GameObject* t = world.Make(name, {0, -500, 0});
        t->SetActive(false);
        return t;
    }
};

TEST_F(Movement, APlayerWithoutARunOrJumpStrengthReportsItsLevelDataAtStart) {
    struct Case { float walkSpeed, jumpPower; const char* named; };
    // Zero and a negative value both count as not set. The third case, with no name, proves that
    // good values log no error at all.
    for (Case c : {Case{0, 0.15f, "walkSpeed"}, Case{300, -1, "jumpPower"}, Case{300, 0.15f, nullptr}}) {
        testing_support::TestWorld w;
        PlayerRig p(w);
        // The rig's constructor has already applied the template's tunables, so the override has
        // to come after it and before the first step, where the check runs.
        p.nm->walkSpeed = c.walkSpeed;
        p.nm->jumpPower = c.jumpPower;
        engine::LogCapture log;
        w.Step(1, kStep);
        if (c.named) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.named)) << c.named;
        } else {
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
        }
    }
}

TEST_F(Movement, AfterLeavingTheGroundJumpWorksOnlyDuringTheGraceTime) {
    struct Case { int airFrames; bool jumps; };
    // The grace lasts 0.2 s. 7 frames are 0.14 s and still inside it; 13 frames are 0.26 s and
    // past it.
    for (Case c : {Case{7, true}, Case{13, false}}) {
        testing_support::TestWorld w;
        PlayerRig p(w, {0, 50, 0});  // nothing below
        w.Step(c.airFrames, kStep);
        p.Hold(GamepadButton::South);
        w.Step(1, kStep);
        // The jump sets jumpCooldown, so the flag serves as the sign that the key press was
        // accepted.
        EXPECT_EQ(p.nm->jumpCooldown, c.jumps) << c.airFrames << " frames in the air";
        EXPECT_TRUE(p.nm->falling || c.airFrames < 10);
    }
}

TEST_F(Movement, PastTheGraceTimeAnEnemyUnderfootOrBesideTheBodyStillAllowsAJump) {
    struct Case { const char* where; Vector3 feet; Vector3 enemyAt, enemySize; bool enemyGone; bool jumps; };
    // The first enemy's top is at 1 + 2 / 2 = 2, right under the feet. The second spans x 0.95 to
    // 1.45, so the body trigger of radius 1 just overlaps its side while the feet have nothing
    // below them.
    const Case cases[] = {
        {"standing on an enemy", {0, 2, 0}, {0, 1, 0}, {2, 2, 2}, false, true},
        {"falling beside an enemy", {0, 50, 0}, {1.2f, 52, 0}, {0.5f, 6, 0.5f}, false, true},
        {"the enemy beside it died", {0, 50, 0}, {1.2f, 52, 0}, {0.5f, 6, 0.5f}, true, false},
    };
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        engine::GameObject* enemy = Box(w, "Enemy", c.enemyAt, c.enemySize, layer::EnemyTrigger);
        PlayerRig p(w, c.feet);
        // 20 frames are 0.4 s, twice the grace time, so a jump that still works must come from the
        // enemy.
        w.Step(20, kStep);
        ASSERT_TRUE(p.nm->falling) << c.where;
        if (c.enemyGone) {
            engine::Destroy(enemy);
            // Runs a frame without the enemy before the key goes down, so that contact remembered
            // from it has a chance to clear.
            w.Step(1, kStep);
        }
        p.Hold(GamepadButton::South);
        w.Step(1, kStep);
        EXPECT_EQ(p.nm->jumpCooldown, c.jumps) << c.where;
    }
}

TEST_F(Movement, FallTimeReachesItsCapAndEndsTheGraceAtSixtyFramesPerSecond) {
    PlayerRig p(world, {0, 50, 0});
    // 12 / 60 is exactly 0.2 s, which brings the timer to 1 with nothing to spare. One more frame
    // would carry it past 1 if it were not capped.
    world.Step(12, 1.0f / 60);
    world.Step(1, 1.0f / 60);
    EXPECT_TRUE(p.nm->falling) << "a timer landing exactly on 1 still closes the grace";
    EXPECT_FLOAT_EQ(p.nm->fallTime, 1);
}

TEST_F(Movement, ASoftLandingPlaysItsSoundBySpeedAndAHardOneRaisesDustInstead) {
    struct Case { float height; bool hard; };
    for (Case c : {Case{8, false}, Case{200, true}}) {
        testing_support::TestWorld w;
        Box(w, "Floor", {0, -5, 0}, {400, 10, 400});
        PlayerRig p(w, {0, c.height, 0});
        auto* landing = p.gc->gameObject()->AddComponent<engine::AudioSource>();
        // 800 silent samples at 8000 a second last 0.1 s, or five steps, so the sound is still
        // playing when it is checked right after the landing.
        p.nm->landingSound = engine::AudioClip::Create("land", 1, 8000, std::vector<float>(800, 0.0f));
        engine::GameObject* dust = w.Make("Dust", {0, -500, 0});
        dust->SetActive(false);
        p.nm->impactDust = dust;
        float speedBeforeLanding = 0;
        // Waits for both signs of a landing, ground contact and the end of the fall, for at most
        // 400 steps or 8 s.
        for (int i = 0; i < 400 && !(p.gc->onGround && !p.nm->falling); ++i) {
            // Landing resets fallSpeed to 0, so the last value that was not 0 is kept as the speed
            // of the impact.
            if (p.nm->fallSpeed != 0) speedBeforeLanding = p.nm->fallSpeed;
            w.Step(1, kStep);
        }
        ASSERT_TRUE(p.gc->onGround && !p.nm->falling) << c.height;
        ASSERT_LT(speedBeforeLanding, 0) << c.height;
        // Speeds are negative on the way down: -50 or faster is a hard landing, anything slower a
        // soft one.
        EXPECT_EQ(speedBeforeLanding <= -50, c.hard) << speedBeforeLanding;
        int dusts = 0;
        for (auto& go : engine::Engine::current().objects())
            if (go && go->name() == "Dust(Clone)") ++dusts;
        EXPECT_EQ(dusts, c.hard ? 1 : 0) << c.height;
        EXPECT_EQ(landing->isPlaying(), !c.hard) << c.height;
        if (!c.hard) {
            // The speed is negative, so subtracting it makes a faster landing louder: at -20 the
            // volume is 0.5 + 0.2 = 0.7.
            EXPECT_NEAR(landing->volume, 0.5f - 0.01f * speedBeforeLanding, 1e-4f);
        }
        EXPECT_EQ(p.nm->fallSpeed, 0);
    }
}

TEST_F(Movement, JumpStrengthDependsOnTheBodysState) {
    struct Case {
        const char* state;
        void (*set)(NewMovement&);
        // Multiplies jumpPower * 1500 to give the upward force.
        float m;
    };
    // Crouching halves the plain, slide and dash strengths: 2.5 to 1.25, 2 to 1 and 1.5 to 0.75.
    // The two slam cases need both an open window and a slamForce, since the strength depends on
    // them together.
    const Case cases[] = {
        {"plain", [](NewMovement&) {}, 2.5f},
        {"sliding", [](NewMovement& n) { n.sliding = true; }, 2},
        {"sliding crouched", [](NewMovement& n) { n.sliding = n.slowMode = true; }, 1},
        {"dashing", [](NewMovement& n) { n.boost = true; }, 1.5f},
        {"dashing crouched", [](NewMovement& n) { n.boost = n.slowMode = true; }, 0.75f},
        {"crouched", [](NewMovement& n) { n.slowMode = true; }, 1.25f},
        {"super-jump window after a short slam", [](NewMovement& n) { n.gc->superJumpChance = 0.05f; n.slamForce = 2.5f; }, 4.5f},
        {"extra window after a long slam", [](NewMovement& n) { n.gc->extraJumpChance = 0.1f; n.slamForce = 6; }, 12.5f},
    };
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        PlayerRig p(w, {0, 50, 0});
        p.nm->activated = false;  // no air control in the way
        w.Step(1, kStep);
        c.set(*p.nm);
        // Removes the speed that gravity gave in the step before, so the result is the jump's
        // alone.
        p.rb->SetVelocity(Vector3::zero());
        p.nm->Jump();
        w.Step(1, kStep);
        // The jump's force acts for one step, so the speed gained is force / mass * 0.02, plus the
        // same step's share of gravity.
        float expected = (p.nm->jumpPower * 1500 * c.m / p.rb->mass() + engine::Physics::gravity.y) * kStep;
        EXPECT_NEAR(p.rb->velocity().y, expected, 1e-3f) << c.state;
        EXPECT_FALSE(p.nm->boost) << c.state;
    }
}

TEST_F(Movement, ADashJumpCostsStaminaAndWithoutItLosesTheDashSpeed) {
    // Jump is called directly and its effect read without a step in between, so neither the
    // stamina refill nor gravity enters the numbers.
    PlayerRig p(world, {0, 50, 0});
    Step(1);
    p.nm->boost = true;
    p.nm->Jump();
    EXPECT_FLOAT_EQ(p.nm->boostCharge, 200);
    // The first jump ended the dash, so it has to be switched on again.
    p.nm->boost = true;
    p.nm->boostCharge = 99;
    p.nm->movementDirection = {1, 0, 0};
    p.rb->SetVelocity({80, 0, 0});
    p.nm->Jump();
    EXPECT_FLOAT_EQ(p.nm->boostCharge, 99);
    // At 99 stamina the dash cannot be paid for, so the 80 of speed is replaced by plain run speed
    // in the movement direction and the 99 is left as it was.
    EXPECT_NEAR(p.rb->velocity().x, p.nm->walkSpeed * engine::Time::deltaTime * 2.75f, 1e-3f);
}

TEST_F(Movement, ADashRunsAtThreeTimesRunSpeedForTwentyFiveStepsAndCostsAHundred) {
    Box(world, "Floor", {0, -5, 0}, {400, 10, 400});
    PlayerRig p(world);
    Step(10);
    ASSERT_TRUE(p.gc->onGround);
    p.Hold(GamepadButton::West);  // dash with no input: along the body's forward
    Step(1);
    p.Hold(GamepadButton::West, false);
    EXPECT_TRUE(p.nm->boost);
    // 300 - 100 + 70 * 0.02 = 201.4.
    EXPECT_FLOAT_EQ(p.nm->boostCharge, 200 + 70 * kStep) << "spent, then refilled for the frame";
    Step(1);
    EXPECT_NEAR(p.rb->velocity().z, p.Unit() * 2.75f * 3, 1e-3f);
    EXPECT_NEAR(p.rb->velocity().x, 0, 1e-3f);
    EXPECT_EQ(p.root->layer(), layer::Invincible);
    // Counted from the frame after the press, 1 + 23 = 24 steps leave the dash running and the
    // next one, the 25th, ends it.
    Step(23);
    EXPECT_TRUE(p.nm->boost);
    Step(1);
    EXPECT_FALSE(p.nm->boost) << "25 steps";
    Step(1);
    EXPECT_EQ(p.root->layer(), layer::Player);
}

TEST_F(Movement, TheDashTellsTheCameraWhetherItGoesForwardBackwardOrAside) {
    struct Case { const char* input; engine::Vector2 stick; int cameraDirection; };
    // The camera gets 0 for forward, 1 for backward and 2 for aside. A dash without input goes
    // forward and so shares the 0.
    const Case cases[] = {{"none", {0, 0}, 0}, {"W", {0, 1}, 0}, {"S", {0, -1}, 1}, {"D", {1, 0}, 2}};
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        Box(w, "Floor", {0, -5, 0}, {400, 10, 400});
        PlayerRig p(w);
        // With the body turned by 37 degrees, a direction compared with the world's axes instead
        // of the body's own would give the wrong number.
        p.root->transform()->SetRotation(engine::Quaternion::Euler(0, 37, 0));  // not along an axis
        engine::GameObject* eye = w.Make("Eye");
        eye->transform()->SetParent(p.root->transform(), false);
        auto* cam = eye->AddComponent<CameraController>();
        w.Step(10, kStep);
        // -1 is none of the three answers, so a dash that told the camera nothing would fail, even
        // where 0 is expected.
        cam->dodgeDirection = -1;
        p.pad->SetLeftStick(c.stick);
        p.Hold(GamepadButton::West);
        w.Step(1, kStep);
        ASSERT_TRUE(p.nm->boost) << c.input;
        EXPECT_EQ(cam->dodgeDirection, c.cameraDirection) << c.input;
    }
}

TEST_F(Movement, StaminaRefillsAtSeventyPerSecondUpToThreeHundredAndADashNeedsAHundred) {
    Box(world, "Floor", {0, -5, 0}, {400, 10, 400});
    PlayerRig p(world);
    auto* fail = Template("Fail");
    p.nm->staminaFailSound = fail;
    // One step refills 70 * 0.02 = 1.4, so the start is set 1.4 below 99.
    p.nm->boostCharge = 99 - 70 * kStep;
    Step(1);
    EXPECT_NEAR(p.nm->boostCharge, 99, 1e-3f);
    p.Hold(GamepadButton::West);
    Step(1);
    // The stamina is tested before the frame's refill is added. The other way round, 99 + 1.4 =
    // 100.4 would pay for the dash.
    EXPECT_FALSE(p.nm->boost);
    EXPECT_EQ(Clones("Fail"), 1);
    // The refill would give 300.4, so this shows the cap. The dash button is still held from the
    // step before, and holding it must not start another dash, which would take 100.
    p.nm->boostCharge = 299;
    Step(1);
    EXPECT_FLOAT_EQ(p.nm->boostCharge, 300);
}

TEST_F(Movement, ASlideRunsAtFourTimesTheStepSpeedThenSpendsOneBoostStep) {
    Box(world, "Floor", {0, -5, 0}, {400, 10, 400});
    PlayerRig p(world);
    Step(10);
    p.pad->SetLeftStick({1, 0});  // D
    p.Hold(GamepadButton::East);  // slide
    Step(1);
    EXPECT_TRUE(p.nm->sliding);
    EXPECT_EQ(p.nm->dodgeDirection, Vector3(1, 0, 0));
    Step(1);
    // The factor is 4 on walkSpeed * step alone, without the 2.75 that running and dashing
    // include.
    EXPECT_NEAR(p.rb->velocity().x, p.Unit() * 4, 1e-3f);
    EXPECT_FLOAT_EQ(p.nm->boostCharge, 300) << "no refill and no cost while sliding";
    p.Hold(GamepadButton::East, false);
    Step(1);
    EXPECT_FALSE(p.nm->sliding);
    // Letting go turns the slide into a boost marked as its ending. With boostLeft empty, the next
    // step uses it up and clears both flags.
    EXPECT_TRUE(p.nm->slideEnding);
    EXPECT_TRUE(p.nm->boost);
    Step(1);
    EXPECT_FALSE(p.nm->boost) << "with nothing left of a dash, one boost step";
    EXPECT_FALSE(p.nm->slideEnding);
    EXPECT_GT(p.nm->longestSlide, 0);
}

TEST_F(Movement, ASlamLandingOpensTheSuperJumpWindowThenTheExtraWindow) {
    Box(world, "Floor", {0, -5, 0}, {400, 10, 400});
    PlayerRig p(world, {0, 40, 0});
    Step(30);  // well past the grace time, far above the floor
    p.Hold(GamepadButton::East);
    Step(1);
    EXPECT_TRUE(p.gc->heavyFall);
    EXPECT_FLOAT_EQ(p.rb->velocity().y, -100);
    // At 100 units a second the 40 units or less to the floor take at most 0.4 s, or 20 steps, so
    // 60 is ample.
    ASSERT_TRUE(world.StepUntil([&] { return p.gc->superJumpChance > 0; }, 60, kStep));
    EXPECT_FALSE(p.gc->heavyFall);
    // Read at the landing, while the windows are open, because it is back to 0 once both have
    // closed.
    float strength = p.nm->slamForce;
    EXPECT_GT(strength, 1);
    ASSERT_TRUE(world.StepUntil([&] { return p.gc->superJumpChance <= 0; }, 10, kStep));
    // The extra window opens as the first one closes and may already have lost a frame, hence a
    // tolerance a little above one step of 0.02.
    EXPECT_NEAR(p.gc->extraJumpChance, GroundCheck::kExtraJumpWindow, 0.03f);
    // The slide key is still down on the pad here: the flag is cleared by the window closing, not
    // by a release.
    EXPECT_FALSE(p.nm->stillHolding);
    ASSERT_TRUE(world.StepUntil([&] { return p.gc->extraJumpChance <= 0; }, 20, kStep));
    EXPECT_EQ(p.nm->slamForce, 0) << "the slam's strength is gone after both windows";
}

TEST_F(Movement, TheSlamShockwaveNeedsTwoHundredStaminaWhenTheWindowCloses) {
    for (float stamina : {200.0f, 199.0f}) {
        testing_support::TestWorld w;
        PlayerRig p(w, {0, 50, 0});
        engine::GameObject* wave = w.Make("Wave", {0, -500, 0});
        wave->SetActive(false);
        engine::GameObject* fail = w.Make("Fail", {0, -500, 0});
        fail->SetActive(false);
        p.gc->shockwave = wave;
        p.nm->staminaFailSound = fail;
        // Gets start-up out of the way and leaves deltaTime at 0.02, which the direct Update call
        // below counts down by.
        w.Step(1, kStep);
        // The last frame of the super-jump window, with the slide key held since the slam.
        p.gc->superJumpChance = kStep / 2;
        p.nm->stillHolding = true;
        p.nm->slamForce = 2;
        p.nm->boostCharge = stamina;
        // Only the ground check is updated. A whole frame would also run the movement code, whose
        // refill of 1.4 could lift 199 over the 200 needed.
        p.gc->Update();
        int waves = 0, fails = 0;
        for (auto& go : engine::Engine::current().objects()) {
            if (!go) continue;
            if (go->name() == "Wave(Clone)") ++waves;
            if (go->name() == "Fail(Clone)") ++fails;
        }
        EXPECT_EQ(waves, stamina >= 200 ? 1 : 0) << stamina;
        EXPECT_EQ(fails, stamina >= 200 ? 0 : 1) << stamina;
        // The shockwave takes 200, leaving 0; a refused one costs nothing.
        EXPECT_FLOAT_EQ(p.nm->boostCharge, stamina >= 200 ? 0 : stamina) << stamina;
        EXPECT_FLOAT_EQ(p.gc->extraJumpChance, GroundCheck::kExtraJumpWindow);
        EXPECT_FALSE(p.nm->stillHolding);
    }
}

TEST_F(Movement, ASlamTooSoonAfterLeavingTheGroundOnlyCancelsTheDash) {
    PlayerRig p(world, {0, 40, 0});
    Step(2);  // fallTime 0.2
    p.nm->boost = true;
    p.nm->boostLeft = 50;
    p.Hold(GamepadButton::East);
    Step(1);
    EXPECT_FALSE(p.gc->heavyFall);
    EXPECT_FALSE(p.nm->boost);
    EXPECT_EQ(p.nm->boostLeft, 0);
}

TEST_F(Movement, NearTheFloorTheSlideKeyCancelsTheDashAndSlidesOnLandingInsteadOfSlamming) {
    // The floor's top is at 0; the feet hang this high above it, past the grace time.
    struct Case { float feetHeight; bool slams, slides; };
    // From high up the key slams, from close to the floor it slides, and in between it does
    // neither but still cancels the dash.
    for (Case c : {Case{2.6f, true, false}, Case{1.6f, false, false}, Case{0.6f, false, true}}) {
        testing_support::TestWorld w;
        Box(w, "Floor", {0, -5, 0}, {400, 10, 400});
        PlayerRig p(w, {0, c.feetHeight, 0});
        w.Step(1, kStep);
        ASSERT_FALSE(p.gc->onGround) << c.feetHeight;
        // Waiting out the grace would let the body fall away from the height under test, so the
        // timer is set to its end by hand.
        p.nm->fallTime = 1;
        p.nm->boost = true;
        p.nm->boostLeft = 50;
        p.Hold(GamepadButton::East);
        w.Step(1, kStep);
        EXPECT_EQ(p.gc->heavyFall, c.slams) << c.feetHeight;
        EXPECT_EQ(p.nm->sliding, c.slides) << c.feetHeight;
        EXPECT_EQ(p.nm->boostLeft, 0) << c.feetHeight;
        EXPECT_EQ(p.nm->boost, c.slides) << "only a new slide boosts again, at " << c.feetHeight;
    }
}

struct Shaft : Movement {
    // Two walls 3 units apart on either side of x = 0.
    void Build() {
        Box(world, "Floor", {0, -5, 0}, {400, 10, 400});
        Box(world, "Left wall", {-2.0f, 20, 0}, {1, 40, 10});
        Box(world, "Right wall", {2.0f, 20, 0}, {1, 40, 10});
    }
};

TEST_F(Shaft, WallJumpsPushAwayFromTheWallUpToThreeTimesAndGroundResetsTheCount) {
    Build();
    PlayerRig p(world, {-0.8f, 10, 0});
    // 0.3 s is past the grace time, so the press cannot count as an ordinary jump off the ground.
    Step(15);
    ASSERT_TRUE(p.wc->onWall);
    ASSERT_FALSE(p.gc->onGround);
    p.Hold(GamepadButton::South);
    Step(1);
    p.Hold(GamepadButton::South, false);
    EXPECT_EQ(p.nm->currentWallJumps, 1);
    EXPECT_GT(p.nm->wallJumpPos.x, 0) << "the wall is on the left";
    // Taken before the next step, in which the push shows up as speed.
    Vector3 n = p.nm->wallJumpPos.normalized();
    Step(1);
    // Unlike the plain jump's, this sum is not divided by the body's mass.
    float expectedX = n.x * p.nm->wallJumpPower * 2000 * kStep;
    EXPECT_NEAR(p.rb->velocity().x, expectedX, 0.05f);

    p.nm->currentWallJumps = 3;
    // With the cooldown cleared, the count of 3 is what has to refuse the jump.
    p.nm->jumpCooldown = false;
    world.StepUntil([&] { return p.wc->onWall && !p.gc->onGround; }, 60, kStep);
    p.Hold(GamepadButton::South);
    Step(1);
    EXPECT_EQ(p.nm->currentWallJumps, 3) << "a fourth wall jump is refused";
    p.Hold(GamepadButton::South, false);
    ASSERT_TRUE(world.StepUntil([&] { return p.gc->onGround; }, 300, kStep));
    // Gives the movement code a frame on the ground in which to reset the count.
    Step(1);
    EXPECT_EQ(p.nm->currentWallJumps, 0);
}

TEST_F(Shaft, FallingAlongAWallWhilePushingIntoItClings) {
    Build();
    PlayerRig p(world, {-0.8f, 30, 0});
    p.pad->SetLeftStick({-1, 0});  // into the left wall
    Step(40);
    ASSERT_TRUE(p.wc->onWall);
    EXPECT_GT(p.nm->clingFade, 0);
    // The allowed fall speed grows with clingFade: at 0.5 it is 1, plus 1 of slack for what
    // gravity adds within a step.
    EXPECT_GE(p.rb->velocity().y, -2 * p.nm->clingFade - 1) << "the fall is held to the cling speed";
    EXPECT_LE(engine::Mathf::Abs(p.rb->velocity().x), 1.0f);
}

TEST_F(Movement, LaunchPushesAwayByDistanceLeftAndClampsTheForce) {
    struct Case { bool alreadyJumping; Vector3 from; float strength, maxDistance; Vector3 force; };
    // The sideways force is strength * reach * 1000 and the upward one half of that: 4 units left
    // give 4000 and 2000. In the last case 10 million up and 20 million forward are scaled down
    // together to a length of a million, about 447,000 and 894,000, so the direction is kept.
    const Case cases[] = {
        // 6 units left of the player, reach 10: 4 units of it remain.
        {false, {-6, 0, 0}, 1, 10, {4000, 2000, 0}},
        // Already in a jump the full reach counts, whatever the range.
        {true, {-6, 0, 0}, 1, 10, {10000, 5000, 0}},
        // Strong blasts stop at a million.
        {true, {0, 0, -1}, 200, 100, Vector3::ClampMagnitude({0, 200 * 500 * 100, 200 * 100 * 1000}, 1000000)},
    };
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        PlayerRig p(w, {0, 50, 0});
        w.Step(1, kStep);
        p.nm->jumping = c.alreadyJumping;
        // None of this speed is in the expected result: a launch replaces the old motion instead
        // of adding to it.
        p.rb->SetVelocity({5, 5, 5});
        // Read after the step, because the body has already fallen a little and the distance must
        // be exact.
        Vector3 at = p.root->transform()->position() + c.from;
        p.nm->Launch(at, c.strength, c.maxDistance);
        EXPECT_TRUE(p.nm->jumping && p.nm->jumpCooldown);
        w.Step(1, kStep);
        Vector3 expected = c.force * kStep / p.rb->mass() + engine::Physics::gravity * kStep;
        EXPECT_NEAR(p.rb->velocity().x, expected.x, 0.01f);
        EXPECT_NEAR(p.rb->velocity().y, expected.y, 0.01f);
        EXPECT_NEAR(p.rb->velocity().z, expected.z, 0.01f);
    }
}

TEST_F(Movement, ALaunchOfStrengthZeroOnlyPutsTheBodyIntoItsLaunchedState) {
    PlayerRig p(world, {0, 50, 0});
    p.nm->boost = true;
    p.gc->heavyFall = true;
    p.rb->SetVelocity({3, 4, 5});
    p.nm->Launch(p.root->transform()->position(), 0, 1);
    EXPECT_FALSE(p.nm->boost);
    EXPECT_FALSE(p.gc->heavyFall);
    // A launch with strength clears the old speed; with strength 0 it has to stay. No step is run,
    // so the comparison can be exact.
    EXPECT_EQ(p.rb->velocity(), Vector3(3, 4, 5));
}

}  // namespace

namespace {

TEST_F(Movement, ASlideLetGoUnderALowCeilingStaysCrouchedUntilThereIsRoom) {
    Box(world, "Floor", {0, -5, 0}, {400, 10, 400});
    Box(world, "Ceiling", {0, 4, 12}, {20, 4, 6});  // underside 2 units up, from z 9 to 15
    PlayerRig p(world);
    auto* capsule = p.root->GetComponent<engine::CapsuleCollider>();
    Step(10);
    p.pad->SetLeftStick({0, 1});
    p.Hold(GamepadButton::East);
    // z 11 is 2 units inside the ceiling's near edge, so the release happens with no room to stand
    // up.
    ASSERT_TRUE(world.StepUntil([&] { return p.root->transform()->position().z > 11; }, 120, kStep));
    p.Hold(GamepadButton::East, false);
    Step(2);
    EXPECT_FALSE(p.nm->sliding);
    EXPECT_TRUE(p.nm->crouching);
    EXPECT_TRUE(p.nm->slowMode);
    // The crouched height of 1.25 fits under the 2 units of clearance, the standing 3.5 does not.
    EXPECT_FLOAT_EQ(capsule->height(), 1.25f);
    // The stick is still pushed forward, so the crouched body keeps walking to the far edge at z
    // 15.
    ASSERT_TRUE(world.StepUntil([&] { return !p.nm->crouching; }, 300, kStep)) << "walked out from under it";
    EXPECT_GT(p.root->transform()->position().z, 15);
    EXPECT_FLOAT_EQ(capsule->height(), 3.5f);
    EXPECT_FALSE(p.nm->slowMode);
}

TEST_F(Shaft, AWallJumpWithNoWallLeftToMeasureGoesStraightUp) {
    Build();
    PlayerRig p(world, {0, 10, 0});  // in the middle, touching neither wall
    Step(1);
    p.wc->onWall = true;  // the last wall left in this very frame
    p.nm->activated = false;
    // Neither the 3 sideways nor the 4 downwards may survive the wall jump.
    p.rb->SetVelocity({3, -4, 0});
    p.nm->WallJump();
    Step(1);
    EXPECT_NEAR(p.rb->velocity().x, 0, 1e-3f);
    // With no wall to point away from, the whole push goes upwards.
    EXPECT_NEAR(p.rb->velocity().y, (p.nm->wallJumpPower * 2000 + engine::Physics::gravity.y) * kStep, 1e-3f);
    EXPECT_EQ(p.nm->currentWallJumps, 1);
}

}  // namespace
