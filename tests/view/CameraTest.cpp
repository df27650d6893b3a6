// The first-person camera: look, field of view, shake, the time effects and the render
// settings it applies.
#include <gtest/gtest.h>

#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "view/PlayerFixture.h"
#include "progress/hud/HudController.h"

using namespace engine;
using namespace game;
using testing_support::TestWorld;
using view_test::PlayerFixture;

namespace {

// The seconds one step advances. Rates per second are multiplied by it to get the change expected
// in a frame.
constexpr float kFrame = TestWorld::kFrame;

struct CameraTest : ::testing::Test {
    // Declared before the player, which is built in this world and keeps a reference to it, so it
    // is also destroyed after it.
    TestWorld world;
    PlayerFixture p{world};
};

// Euler angles are read as 0 to 360. Values above 180 are folded to negative ones, so a reading of
// 355 becomes -5 and can be compared with a signed pitch.
float Pitch(const CameraController& cc) {
    float x = cc.transform()->localEulerAngles().x;
    return x > 180 ? x - 360 : x;
}

}  // namespace

TEST(Camera, LookTurnsTheBodyAndThePitchBySensitivityAndInversion) {
    struct Case {
        float sensitivity;
        int revX, revY;
        Vector2 delta;
        float yaw, pitch;
    };
    // A sensitivity of 50 gives k = 5, so a delta of {2, 1} turns 10 and 5 degrees. Each inversion
    // flag flips the sign of its own axis and leaves the other alone.
    const Case cases[] = {
        {50, 0, 0, {2, 1}, 10, 5},     // k = sensitivity / 10
        {20, 0, 0, {2, 1}, 4, 2},
        {50, 1, 0, {2, 1}, -10, 5},
        {50, 0, 1, {2, 1}, 10, -5},
    };
    for (const Case& c : cases) {
        // A new world and player for each case, so the angles start from zero and don't add up
        // over the table.
        TestWorld w;
        PlayerFixture f(w);
        // Stored before the first step, so the settings are in place when the controller first
        // runs.
        Prefs::SetFloat("MoSe", c.sensitivity);
        Prefs::SetInt("RevMouX", c.revX);
        Prefs::SetInt("RevMouY", c.revY);
        w.Step();
        f.Activate();
        NewInput::mouse_delta = c.delta;
        w.Step();
        EXPECT_FLOAT_EQ(f.cc->rotationY, c.yaw) << c.sensitivity << " " << c.revX << c.revY;
        EXPECT_FLOAT_EQ(f.cc->rotationX, c.pitch) << c.sensitivity << " " << c.revX << c.revY;
        // The transform reads back 0 to 360, so a yaw of -10 is expected as 350, while rotationY
        // keeps its sign.
        EXPECT_NEAR(f.root->transform()->localEulerAngles().y, c.yaw < 0 ? c.yaw + 360 : c.yaw, 1e-3f);
        // Looking up is a negative turn about x in this space.
        EXPECT_NEAR(Pitch(*f.cc), -c.pitch, 1e-3f);
    }
}

TEST_F(CameraTest, LookIsOffUntilActivatedAndPitchStopsAtTheLimits) {
    world.Step();
    NewInput::mouse_delta = {10, 100};
    world.Step();
    EXPECT_EQ(p.cc->rotationX, 0) << "an inert player does not look around";

    p.Activate();
    // The delta is still set and applies on each frame. At 5 degrees a unit, 100 units ask for 500
    // degrees, so the pitch is held at the limit of 89.
    world.Step(3);
    EXPECT_FLOAT_EQ(p.cc->rotationX, 89);
    // The extra pitch shifts both ends: -89 to 89 becomes -99 to 79. The upward delta still pushes
    // against the top, so the pitch comes down to 79.
    p.cc->additionalRotationX = -10;
    world.Step();
    EXPECT_FLOAT_EQ(p.cc->rotationX, 79) << "the limits move with the extra pitch";
    NewInput::mouse_delta = {0, -1000};
    world.Step();
    EXPECT_FLOAT_EQ(p.cc->rotationX, -99);
}

TEST_F(CameraTest, YawWrapsIntoHalfTurns) {
    world.Step();
    p.Activate();
    p.cc->rotationY = 179;
    NewInput::mouse_delta = {0.6f, 0};  // 3 degrees at the default sensitivity
    world.Step();
    // 179 + 3 is 182, which is past the half turn and becomes 182 - 360 = -178.
    EXPECT_NEAR(p.cc->rotationY, -178, 1e-4f);
}

