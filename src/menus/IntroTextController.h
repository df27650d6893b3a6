// Holds the player still while the first run's intro types, keeps the sound down, and when the
// intro text reaches its end marker fades the picture and the sound in and lets the game go on.
// IntroText sets introOver; the pause manager's inIntro is held while it runs.
#pragma once
#include <memory>
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioMixer;
class Image;
class Rigidbody;
class Slider;
class Text;
}  // namespace engine

namespace game {

class OptionsManager;

class IntroTextController : public engine::Behaviour {
public:
    // Set in the scene.
    bool firstTime = false;
    engine::Ref<engine::GameObject> page2Screen;
    std::vector<engine::Ref<engine::GameObject>> deactivateOnIntroEnd;
    engine::Ref<engine::Slider> soundSlider, musicSlider;
    std::vector<std::shared_ptr<engine::AudioMixer>> audmix;  // the first is the one logged

    // Running state.
    engine::Ref<engine::Image> img;
    engine::Ref<engine::Text> page2Text;
    engine::Ref<engine::Rigidbody> rb;
    float fadeValue = 0;
    bool inMenu = false;
    bool introOver = false;
    float introOverWait = 1;
    bool fadeStarted = false;
    bool finished = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    void SlowDown() { inMenu = true; }
    // The calibration window's sliders (0 to 100): the first run starts silent, and these are
    // where the player brings the sound and the music back.
    void SoundVolume(float sliderValue);
    void MusicVolume(float sliderValue);

    static void Describe(engine::Schema<IntroTextController>& s);

private:
    void SetInIntro(bool on);
    void SetAllVolume(float db);
};

}  // namespace game
