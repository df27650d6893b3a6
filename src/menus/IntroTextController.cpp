/*
 * Runs the opening as stages that Update steps through. Awake sets the volume sliders, and Start
 * mutes the mixers, stops the player's body and schedules SlowDown, which raises inMenu. Update
 * then holds the body until page2Screen is active. Once that hold is released and introOver has
 * been set from outside, Update fades the picture, raises the mixers from -80 dB to 0 in two
 * stages, clears inIntro and sets finished so that the ending runs once.
 */
#include "menus/IntroTextController.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "menus/OptionsManager.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr float kSilentDb = -80;          // every mixer while the intro types
constexpr float kFadeRate = 0.375f;       // picture alpha per second
// The picture takes 1 / 0.375 = 2.67 s to fade, and by then the decay in Update has brought -80 dB
// to about -80 * e^-2.67 = -5.5 dB, so the straight tail starts about where the decay stops.
constexpr float kTailDb = -5.47f;         // the last second of the sound's rise, times the wait left
constexpr float kDefaultMasterVolume = 1, kDefaultMusicVolume = 0.6f;
constexpr float kSliderScale = 100;

OptionsManager* PauseManager() {
    if (engine::GameObject* rm = engine::GameObject::FindWithTag(tag::RoomManager))
        if (auto* o = rm->GetComponent<OptionsManager>()) return o;
    return engine::FindObjectOfType<OptionsManager>();
}

void SetAlpha(engine::Graphic* g, float alpha) {
    if (!g) return;
    engine::Color c = g->color;
    c.a = alpha;
    g->color = c;
}
}  // namespace

void IntroTextController::Awake() {
    // The first run also stores zeros, so the settings agree with the silent sliders. The sliders
    // are set without notifying, so that placing a handle doesn't run its change handler and write
    // the setting back.
    if (firstTime) {
        if (soundSlider) soundSlider->SetValueWithoutNotify(0);
        if (musicSlider) musicSlider->SetValueWithoutNotify(0);
        engine::Prefs::SetFloat("MaVo", 0);
        engine::Prefs::SetFloat("MuVo", 0);
    } else {
        if (soundSlider) soundSlider->SetValueWithoutNotify(engine::Prefs::GetFloat("MaVo", kDefaultMasterVolume) * kSliderScale);
        if (musicSlider) musicSlider->SetValueWithoutNotify(engine::Prefs::GetFloat("MuVo", kDefaultMusicVolume) * kSliderScale);
    }
}

void IntroTextController::Start() {
    auto logVolume = [this] {
        float v = 0;
        if (!audmix.empty() && audmix[0] && audmix[0]->GetFloat(mixer::AllVolume, v))
            engine::Log::Info("Mixer Volume " + engine::Format::Number(v));
    };
    logVolume();
    SetAllVolume(kSilentDb);
    logVolume();
    Invoke("SlowDown", 0.1f);
    SetInIntro(true);
    if (engine::GameObject* player = engine::GameObject::FindWithTag(tag::Player)) rb = player->GetComponent<engine::Rigidbody>();
    if (engine::Rigidbody* body = rb.get()) {
        body->SetVelocity(engine::Vector3::zero());
        body->SetUseGravity(false);
    }
}

void IntroTextController::SetInIntro(bool on) {
    if (OptionsManager* o = PauseManager()) o->inIntro = on;
}

void IntroTextController::SetAllVolume(float db) {
    for (const auto& m : audmix)
        if (m) m->SetFloat(mixer::AllVolume, db);
}

void IntroTextController::Update() {
    const float dt = engine::Time::deltaTime;
    if (inMenu) {
        if (engine::Rigidbody* body = rb.get()) {
            body->SetVelocity(engine::Vector3::zero());
            body->SetUseGravity(false);
            if (page2Screen && page2Screen->activeInHierarchy()) body->SetUseGravity(true);
        }
        // The hold ends even when no body was found. Until page2Screen is active, inMenu also
        // keeps the ending below from starting.
        if (page2Screen && page2Screen->activeInHierarchy()) inMenu = false;
    }
    if (!introOver || inMenu || finished) return;
    // One-time set-up on the ending's first frame. fadeValue is 0 until now; if it weren't raised
    // to 1, the fade would be skipped and the final wait would start at once.
    if (!fadeStarted) {
        fadeStarted = true;
        img = GetComponent<engine::Image>();
        if (page2Screen) page2Text = page2Screen->GetComponentInChildren<engine::Text>(true);
        fadeValue = 1;
    }
    if (fadeValue > 0) {
        fadeValue = engine::Mathf::MoveTowards(fadeValue, 0, kFadeRate * dt);
        SetAlpha(img.get(), fadeValue);
        SetAlpha(page2Text.get(), fadeValue);
        for (const auto& m : audmix) {
            float v = 0;
            // The step is proportional to the level itself, so the sound rises fast at first and
            // slows near 0 dB: with dt 0.1, -80 goes to -72, then to -64.8.
            if (m && m->GetFloat(mixer::AllVolume, v)) m->SetFloat(mixer::AllVolume, engine::Mathf::MoveTowards(v, 0, std::abs(v) * dt));
        }
    } else if (introOverWait > 0) {
        introOverWait = engine::Mathf::MoveTowards(introOverWait, 0, dt);
        // introOverWait runs from 1 down to 0, so the level climbs evenly: 0.5 left gives about
        // -2.7 dB, and the last step writes 0.
        SetAllVolume(introOverWait * kTailDb);
    } else {
        SetInIntro(false);
        for (const auto& o : deactivateOnIntroEnd)
            if (o) o->SetActive(false);
        finished = true;
    }
}

void IntroTextController::SoundVolume(float sliderValue) {
    engine::Prefs::SetFloat("MaVo", engine::Mathf::Clamp(sliderValue / kSliderScale, 0.0f, 1.0f));
}

void IntroTextController::MusicVolume(float sliderValue) {
    engine::Prefs::SetFloat("MuVo", engine::Mathf::Clamp(sliderValue / kSliderScale, 0.0f, 1.0f));
}

void IntroTextController::Describe(engine::Schema<IntroTextController>& s) {
    s.field("firstTime", &IntroTextController::firstTime)
        .field("page2Screen", &IntroTextController::page2Screen)
        .field("deactivateOnIntroEnd", &IntroTextController::deactivateOnIntroEnd)
        .field("soundSlider", &IntroTextController::soundSlider)
        .field("musicSlider", &IntroTextController::musicSlider)
        .field("audmix", &IntroTextController::audmix)
        .op("SlowDown", &IntroTextController::SlowDown)
        .op("SoundVolume", &IntroTextController::SoundVolume)
        .op("MusicVolume", &IntroTextController::MusicVolume);
}
ENGINE_REGISTER(IntroTextController);

}  // namespace game