TEST(Camera, DashKicksTheFieldOfViewAndItEasesBack) {
    struct Case {
        Vector2 stick;  // held during the dash
        float kicked;
    };
    // The resting field of view is 105. Forward multiplies it by 0.95 (99.75) and backward by 1.1
    // (115.5).
    const Case cases[] = {
        {{0, 0}, 99.75f},   // no input dashes forward: narrower
        {{0, -1}, 115.5f},  // backward: wider
        {{1, 0}, 105},      // sideways: unchanged
    };
    for (const Case& c : cases) {
        TestWorld w;
        PlayerFixture f(w);
        w.Step(10);
        f.Activate();
        f.pad->SetLeftStick(c.stick);
        // Held for one frame and then let go, so a single dash starts.
        f.pad->SetButton(GamepadButton::West, true);  // dodge
        w.Step();
        f.pad->SetButton(GamepadButton::West, false);
        w.Step();
        // Without a dash under way the field of view would prove nothing, so the case stops here
        // if none has begun.
        ASSERT_TRUE(f.nm->boost);
        EXPECT_FLOAT_EQ(f.camera->fieldOfView, c.kicked) << c.stick.x << "," << c.stick.y;
        ASSERT_TRUE(w.StepUntil([&] { return !f.nm->boost; }));
        f.pad->SetLeftStick({});
        // Back at 300 degrees per second once the dash is over.
        float before = f.camera->fieldOfView;
        // The value is read just before this step instead of assumed, so the check holds even if
        // the easing began on the frame the dash ended.
        w.Step();
        EXPECT_NEAR(f.camera->fieldOfView, Mathf::MoveTowards(before, 105, 300 * kFrame), 1e-3f);
        // The widest gap is 10.5 degrees, and at about 5 degrees a frame ten frames are more than
        // enough to close it.
        w.Step(10);
        EXPECT_FLOAT_EQ(f.camera->fieldOfView, 105);
    }
}

TEST_F(CameraTest, ShakesTakeTheStrongestScaledBySettingAndDecay) {
    struct Case {
        float setting;
        float first, second;
        float expected;
    };
    // A weaker second shake doesn't lower the first and a stronger one replaces it; they are never
    // added. The setting is a percentage: 50 turns a shake of 1 into 0.5, and 0 removes it.
    const Case cases[] = {
        {100, 2, 1, 2},
        {100, 1, 2, 2},
        {50, 1, 0, 0.5f},
        {0, 5, 0, 0},
    };
    for (const Case& c : cases) {
        Prefs::SetFloat("ScrSha", c.setting);
        // Clears what the previous case left. Since the strongest shake wins, a leftover 2 would
        // hide the 0.5 expected of the third case.
        p.cc->StopShake();
        p.cc->CameraShake(c.first);
        p.cc->CameraShake(c.second);
        EXPECT_FLOAT_EQ(p.cc->cameraShaking, c.expected) << c.setting << " " << c.first << "+" << c.second;
    }

    // The last case left the setting at 0, which would silence the shake that follows.
    Prefs::SetFloat("ScrSha", 100);
    world.Step();
    p.cc->CameraShake(2);
    world.Step();
    // The strength falls by 3 a second, so a shake of 2 lasts two thirds of a second, within the
    // 60 frames allowed below.
    EXPECT_NEAR(p.cc->cameraShaking, 2 - 3 * kFrame, 1e-5f);
    Vector3 offset = p.camObj->transform()->localPosition() - p.cc->defaultPos;
    for (float d : {offset.x, offset.y}) EXPECT_TRUE(d == -1 || d == 0 || d == 1) << "whole-unit jolts above 1";
    EXPECT_EQ(offset.z, 0);
    ASSERT_TRUE(world.StepUntil([&] { return p.cc->cameraShaking <= 0; }, 60));
    // One more frame is run after the strength reaches zero before the camera is expected exactly
    // at its rest position.
    world.Step();
    EXPECT_TRUE(p.camObj->transform()->localPosition() == p.cc->defaultPos);
}

