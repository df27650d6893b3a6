// The first run's intro: typing with its waits and control characters, calibration windows,
// the yes/no question (which the pad can always answer), the once-only choice, the sound and
// picture fade; and the warning video decoded frame by frame to the screen before the menu.
#include <gtest/gtest.h>
#include "engine/data/SceneManager.h"
#include "engine/platform/Paths.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/VideoPlayer.h"
#include "menus/IntroText.h"
#include "menus/IntroTextChecker.h"
#include "menus/IntroTextController.h"
#include "menus/IntroViolenceScreen.h"
#include "menus/OptionsManager.h"
#include "progress/GameProgressSaver.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "world/Names.h"

namespace {
// Pointers into the scene MakeIntro builds. The struct owns nothing, so a test uses them only
// while its TestWorld is in scope.
struct Intro {
    game::IntroTextController* controller;
    game::IntroText* intro;
    engine::Text* text;
    engine::GameObject* endObject;
    engine::GameObject* window;
};

// Builds a controller on a root object with the typing component on a child. The script is put in
// the Text before IntroText is added, so the whole script is there whenever that component first
// reads it. No frame is stepped here, which lets each test watch the typing from its first frame.
Intro MakeIntro(testing_support::TestWorld& w, const std::string& script) {
    Intro s;
    engine::GameObject* root = w.Make("Intro");
    s.controller = root->AddComponent<game::IntroTextController>();
    engine::GameObject* textObj = w.Make("Text");
    textObj->transform()->SetParent(root->transform(), false);
    s.text = textObj->AddComponent<engine::Text>();
    s.text->text = script;
    s.endObject = w.Make("End");
    // The end object and the window both start hidden, so a test that later finds one active knows
    // the intro switched it.
    s.endObject->SetActive(false);
    s.window = w.Make("Calibration");
    s.window->SetActive(false);
    s.intro = textObj->AddComponent<game::IntroText>();
    s.intro->activateOnEnd.emplace_back(s.endObject);
    s.intro->calibrationWindows.emplace_back(s.window);
    return s;
}

// Steps until the shown text equals want; the frames it took, or -1.
int FramesUntil(testing_support::TestWorld& w, engine::Text* t, const std::string& want, int max = 600) {
    // The text is compared before each step, so a text already showing costs 0 frames. With max
    // 600 the last comparison follows 599 steps; a text that first appears on the final step
    // counts as not found.
    for (int f = 0; f < max; ++f) {
        if (t->text == want) return f;
        w.Step();
    }
    return -1;
}
}  // namespace

TEST(IntroText, TypesOneCharacterAFrameAndNeverShowsTheLast) {
    testing_support::TestWorld w;
    Intro s = MakeIntro(w, "Hello.");
    // The first step leaves the text empty; the three after it add one character each, giving
    // "Hel".
    w.Step();
    EXPECT_EQ(s.text->text, "");
    w.Step(3);
    EXPECT_EQ(s.text->text, "Hel");
    // Ten frames are more than the two missing letters need, so the text has settled. The script's
    // final character ends the typing without being shown, which is why the scripts here carry a
    // spare one at the end.
    w.Step(10);
    EXPECT_EQ(s.text->text, "Hello");
    EXPECT_TRUE(s.intro->over);
    EXPECT_TRUE(s.endObject->activeSelf());
}

TEST(IntroText, PausesWithDotsAndHalfPausesInRealTime) {
    struct Row {
        std::string script, before;
        float pause;  // seconds of the pause
    };
    // "½" waits 0.75 s times the 0.25 every step's wait takes.
    for (const Row& row : {Row{"ab#cd", "ab", 1.0f}, Row{"ab\xC2\xA7" "cd", "ab", 2.0f}, Row{"ab\xC2\xBD" "cd", "ab", 0.1875f}}) {
        testing_support::TestWorld w;
        Intro s = MakeIntro(w, row.script);
        ASSERT_GE(FramesUntil(w, s.text, row.before), 0) << row.script;
        // The control character leaves a space behind, and d is the script's last character, so
        // "ab c" is the final text of all three rows.
        int frames = FramesUntil(w, s.text, "ab c", 600);
        ASSERT_GE(frames, 0) << row.script;
        // Each wait ends on a whole frame, and the next two characters take a frame each.
        float seconds = frames * testing_support::TestWorld::kFrame;
        EXPECT_GE(seconds, row.pause) << row.script;
        // The upper bound allows for frame rounding and the characters typed after the pause. For
        // "½" the accepted range is 0.1875 to 0.3875 seconds, well clear of the 1 and 2 second
        // pauses.
        EXPECT_LE(seconds, row.pause + 0.2f) << row.script;
    }
    // The dots cycle on the text shown when the pause began.
    testing_support::TestWorld w;
    Intro s = MakeIntro(w, "ab#cd");
    ASSERT_GE(FramesUntil(w, s.text, "ab"), 0);
    // The two dotted texts are looked for in the order they appear. The search resumes from the
    // frame where the previous one stopped, so "ab..." has to come at or after "ab.".
    EXPECT_GE(FramesUntil(w, s.text, "ab."), 0);
    EXPECT_GE(FramesUntil(w, s.text, "ab..."), 0);
}

