#include "menus/IntroText.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/input/Devices.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Schema.h"
#include "engine/ui/Text.h"
#include "menus/IntroTextController.h"
#include "player/input/KeyCode.h"
#include "player/input/NewInput.h"
#include "progress/GameProgressSaver.h"

namespace game {

namespace {
constexpr float kCharWait = 0.001f;    // s before the 0.25 factor: in practice one frame per character
constexpr float kWaitFactor = 0.25f;
constexpr float kHalfPause = 0.75f;    // "½"
constexpr float kErrorFlash = 1.0f;    // "Ä": how long ERROR shows before the window opens
constexpr float kDotWait = 0.25f;      // each step of a dots cycle
const char* const kClose = "</color>";
const char* const kError = "<color=red>ERROR</color>";
const char* const kOk = "<color=lime>OK</color>";

// The control characters outside ASCII, as the scene's UTF-8 text holds them.
const std::string kSection = "\xC2\xA7", kHalf = "\xC2\xBD", kUmlaut = "\xC3\x84";

void SetAll(const std::vector<engine::Ref<engine::GameObject>>& objects, bool active) {
    for (const auto& o : objects)
        if (o) o->SetActive(active);
}

size_t Utf8Length(unsigned char lead) { return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1; }

// The yes and no of a question: the Y and N keys as the game's input layer reads them, and,
// since that layer gives those keys no gamepad control, the pad's Y and B buttons, so the
// question can always be answered.
bool AnswerYes() {
    const engine::Gamepad* pad = engine::Gamepad::current();
    return NewInput::GetKeyDown(key::Y) || (pad && pad->north().wasPressedThisFrame());
}
bool AnswerNo() {
    const engine::Gamepad* pad = engine::Gamepad::current();
    return NewInput::GetKeyDown(key::N) || (pad && pad->east().wasPressedThisFrame());
}
}  // namespace

void IntroText::Start() {
    txt = GetComponent<engine::Text>();
    aud = GetComponent<engine::AudioSource>();
    if (txt) fullString = txt->text;
    phase_ = Phase::Typing;
    i_ = 0;
}

void IntroText::Show(const std::string& text) {
    if (engine::Text* t = txt.get()) t->text = text;
}

void IntroText::Update() {
    // Real time: the intro types on while the game's clock is stopped.
    const float dt = engine::Time::unscaledDeltaTime;
    switch (phase_) {
        case Phase::Typing: TypeNext(); break;
        case Phase::Waiting:
            wait_ -= dt;
            if (wait_ <= 0) {
                ++i_;
                phase_ = Phase::Typing;
                TypeNext();
            }
            break;
        case Phase::Dots:
            wait_ -= dt;
            if (wait_ > 0) break;
            if (++dotsStep_ >= 4 * dotsAmount) {
                doneWithDots = true;
                FinishStep(true, pendingWait_, pendingSound_);
                break;
            }
            Show(tempString + std::string(static_cast<size_t>(dotsStep_ % 4), '.'));
            if (aud) aud->Play();
            wait_ = kDotWait;
            break;
        case Phase::Answer:
            if (!waitingForInput) {
                FinishStep(true, 0, true);
            } else if (AnswerYes()) {
                waitingForInput = false;
                FinishStep(true, 0, true);
            } else if (AnswerNo()) {
                // No: the end objects switch and the typing stops here.
                waitingForInput = false;
                Over();
                phase_ = Phase::Done;
            }
            break;
        case Phase::ErrorFlash:
            wait_ -= dt;
            if (wait_ > 0) break;
            if (static_cast<size_t>(calibrated) < calibrationWindows.size() && calibrationWindows[static_cast<size_t>(calibrated)])
                calibrationWindows[static_cast<size_t>(calibrated)]->SetActive(true);
            readyToContinue = false;
            engine::Screen::SetCursorLockState(engine::CursorLockMode::None);
            engine::Screen::SetCursorVisible(true);
            phase_ = Phase::Calibrating;
            [[fallthrough]];
        case Phase::Calibrating:
            // A text with more "Ä" than windows has nothing to close: it goes on by itself.
            if (!readyToContinue && static_cast<size_t>(calibrated) < calibrationWindows.size()) break;
            engine::Screen::SetCursorLockState(engine::CursorLockMode::Locked);
            engine::Screen::SetCursorVisible(false);
            tempString = kOk;
            fullString.insert(i_, tempString);
            i_ += tempString.size();
            FinishStep(false, pendingWait_, pendingSound_);
            break;
        case Phase::Done: break;
    }
}

// Handles the character at i_ as the control table says; pauses leave the step pending.
void IntroText::TypeNext() {
    if (i_ >= fullString.size()) {
        Over();
        phase_ = Phase::Done;
        return;
    }
    float wait = kCharWait;
    bool sound = true;
    const char c = fullString[i_];
    auto startsWith = [this](const std::string& s) { return fullString.compare(i_, s.size(), s) == 0; };
    auto toSpace = [this](size_t bytes) { fullString.replace(i_, bytes, " "); };
    auto openColor = [this, &toSpace](const char* tag) {
        colorString = tag;
        colorsPositions.push_back(static_cast<int>(i_));
        toSpace(1);
        fullString.insert(i_, colorString);
        i_ += colorString.size();
    };
    if (c == ' ') {
        wait = 0;
    } else if (c == '#' || startsWith(kSection)) {
        toSpace(c == '#' ? 1 : kSection.size());
        tempString = fullString.substr(0, i_);
        Show(tempString);
        pendingWait_ = wait;
        pendingSound_ = sound;
        StartDots(c == '#' ? 1 : 2);
        return;
    } else if (c == '&') {
        if (IntroTextController* controller = GetComponentInParent<IntroTextController>()) controller->introOver = true;
        GameProgressSaver::SetIntro(true);
        wait = 0;
        toSpace(1);
    } else if (c == '*') {
        openColor("<color=red>");
    } else if (c == '+') {
        openColor("<color=lime>");
    } else if (c == '^') {
        openColor("<color=grey>");
    } else if (c == '_') {
        colorsClosePositions.push_back(static_cast<int>(i_));
        toSpace(1);
        fullString.insert(i_, kClose);
        i_ += 8;
    } else if (c == '@') {
        wait = 0;
        toSpace(1);
        Show(fullString.substr(0, i_));
        SetAll(activateOnTextTrigger, true);
        FinishStep(true, wait, sound);
        return;
    } else if (c == '~') {
        toSpace(1);
        Show(fullString.substr(0, i_));
        waitingForInput = true;
        phase_ = Phase::Answer;
        return;
    } else if (startsWith(kHalf)) {
        toSpace(kHalf.size());
        sound = false;
        wait = kHalfPause;
    } else if (startsWith(kUmlaut)) {
        toSpace(kUmlaut.size());
        Show(fullString.substr(0, i_) + kError);
        pendingWait_ = wait;
        pendingSound_ = sound;
        wait_ = kErrorFlash;
        phase_ = Phase::ErrorFlash;
        return;
    } else {
        // A letter outside ASCII is typed whole, so the shown text never ends mid-letter.
        i_ += Utf8Length(static_cast<unsigned char>(c)) - 1;
    }
    FinishStep(false, wait, sound);
}

// The common tail of a step: the text up to i_, the sound, the open colour closed for
// display, then the step's wait before the next character.
void IntroText::FinishStep(bool setsOwnText, float wait, bool sound) {
    if (!setsOwnText) Show(fullString.substr(0, std::min(i_, fullString.size())));
    wait *= kWaitFactor;
    if (wait != 0 && sound && aud) aud->Play();
    if (colorsClosePositions.size() < colorsPositions.size() && txt) txt->text += kClose;
    wait_ = wait;
    phase_ = Phase::Waiting;
}

void IntroText::StartDots(int cycles) {
    dotsAmount = cycles;
    doneWithDots = false;
    dotsStep_ = 0;
    Show(tempString);
    if (aud) aud->Play();
    wait_ = kDotWait;
    phase_ = Phase::Dots;
}

void IntroText::DoneWithSetting() {
    if (static_cast<size_t>(calibrated) < calibrationWindows.size() && calibrationWindows[static_cast<size_t>(calibrated)])
        calibrationWindows[static_cast<size_t>(calibrated)]->SetActive(false);
    readyToContinue = true;
    ++calibrated;
}

void IntroText::Over() {
    over = true;
    SetAll(activateOnEnd, true);
    SetAll(deactivateOnEnd, false);
}

void IntroText::Describe(engine::Schema<IntroText>& s) {
    s.field("calibrationWindows", &IntroText::calibrationWindows)
        .field("activateOnEnd", &IntroText::activateOnEnd)
        .field("deactivateOnEnd", &IntroText::deactivateOnEnd)
        .field("activateOnTextTrigger", &IntroText::activateOnTextTrigger)
        .op("DoneWithSetting", &IntroText::DoneWithSetting)
        .op("Over", &IntroText::Over);
}
ENGINE_REGISTER(IntroText);

}  // namespace game