TEST_F(CameraTest, ShakeAndSlowRequestsFromLevelData) {
    world.Step();
    auto* shake = world.MakeWith<game::CameraShake>("shake");
    shake->amount = 0.4f;
    // A Ref turns false when its object is destroyed, while the plain pointer would be left
    // dangling once the request removes itself.
    Ref<game::CameraShake> shakeRef(shake);
    world.Step();
    // The shake is requested and loses its first frame of strength within the same step.
    EXPECT_NEAR(p.cc->cameraShaking, 0.4f - 3 * kFrame, 1e-5f);
    EXPECT_FALSE(shakeRef) << "a one-off request removes itself";

    p.cc->StopShake();
    GameObject* go = world.Make("shaker");
    // Switched off before the component is added, so the amount can be set before the object
    // wakes. Switching it on then triggers the shake with that amount.
    go->SetActive(false);
    auto* shaker = go->AddComponent<Screenshaker>();
    shaker->amount = 0.3f;
    go->SetActive(true);
    EXPECT_FLOAT_EQ(p.cc->cameraShaking, 0.3f);
    p.cc->StopShake();
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_FLOAT_EQ(p.cc->cameraShaking, 0.3f) << "shakes each time it is switched on";

    GameObject* slow = world.Make("slow");
    slow->SetActive(false);
    Ref<SlowMo> mo(slow->AddComponent<SlowMo>());
    mo->amount = 0.5f;
    slow->SetActive(true);
    // The slow-down applies on activation, before any step. The component itself is gone only
    // after the next one.
    EXPECT_FLOAT_EQ(p.cc->slowDown, 0.5f);
    world.Step();
    EXPECT_FALSE(mo);
}

TEST_F(CameraTest, HitStopsDoNotStackAndTheLongestRestoresTimeInRealSeconds) {
    world.Step();
    p.cc->HitStop(0.1f);
    p.cc->HitStop(0.05f);
    EXPECT_FLOAT_EQ(p.cc->currentStop, 0.1f) << "a shorter request is ignored";
    EXPECT_EQ(Time::timeScale, 0);
    // Game time stands still at a time scale of 0, so the length of the freeze has to be measured
    // on the real clock.
    float start = Time::realtimeSinceStartup;
    ASSERT_TRUE(world.StepUntil([] { return Time::timeScale != 0; }, 30));
    EXPECT_GE(Time::realtimeSinceStartup - start, 0.1f - 1e-4f);
    // The end may come up to a frame late but no later. Were the two stops added, 0.15 seconds
    // would miss this bound.
    EXPECT_LT(Time::realtimeSinceStartup - start, 0.1f + kFrame);
    EXPECT_EQ(Time::timeScale, 1);
    // Back at zero, so the next stop is not ignored as shorter than one that is already over.
    EXPECT_EQ(p.cc->currentStop, 0);
}

TEST_F(CameraTest, ATrueStopOutlastsAnEarlierHitStopAndSilencesUntilItEnds) {
    world.Step();
    p.cc->HitStop(0.05f);
    world.Step();
    p.cc->TrueStop(0.25f);
    float start = Time::realtimeSinceStartup;
    EXPECT_EQ(p.AllPitch(), 0);
    // A tenth of a second is past the end of the 0.05 hit-stop but well short of the 0.25 freeze.
    world.StepSeconds(0.1f);
    EXPECT_EQ(Time::timeScale, 0) << "the hit-stop's end leaves the longer freeze running";
    EXPECT_EQ(p.AllPitch(), 0);
    ASSERT_TRUE(world.StepUntil([] { return Time::timeScale != 0; }, 30));
    EXPECT_GE(Time::realtimeSinceStartup - start, 0.25f - 1e-4f);
    EXPECT_LT(Time::realtimeSinceStartup - start, 0.25f + kFrame);
    EXPECT_EQ(p.AllPitch(), 1);
}

TEST_F(CameraTest, SlowDownRecoversEveryPhysicsStep) {
    world.Step();
    p.cc->SlowDown(0);
    // A request of 0 is raised to 0.01, so a slow-down alone never stops time completely.
    EXPECT_FLOAT_EQ(p.cc->slowDown, 0.01f);

    p.cc->SlowDown(0.15f);
    int steps = 0;
    int before = world.engine().fixedStepCount();
    ASSERT_TRUE(world.StepUntil([&] {
        // Updated before the condition is tested, so it includes the step on which the recovery
        // completes.
        steps = world.engine().fixedStepCount() - before;
        return p.cc->slowDown >= 1;
    }, 600));
    // From 0.15 to 1 is 0.85. That fits a gain of 0.02 a step: 42 steps reach only 0.99, the 43rd
    // completes it.
    EXPECT_EQ(steps, 43);
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_EQ(p.AllPitch(), 1);
}

TEST_F(CameraTest, TheGameSpeedAssistSetsTheTimeScaleFreezesReturnTo) {
    Prefs::SetInt("MajAss", 1);
    Prefs::SetFloat("GamSpe", 50);
    world.Step();
    world.Step();
    EXPECT_FLOAT_EQ(Time::timeScale, 0.5f);
    p.cc->HitStop(0.05f);
    ASSERT_TRUE(world.StepUntil([] { return Time::timeScale != 0; }, 30));
    // The freeze returns to the assisted half speed, not to 1.
    EXPECT_FLOAT_EQ(Time::timeScale, 0.5f);
    // The speed stays stored at 50. Switching off the major assists alone is enough to bring back
    // normal time.
    p.assists->majorEnabled = false;
    world.Step();
    EXPECT_FLOAT_EQ(Time::timeScale, 1);
}

