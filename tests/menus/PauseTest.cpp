// The pause manager in the sample level: Escape freezes time, sound, the player, the camera
// and the weapons and shows the menu; Escape again gives back exactly what was there.
// Restarts and quitting leave the sound playing, and a level change carries the momentum.
#include <gtest/gtest.h>
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "menus/MenuLevel.h"
#include "player/AssistController.h"
#include "progress/StatsManager.h"

namespace {

using engine::KeyCode;
using engine::Time;
using menus_test::MenuLevel;

TEST_F(MenuLevel, EscapeFreezesTimeSoundAndInputAndEscapeRestoresThem) {
    Tap(KeyCode::Escape);
    // The pause is asserted rather than expected, since the checks after it mean nothing in a
    // level that is still running.
    ASSERT_TRUE(om->paused);
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_EQ(AllPitch(), 0);
    EXPECT_FALSE(nm->enabled());
    EXPECT_FALSE(cc->enabled());
    EXPECT_FALSE(gc->activated);
    EXPECT_TRUE(om->pauseMenu->activeSelf());
    EXPECT_TRUE(engine::Screen::cursorVisible());
    // Frozen: a held jump does nothing while the menu is open.
    const engine::Vector3 before = nm->transform()->position();
    // The key stays down for all 20 steps, so a jump that ignored the pause would have time to
    // move the body. It is released before the second Escape, which leaves no held jump to start
    // as soon as time runs again.
    kb->SetKey(KeyCode::Space, true);
    world.Step(20);
    kb->SetKey(KeyCode::Space, false);
    EXPECT_TRUE(nm->transform()->position() == before);

    Tap(KeyCode::Escape);
    EXPECT_FALSE(om->paused);
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_EQ(AllPitch(), 1);
    EXPECT_TRUE(nm->enabled());
    EXPECT_TRUE(cc->enabled());
    EXPECT_TRUE(gc->activated);
    EXPECT_FALSE(om->pauseMenu->activeSelf());
    EXPECT_FALSE(engine::Screen::cursorVisible());
}

TEST_F(MenuLevel, ASlowMotionInProgressResumesAfterThePause) {
    auto* assists = engine::FindObjectOfType<game::AssistController>();
    ASSERT_TRUE(assists);
    // The assist sets a time scale other than 1, so the last check can tell a restored speed from
    // a plain reset to 1.
    assists->majorEnabled = true;
    assists->gameSpeed = 0.25f;
    world.Step();
    ASSERT_FLOAT_EQ(Time::timeScale, 0.25f);
    Tap(KeyCode::Escape);
    EXPECT_EQ(Time::timeScale, 0);
    // No step follows this call, so UnPause itself has to bring back 0.25; the assist controller
    // gets no frame in which to set it again.
    om->UnPause();
    EXPECT_FLOAT_EQ(Time::timeScale, 0.25f);
}

TEST_F(MenuLevel, UnpausingWhileDeadLeavesThePlayerTheCameraAndTheWeaponsOff) {
    Tap(KeyCode::Escape);
    // Death comes after the pause, when the player, camera and weapons were on as the pause took
    // them. Unpausing therefore has to look at the player's present state and not just put back
    // what it found.
    nm->dead = true;
    om->UnPause();
    EXPECT_FALSE(om->paused);
    EXPECT_FALSE(nm->enabled());
    EXPECT_FALSE(cc->enabled());
    EXPECT_FALSE(gc->activated);
}

// The mixer outlives the scene, so every way out of a paused game must give the sound back.
TEST(PauseMenu, RestartsAndQuittingFromThePauseMenuLeaveTheSoundPlaying) {
    // The member pointer lets one loop body run all three ways out; the button name only labels a
    // failure.
    struct Row {
        const char* button;
        void (game::OptionsManager::*op)();
        const char* sceneAfter;
    };
    const Row rows[] = {
        {"Restart Checkpoint", &game::OptionsManager::RestartCheckpoint, game::scene::Level0_1},
        {"Restart Mission", &game::OptionsManager::RestartMission, game::scene::Level0_1},
        {"Quit Mission", &game::OptionsManager::QuitMission, game::scene::MainMenu},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.button);
        // This is a plain TEST, so each row builds its own fixture and calls SetUp by hand, which
        // the framework does only for TEST_F.
        MenuLevel level;
        level.SetUp();
        // A slow-down is started before the pause, so time is not at a plain 1 when Escape comes.
        // The later check asks only that time runs, not how fast.
        level.cc->SlowDown(0.3f);
        level.Tap(KeyCode::Escape);
        ASSERT_EQ(level.AllPitch(), 0);
        // The mixer is taken from the manager now because the operation below replaces the scene
        // and the manager with it. After that, level.om must not be used until Find has run.
        auto mixer = level.om->allAudio;
        (level.om->*r.op)();
        level.world.Step(3);
        EXPECT_EQ(engine::SceneManager::Get().activeSceneName(), r.sceneAfter);
        // The start value of -1 makes a read that leaves the variable untouched fail the
        // comparison with 1.
        float pitch = -1;
        mixer->GetFloat(game::mixer::AllPitch, pitch);
        EXPECT_EQ(pitch, 1);
        EXPECT_GT(Time::timeScale, 0);
        // Building a string makes this a comparison of text and not of two pointers. The two
        // restarts enter the branch and look up the new manager; quitting has no level to look in.
        if (r.sceneAfter == std::string(game::scene::Level0_1)) {
            level.Find();
            ASSERT_TRUE(level.om);
            EXPECT_FALSE(level.om->paused);
        }
    }
}