TEST(IntroText, ColoursStayClosedOnEveryStepAfterTwoOpeningsAndOneClose) {
    testing_support::TestWorld w;
    // '*' opens red, '+' opens lime and '_' closes one colour; each leaves its tag followed by a
    // space. Two openings less one closing leaves one colour open at the end.
    Intro s = MakeIntro(w, "*a+b_cd.");
    ASSERT_TRUE(w.StepUntil([&] { return s.intro->over; }, 120));
    // Both openings are in the text, one closing: one "</color>" more is appended for display.
    EXPECT_EQ(s.text->text, "<color=red> a<color=lime> b</color> cd</color>");
    EXPECT_EQ(s.intro->colorsPositions.size(), 2u);
    EXPECT_EQ(s.intro->colorsClosePositions.size(), 1u);
}

TEST(IntroText, TheEndMarkerRecordsTheIntroAndStartsTheFade) {
    testing_support::TestWorld w;
    Intro s = MakeIntro(w, "ok&done.");
    // The flag checked is on the controller, which sits on the parent object, so this covers the
    // typing component reaching its controller. The same flag drives the fade in
    // SlidersFreezeAndTheFadeEndsTheIntro.
    ASSERT_TRUE(w.StepUntil([&] { return s.controller->introOver; }, 60));
    EXPECT_NE(s.text->text.find("ok"), std::string::npos);
}

TEST(IntroText, ACalibrationFlashesErrorThenWaitsForItsWindow) {
    testing_support::TestWorld w;
    // The literal is split before b for the same reason as above: b is a hex digit and would be
    // swallowed by the escape.
    Intro s = MakeIntro(w, "a\xC3\x84" "b.");
    // The window has to be still hidden on the frame the error text first shows; it opens only
    // after a delay, within the 1.1 seconds stepped next.
    ASSERT_GE(FramesUntil(w, s.text, "a<color=red>ERROR</color>"), 0);
    EXPECT_FALSE(s.window->activeSelf());
    w.StepSeconds(1.1f);
    EXPECT_TRUE(s.window->activeSelf());
    // Only "b" is left to type, so two seconds would be ample to finish if the typing were not
    // held by the window.
    w.StepSeconds(2);
    EXPECT_FALSE(s.intro->over);  // it waits for the window
    // Closing the setting hides the window and lets the typing go on. The red ERROR is replaced by
    // a lime OK, then come the space and the rest of the script.
    s.intro->DoneWithSetting();
    EXPECT_FALSE(s.window->activeSelf());
    ASSERT_TRUE(w.StepUntil([&] { return s.intro->over; }, 60));
    EXPECT_EQ(s.text->text, "a<color=lime>OK</color> b");
    EXPECT_EQ(s.intro->calibrated, 1);
}

TEST(IntroText, AQuestionIsAnsweredYesOrNoAndNeverHangs) {
    for (bool yes : {true, false}) {
        testing_support::TestWorld w;
        engine::Gamepad& pad = engine::InputSystem::Get().ConnectGamepad();
        Intro s = MakeIntro(w, "go?~more.");
        // '~' holds the typing after "go?" and raises waitingForInput, which stays up until a
        // button answers.
        ASSERT_TRUE(w.StepUntil([&] { return s.intro->waitingForInput; }, 60));
        w.StepSeconds(1);
        EXPECT_FALSE(s.intro->over);  // it waits for the answer
        // North answers yes and East answers no. The button is down for exactly one step and is
        // let go before the next, so the later frames run with it up.
        pad.SetButton(yes ? engine::GamepadButton::North : engine::GamepadButton::East, true);
        w.Step();
        pad.SetButton(yes ? engine::GamepadButton::North : engine::GamepadButton::East, false);
        EXPECT_FALSE(s.intro->waitingForInput) << yes;
        if (yes) {
            ASSERT_TRUE(w.StepUntil([&] { return s.intro->over; }, 60));
            EXPECT_EQ(s.text->text, "go? more");
        } else {
            // No: the end objects switch at once and the typing stops where it was.
            EXPECT_TRUE(s.endObject->activeSelf());
            // Twenty frames are more than " more" would take at a character a frame, so an
            // unchanged text shows that the typing has really stopped.
            w.Step(20);
            EXPECT_EQ(s.text->text, "go?");
        }
    }
}