TEST_F(CameraTest, PixelationPicksRenderTargetsByAspectAndColourPrecisionReachesTheShaders) {
    auto standard = std::make_shared<RenderTexture>(320, 180);
    auto wide = std::make_shared<RenderTexture>(420, 180);
    auto hud = std::make_shared<RenderTexture>(320, 180);
    auto wideHud = std::make_shared<RenderTexture>(420, 180);
    p.cc->mainTargetMaterial = standard;
    p.cc->ultraWideTargetMaterial = wide;
    p.cc->hudTargetMaterial = hud;
    p.cc->ultraWideHudTargetMaterial = wideHud;
    Transform* presenter = p.virtualCamera->transform();
    // Finds the presenter's children by the names the fixture gives them and uses the result
    // unchecked, so the four names must match.
    auto shown = [&](const char* n) { return presenter->Find(n)->gameObject()->activeSelf(); };

    RenderSystem::Get().SetScreenSize(178, 100);  // exactly 1.78: still standard
    world.Step(2);
    EXPECT_TRUE(p.cc->pixeled);
    EXPECT_EQ(p.camera->targetTexture, standard);
    EXPECT_EQ(p.hudCamera->targetTexture, hud);
    EXPECT_EQ(p.hudCamera->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_TRUE(shown("Standard") && shown("StandardHud"));
    EXPECT_FALSE(shown("Ultrawide") || shown("UltrawideHud"));

    RenderSystem::Get().SetScreenSize(179, 100);
    world.Step();
    EXPECT_EQ(p.camera->targetTexture, wide);
    EXPECT_EQ(p.hudCamera->targetTexture, wideHud);
    EXPECT_TRUE(shown("Ultrawide") && shown("UltrawideHud"));
    EXPECT_FALSE(shown("Standard") || shown("StandardHud"));

    Prefs::SetInt("Pix", 0);
    // Applies the new setting at once, without a step.
    p.cc->CheckPixelization();
    EXPECT_FALSE(p.cc->pixeled);
    EXPECT_FALSE(p.virtualCamera->enabled());
    EXPECT_EQ(p.camera->targetTexture, nullptr);
    EXPECT_EQ(p.hudCamera->targetTexture, nullptr);
    EXPECT_TRUE(p.camera->allowHDR);
    // Without pixelation both cameras draw to the screen, so the HUD camera clears depth only; a
    // solid colour would wipe out the picture beneath it.
    EXPECT_EQ(p.hudCamera->clearFlags, CameraClearFlags::Depth);

    EXPECT_EQ(Shader::GetGlobalInt(shader::ColorPrecision), 32) << "the stored default";
    // Values outside the list, such as 6 and -1, end at 3 just as 5 does.
    const std::pair<int, int> precision[] = {{0, 2048}, {1, 64}, {3, 16}, {4, 8}, {5, 3}, {6, 3}, {-1, 3}};
    for (auto [setting, expected] : precision) {
        Prefs::SetInt("ColCom", setting);
        p.cc->CheckColorCompression();
        EXPECT_EQ(Shader::GetGlobalInt(shader::ColorPrecision), expected) << "setting " << setting;
    }
}

TEST_F(CameraTest, TheHudIsNarrowedOnNarrowScreens) {
    Component* hud = view_test::Child(world, p.camObj, "HUD")->AddComponent<HudController>();
    Prefs::SetInt("Pix", 0);
    // The widths are aspect ratios times 100. 124 and 125 stand on either side of the 1.25 limit,
    // and 169 and 170 on either side of 1.7; the limit itself belongs to the wider class.
    const std::pair<int, float> widths[] = {{124, 0.5f}, {125, 0.75f}, {145, 0.825f}, {160, 0.9f},
                                            {169, 0.9f}, {170, 1},     {240, 1}};
    world.Step();
    for (auto [w, scale] : widths) {
        RenderSystem::Get().SetScreenSize(w, 100);
        world.Step();
        EXPECT_FLOAT_EQ(hud->transform()->localScale().x, scale) << "aspect " << w / 100.0f;
        // Only the width is squeezed; the height stays at 1 for every aspect tried.
        EXPECT_FLOAT_EQ(hud->transform()->localScale().y, 1);
    }
}
