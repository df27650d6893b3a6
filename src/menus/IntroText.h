// The first run's typed intro: types its text out character by character, and the control
// characters in the scene's text drive it: "#" and "§" pause with dots, "&" records the intro
// as seen and starts the fade-in, "*" "+" "^" and "_" open and close colours, "@" shows the
// trigger objects, "~" asks yes or no, "½" pauses, "Ä" flashes an error and opens the next
// calibration window, whose close button calls DoneWithSetting.
#pragma once
#include <string>
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioSource;
class Text;
}  // namespace engine

namespace game {

class IntroText : public engine::Behaviour {
public:
    // Set in the scene.
    std::vector<engine::Ref<engine::GameObject>> calibrationWindows;  // one for each "Ä", in order
    std::vector<engine::Ref<engine::GameObject>> activateOnEnd, deactivateOnEnd, activateOnTextTrigger;

    // Found at start.
    engine::Ref<engine::Text> txt;
    engine::Ref<engine::AudioSource> aud;

    // Running state.
    std::string fullString;
    std::string tempString;
    bool doneWithDots = false;
    bool readyToContinue = false;
    bool waitingForInput = false;
    int dotsAmount = 3;
    int calibrated = 0;
    std::string colorString;
    std::vector<int> colorsPositions, colorsClosePositions;
    bool over = false;  // the typing has ended

    void Start() override;
    void Update() override;

    void DoneWithSetting();
    void Over();

    static void Describe(engine::Schema<IntroText>& s);

private:
    // Where the typing stands: between characters, in a dots pause, or waiting on the player.
    enum class Phase { Typing, Waiting, Dots, Answer, ErrorFlash, Calibrating, Done };
    void TypeNext();
    void FinishStep(bool setsOwnText, float wait, bool sound);
    void StartDots(int cycles);
    void Show(const std::string& text);

    Phase phase_ = Phase::Typing;
    size_t i_ = 0;
    float wait_ = 0;
    // The step that a pause interrupted, finished when the pause ends.
    float pendingWait_ = 0;
    bool pendingSound_ = true;
    int dotsStep_ = 0;
};

}  // namespace game