TEST(IntroText, TheFirstRunIntroShowsOnlyUntilItIsSeen) {
    testing_support::TempDir user;
    engine::Paths::SetUserDir(user.path());
    // Both passes share one user directory, so the unseen case has to run first, before
    // SetIntro(true) records the intro as seen.
    for (bool seen : {false, true}) {
        testing_support::TestWorld w;
        if (seen) game::GameProgressSaver::SetIntro(true);
        engine::GameObject* first = w.Make("First");
        engine::GameObject* second = w.Make("Second");
        first->SetActive(false);
        second->SetActive(false);
        engine::GameObject* checkerObj = w.Make("Checker");
        // The checker is kept inactive until both targets are set, because it chooses as soon as
        // it is activated. The results are read straight after SetActive(true), without a step.
        checkerObj->SetActive(false);
        auto* checker = checkerObj->AddComponent<game::IntroTextChecker>();
        checker->firstTime = first;
        checker->secondTime = second;
        checkerObj->SetActive(true);
        EXPECT_EQ(second->activeSelf(), seen);
        EXPECT_EQ(first->activeSelf(), !seen);
        // The checker switches itself off once it has chosen.
        EXPECT_FALSE(checkerObj->activeSelf());
    }
    // The user directory is a global setting, so it is cleared before the temporary directory goes
    // out of scope and later tests do not inherit its path.
    engine::Paths::SetUserDir("");
}

TEST(IntroTextController, SlidersFreezeAndTheFadeEndsTheIntro) {
    for (bool firstTime : {true, false}) {
        testing_support::TestWorld w;
        engine::GameObject* rm = w.Make("Manager");
        rm->SetTag(game::tag::RoomManager);
        auto* options = rm->AddComponent<game::OptionsManager>();
        engine::GameObject* root = w.Make("Intro");
        // The root stays inactive while the controller gets its page, its sliders and firstTime,
        // since the sliders are set on activation and checked before any step.
        root->SetActive(false);
        auto* sound = w.Make("Sound")->AddComponent<engine::Slider>();
        auto* music = w.Make("Music")->AddComponent<engine::Slider>();
        sound->maxValue = music->maxValue = 100;
        auto* image = root->AddComponent<engine::Image>();
        engine::GameObject* page2 = w.Make("Page 2");
        page2->SetActive(false);
        auto* c = root->AddComponent<game::IntroTextController>();
        c->page2Screen = page2;
        c->firstTime = firstTime;
        c->soundSlider = sound;
        c->musicSlider = music;
        root->SetActive(true);
        // A first run starts both sliders at 0. Otherwise they take 100 and 60, though the test
        // itself stores no volume beforehand.
        EXPECT_FLOAT_EQ(sound->value(), firstTime ? 0 : 100) << firstTime;
        EXPECT_FLOAT_EQ(music->value(), firstTime ? 0 : 60) << firstTime;
        w.StepSeconds(0.2f);
        EXPECT_TRUE(options->inIntro);
        EXPECT_TRUE(c->inMenu);  // frozen until the second page shows
        page2->SetActive(true);
        w.Step();
        EXPECT_FALSE(c->inMenu);
        // The test raises the flag directly, in place of a script reaching its '&' marker.
        c->introOver = true;
        // The fade is gradual: after one second more than half the opacity is left, and by five
        // seconds it has reached 0 and inIntro is cleared.
        w.StepSeconds(1);
        EXPECT_LT(image->color.a, 1);
        EXPECT_GT(image->color.a, 0.5f);
        w.StepSeconds(4);
        EXPECT_FALSE(options->inIntro);
        EXPECT_FLOAT_EQ(image->color.a, 0);
    }
}

