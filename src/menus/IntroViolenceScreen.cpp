/*
 * Goes through the video, a one-second pause, a fade of the image to full alpha, a three-second
 * hold and a fade back, then loads the next scene. Two variables drive Update: fade says whether
 * alpha is moving, and targetAlpha says which way. FadeOut, called by a timer, sets alpha moving
 * again after a pause, and Skip shortens the stage that is current.
 */
#include "menus/IntroViolenceScreen.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/data/SceneManager.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Schema.h"
#include "engine/ui/Image.h"
#include "engine/ui/VideoPlayer.h"
#include "player/input/KeyCode.h"
#include "player/input/NewInput.h"
#include "progress/GameProgressSaver.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr float kVideoVolume = 0.5f;   // of the master volume
constexpr float kAfterVideo = 1;       // s from the video's end to the fade
constexpr float kHoldBlack = 3;        // s the screen stays black
}  // namespace

void IntroViolenceScreen::Start() {
    img = GetComponent<engine::Image>();
    vp = GetComponent<engine::VideoPlayer>();
    if (engine::VideoPlayer* video = vp.get()) video->SetDirectAudioVolume(0, engine::Prefs::GetFloat("MaVo", 1) * kVideoVolume);
    engine::Screen::SetCursorLockState(engine::CursorLockMode::Locked);
    engine::Screen::SetCursorVisible(false);
}

void IntroViolenceScreen::Update() {
    if (NewInput::GetKeyDown(key::Escape) || NewInput::GetKeyDown(key::Space) || NewInput::GetKeyDown(key::Return) ||
        NewInput::GetButtonDown("Fire1") || NewInput::touchCount() > 0)
        Skip();
    engine::VideoPlayer* video = vp.get();
    // A paused video is taken as finished. videoOver keeps later frames from scheduling FadeOut
    // again, and Skip sets it for the same reason.
    if (!videoOver && video && video->isPaused()) {
        videoOver = true;
        video->Stop();
        Invoke("FadeOut", kAfterVideo);
    }
    if (!fade) return;
    fadeAmount = engine::Mathf::MoveTowards(fadeAmount, targetAlpha, engine::Time::deltaTime);
    if (engine::Image* image = img.get()) {
        engine::Color c = image->color;
        c.a = fadeAmount;
        image->color = c;
    }
    // MoveTowards lands exactly on its target, so comparing the floats directly works. Both
    // outcomes clear fade: at 1 so that alpha rests during the hold, at 0 so that the scene load
    // isn't requested again next frame.
    if (fadeAmount != targetAlpha) return;
    if (targetAlpha == 1) {
        fade = false;
        targetAlpha = 0;
        Invoke("FadeOut", kHoldBlack);
    } else {
        fade = false;
        const bool seen = GameProgressSaver::GetIntro() && GameProgressSaver::GetTutorial();
        engine::SceneManager::Get().LoadScene(seen ? scene::MainMenu : scene::Tutorial);
    }
}

// During playback a skip still leaves the pause and the full fade to come. During a fade it turns
// alpha back from where it stands, so 0.4 needs 0.4 s to reach 0. During a pause it cancels the
// pending FadeOut; before the first fade alpha is already 0, so Update goes on to load the scene
// in the same frame.
void IntroViolenceScreen::Skip() {
    engine::VideoPlayer* video = vp.get();
    if (video && video->isPlaying()) {
        videoOver = true;
        video->Stop();
        Invoke("FadeOut", kAfterVideo);
    } else if (fade) {
        targetAlpha = 0;
    } else {
        CancelInvoke("FadeOut");
        targetAlpha = 0;
        fade = true;
    }
}

void IntroViolenceScreen::Describe(engine::Schema<IntroViolenceScreen>& s) {
    s.field("fadeAmount", &IntroViolenceScreen::fadeAmount)
        .field("targetAlpha", &IntroViolenceScreen::targetAlpha)
        .op("FadeOut", &IntroViolenceScreen::FadeOut)
        .op("Skip", &IntroViolenceScreen::Skip);
}
ENGINE_REGISTER(IntroViolenceScreen);

}  // namespace game