TEST_F(MenuLevel, QuittingLeadsToTheMainMenuWhoseStartButtonLeadsBack) {
    Tap(KeyCode::Escape);
    om->QuitMission();
    world.Step(2);
    ASSERT_EQ(engine::SceneManager::Get().activeSceneName(), game::scene::MainMenu);
    // The fixture's pointers still refer to the level that was left, so they are looked up again
    // before om is used.
    Find();
    ASSERT_TRUE(om);
    EXPECT_TRUE(om->mainMenu);
    EXPECT_TRUE(om->paused) << "a menu scene is always paused";
    EXPECT_EQ(Time::timeScale, 1) << "and its time runs";
    EXPECT_TRUE(engine::Screen::cursorVisible());
    engine::Transform* start = om->pauseMenu->transform()->Find("Start");
    ASSERT_TRUE(start);
    start->GetComponent<engine::Button>()->Press();
    world.Step(2);
    EXPECT_EQ(engine::SceneManager::Get().activeSceneName(), game::scene::Level0_1);
}

TEST_F(MenuLevel, RestartingTheCheckpointAfterTheResultsOpenedDoesNothing) {
    auto* stats = om->GetComponent<game::StatsManager>();
    ASSERT_TRUE(stats);
    // This flag alone stands for opened results and is what makes RestartCheckpoint refuse.
    stats->infoSent = true;
    Tap(KeyCode::Escape);
    // The player's address serves as the mark of the scene: a reload would build another player,
    // and Find would then return a different pointer.
    game::NewMovement* player = nm;
    om->RestartCheckpoint();
    world.Step(3);
    Find();
    EXPECT_EQ(nm, player) << "no reload";
    EXPECT_TRUE(om->paused) << "and no unpause";
}

TEST_F(MenuLevel, RestartingTheMissionBuildsAFreshLevel) {
    game::NewMovement* old = nm;
    // The player is moved 10 units along z, so a position within 1 of zero at the end can't come
    // from a player left where it stood.
    nm->transform()->SetPosition({3, 1.75f, 10});
    Tap(KeyCode::Escape);
    om->RestartMission();
    world.Step(3);
    Find();
    ASSERT_TRUE(nm);
    // The old pointer is only compared and must not be followed, since its object went with the
    // old scene.
    EXPECT_NE(nm, old);
    EXPECT_NEAR(nm->transform()->position().z, 0, 1);
    EXPECT_EQ(engine::FindObjectsOfType<game::OptionsManager>().size(), 1u) << "the old manager went with its scene";
}

TEST_F(MenuLevel, ALevelChangeCarriesThePlayersMomentumIntoTheNextLevel) {
    const engine::Vector3 velocity{2, 5, 30};
    nm->rb->SetVelocity(velocity);
    om->ChangeLevel(game::scene::Level0_1);
    // The load has not finished at this point, so nm is still the player of the level being left.
    game::NewMovement* old = nm;
    // Find runs after each step and may come back without a player between the two scenes, so the
    // condition tests for null before it compares. The wait gives up after 120 steps.
    ASSERT_TRUE(world.StepUntil([&] {
        Find();
        return nm && nm != old;
    }, 120)) << "the next level loads in the background";
    // The body's own rules act on it from its first step; the carried speed is still plain.
    world.Step();
    // The limits leave room for one step of the body's own rules: of the 30 forward more than 20
    // must remain, and the 5 upward may fall, but not below -20.
    const engine::Vector3 v = nm->GetComponent<engine::Rigidbody>()->velocity();
    EXPECT_GT(v.z, 20);
    EXPECT_GT(v.y, -20) << "not the 100 units a second downward of a plain entry";
    EXPECT_EQ(engine::GameObject::FindWithTag(game::tag::PlayerPosInfo), nullptr) << "the carrier is spent";
}

TEST_F(MenuLevel, EscapeDuringAKeyCaptureCancelsItAndOnlyTheNextEscapeClosesTheMenu) {
    game::ControlsOptions* page = OpenControls();
    ASSERT_TRUE(page);
    // From here the page waits for a key, with currentKey set until the capture ends.
    page->ChangeKey(ActionButton(page, "Jump"));
    Tap(KeyCode::Escape);
    EXPECT_TRUE(om->paused) << "the Escape that ends a capture leaves the menu open";
    EXPECT_FALSE(page->currentKey);
    // The fallback of -1 tells a missing entry from a stored one. With nothing stored, the input
    // manager still answers 32, the default for Jump.
    EXPECT_EQ(engine::Prefs::GetInt("KeyJump", -1), -1) << "and binds nothing";
    EXPECT_EQ(page->inman->Key("Jump"), 32);
    Tap(KeyCode::Escape);
    EXPECT_FALSE(om->paused);
}

}  // namespace