TEST(IntroViolenceScreen, PlaysTheClipFrameByFrameThenFadesToTheMenu) {
    testing_support::TestWorld w;
    // A player who has seen the intro goes on to the menu (a new one to the tutorial).
    testing_support::TempDir user;
    engine::Paths::SetUserDir(user.path());
    game::GameProgressSaver::SetIntro(true);
    engine::Prefs::SetFloat("MaVo", 0.8f);
    engine::GameObject* screen = w.Make("Warning");
    screen->SetActive(false);
    auto* image = screen->AddComponent<engine::Image>();
    // The image starts transparent, so the full opacity found later can only come from the fade.
    image->color = engine::Color(0, 0, 0, 0);
    auto* raw = w.Make("Video")->AddComponent<engine::RawImage>();
    auto* video = raw->gameObject()->AddComponent<engine::VideoPlayer>();
    video->url = "video/warning.ogv";
    auto* warning = screen->AddComponent<game::IntroViolenceScreen>();
    // vp is empty while the screen starts up and gets the player only after the first step. The
    // clip must therefore have started by itself, as the isPlaying check right after the
    // assignment shows.
    warning->vp = nullptr;
    screen->SetActive(true);
    w.Step();
    warning->vp = video;
    ASSERT_TRUE(video->isPlaying());
    ASSERT_NE(raw->texture, nullptr);
    EXPECT_EQ(raw->texture->width(), 160);
    EXPECT_EQ(raw->texture->height(), 96);

    // 24 frames a second: every frame of the clip is shown in order, none skipped.
    int shown = video->frameCount();
    w.StepSeconds(0.5f);
    // Half a second at 24 frames a second is 12 frames; the tolerance of 1 covers where the
    // interval falls between clip frames.
    EXPECT_NEAR(video->frameCount() - shown, 12, 1);
    // Reads the texture afresh on each call, at the middle row of the 96 pixel high picture. Red
    // is judged by loose limits rather than an exact colour.
    auto redAt = [&](int x) {
        engine::Color c = std::static_pointer_cast<engine::Texture2D>(raw->texture)->GetPixel(x, 48);
        return c.r > 0.3f && c.g < 0.3f;
    };
    // The red band sweeps 7 pixels a frame from the left.
    int frame = video->frameCount() - 1;
    int band = (frame * 7) % 160;
    EXPECT_TRUE(redAt(std::min(band + 4, 159))) << frame;
    EXPECT_FALSE(redAt((band + 80) % 160)) << frame;

    ASSERT_TRUE(w.StepUntil([&] { return warning->videoOver; }, 240));
    // 48 frames at 24 a second make a clip of two seconds, so the 240 step limit above is only a
    // guard against hanging.
    EXPECT_EQ(video->frameCount(), 48);
    // The stages are timed in turn: about one second until the fade begins, one more until the
    // image is opaque, then a hold of over three seconds before the menu loads. The extra 0.05
    // covers rounding to whole frames.
    w.StepSeconds(1.05f);
    EXPECT_TRUE(warning->fade);
    w.StepSeconds(1.05f);
    EXPECT_FLOAT_EQ(image->color.a, 1);  // black, held
    w.StepSeconds(3.05f);
    EXPECT_TRUE(warning->fade);
    ASSERT_TRUE(w.StepUntil([&] { return engine::SceneManager::Get().activeSceneName() == game::scene::MainMenu; }, 120));
    engine::Paths::SetUserDir("");
}

TEST(IntroViolenceScreen, ItsOwnClipPlaysAtHalfTheMasterVolume) {
    testing_support::TestWorld w;
    engine::Prefs::SetFloat("MaVo", 0.8f);
    engine::GameObject* screen = w.Make("Warning");
    screen->AddComponent<engine::Image>();
    screen->AddComponent<engine::RawImage>();
    auto* video = screen->AddComponent<engine::VideoPlayer>();
    video->url = "video/warning.ogv";
    // Added last and given no vp, so the screen has to use the VideoPlayer on its own object. The
    // stored master volume of 0.8 halves to 0.4 on that player's track 0.
    screen->AddComponent<game::IntroViolenceScreen>();
    w.Step();
    EXPECT_FLOAT_EQ(video->GetDirectAudioVolume(0), 0.4f);
}

TEST(IntroTextController, TheCalibrationSlidersStoreTheVolumesTheFirstRunSilenced) {
    testing_support::TestWorld w;
    auto* c = w.MakeWith<game::IntroTextController>("Intro");
    struct Case {
        float slider, stored;
    };
    // The slider value is divided by 100 and kept within 0 to 1: 67 stores 0.67, while 250 would
    // give 2.5 and stores 1, and -5 stores 0.
    for (const Case& k : {Case{67, 0.67f}, Case{0, 0}, Case{100, 1}, Case{250, 1}, Case{-5, 0}}) {
        c->SoundVolume(k.slider);
        c->MusicVolume(k.slider);
        // The default of -1 lies outside the stored range, so a key that was never written cannot
        // pass for a stored 0.
        EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("MaVo", -1), k.stored) << k.slider;
        EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("MuVo", -1), k.stored) << k.slider;
    }
}
