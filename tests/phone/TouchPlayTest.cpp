// "Level 0-1" played by touch alone, as on a phone: the on-screen controls shown, a script
// of finger presses and drags (no key, button or mouse) turns to the husk pit with the look
// area, walks to its edge with the move stick, holds the fire button until the biters die,
// taps the punch button to send the thrower's shot back, looks down and shoots the thrower.
// And the real game with `--touch` shows the controls on its picture.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>
#include "enemies/EnemyIdentifier.h"
#include "enemies/ZombieMelee.h"
#include "engine/data/SceneManager.h"
#include "engine/input/Devices.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/InputModules.h"
#include "player/NewMovement.h"
#include "player/input/OnScreenControls.h"
#include "player/input/TouchControls.h"
#include "support/GameRun.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "world/Names.h"

using namespace engine;
using namespace game;

namespace {

const char* const kScript = GAME_DATA_DIR "/../tests/phone/touch_play.json";

bool AllDead(const std::vector<Ref<EnemyIdentifier>>& v) {
    for (const auto& e : v)
        if (!e || !e->dead) return false;
    return !v.empty();
}

}  // namespace

// The parameter: a desktop's keyboard and mouse are connected (and left alone), as in a
// window; else the touch screen is the only device, as on a phone.
class TouchPlay : public ::testing::TestWithParam<bool> {};

TEST_P(TouchPlay, TheOnScreenControlsAloneClearTheHuskPit) {
    testing_support::TestWorld world(1);
    ASSERT_NE(SceneManager::Get().LoadSceneNow(scene::Level0_1), nullptr);
    TouchControls::Enable();
    ASSERT_NE(GameObject::Find(std::string(object::MobileInputContainer) + "(Clone)"), nullptr) << "the controls are shown";
    for (auto* pointer : FindObjectsOfType<PointerKeyboardInputModule>()) EXPECT_FALSE(pointer->isActiveAndEnabled());
    ASSERT_FALSE(FindObjectsOfType<GamepadTouchInputModule>().empty()) << "the scene's UI takes touches";
    InputSystem& input = InputSystem::Get();
    if (GetParam()) {
        input.ConnectKeyboard();
        input.ConnectMouse();
    }
    ASSERT_TRUE(input.LoadScript(kScript));

    auto* body = GameObject::FindWithTag(tag::Player)->GetComponent<NewMovement>();
    std::vector<Ref<EnemyIdentifier>> biters, throwers;
    for (EnemyIdentifier* e : FindObjectsOfType<EnemyIdentifier>())
        (e->GetComponent<ZombieMelee>() ? biters : throwers).emplace_back(e);
    ASSERT_EQ(biters.size(), 2u);
    ASSERT_EQ(throwers.size(), 1u);

    EXPECT_TRUE(world.StepUntil([&] { return body->activated; }, 2)) << "the player spawns inside the start trigger";
    EXPECT_TRUE(world.StepUntil([&] { return AllDead(biters); }, 360)) << "the fire button kills the biters below";
    EXPECT_EQ(body->hp, 100) << "from the edge the biters cannot reach the player";
    EXPECT_TRUE(world.StepUntil([&] { return AllDead(throwers); }, 240)) << "and the thrower at the far wall";

    EXPECT_EQ(input.currentGamepad(), &TouchGamepad()) << "the on-screen controls were the gamepad";
    if (!GetParam()) {
        EXPECT_EQ(input.keyboard(), nullptr) << "no key was pressed";
        EXPECT_EQ(input.mouse(), nullptr) << "no mouse was used";
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, TouchPlay, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Desktop" : "Phone"; });

TEST(TouchScreenshot, TheGameShowsTheControlsOnATouchRun) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display here; run under xvfb-run";
    if (!std::filesystem::exists(testing_support::GamePath())) GTEST_SKIP() << "the game is not built beside the tests";
    testing_support::TempDir scratch;
    auto shoot = [&](const std::string& name, std::vector<std::string> extra) {
        const std::string shot = scratch / name;
        std::vector<std::string> args = {"--user-dir", scratch / "user", "--screenshot", shot, "--frames", "30"};
        args.insert(args.end(), extra.begin(), extra.end());
        testing_support::GameRun run;
        EXPECT_TRUE(run.Start(args));
        EXPECT_EQ(run.Wait(), 0) << run.log;
        if (const char* keep = std::getenv("KEEP_SCREENSHOT")) std::filesystem::copy_file(shot, std::string(keep) + "-" + name,
                                                                                         std::filesystem::copy_options::overwrite_existing);
        return PixelImage::LoadPNG(shot);
    };
    const PixelImage plain = shoot("plain.png", {});
    const PixelImage touch = shoot("touch.png", {"--touch", "--gles"});
    ASSERT_EQ(plain.width, 1280);
    ASSERT_EQ(touch.width, 1280);

    // The jump button's square (140 units of a 1920-wide layout, 160 in from the bottom right
    // corner) is veiled in white; the middle of the view, where no control sits, is not.
    auto brightness = [](const PixelImage& img, int x0, int y0, int size) {
        double sum = 0;
        for (int y = y0; y < y0 + size; ++y)
            for (int x = x0; x < x0 + size; ++x) sum += img.At(x, y)[0] + img.At(x, y)[1] + img.At(x, y)[2];
        return sum / (3.0 * size * size);
    };
    constexpr int kJumpX = 1280 - 107 - 30, kJumpY = 107 - 30, kPatch = 60;
    EXPECT_GT(brightness(touch, kJumpX, kJumpY, kPatch), brightness(plain, kJumpX, kJumpY, kPatch) + 40)
        << "the jump button shows";
    EXPECT_NEAR(brightness(touch, 610, 330, kPatch), brightness(plain, 610, 330, kPatch), 6) << "the view is the same";
}
