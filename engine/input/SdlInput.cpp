/*
 * Feeds SDL events into the engine's input devices. Start connects the devices and opens the pads
 * already plugged in, Handle then takes one event at a time, and Stop closes the pads. The methods
 * are static, so the open pads and the fingers now down live in two function-local maps shared by
 * all callers. A pad's SDL instance id is both its key there and the id of the engine's gamepad,
 * which is how later events find it. Positions leave here in pixels, with the origin at the bottom
 * left.
 */
#include "engine/input/SdlInput.h"

#include <SDL.h>
#include <cmath>
#include <map>
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace {

// Real sticks rest a little off centre and rarely reach the rim: readings inside the inner
// radius are zero and the rest is stretched so the outer radius reads as full.
constexpr float kStickInnerDeadZone = 0.125f;
constexpr float kStickOuterDeadZone = 0.925f;
// SDL axes run from -32768 to 32767, so the lowest reading scales to just below -1; Handle clamps
// it.
constexpr float kAxisScale = 1.0f / 32767.0f;

// SDL reports one axis per event while the dead zone needs both, so the latest reading of each is
// kept here, with y already turned to point up. The controller handle is opened in OpenController
// and closed in CloseController.
struct PadState {
    SDL_GameController* controller = nullptr;
    float lx = 0, ly = 0, rx = 0, ry = 0;
    Vector2 left, right;  // as last fed, after the dead zone
};

// Feeds a stick only when what the game would read changes: a resting stick wanders inside
// its dead zone all the time, and feeding that would make an idle pad the current one.
void FeedStick(Gamepad& g, Vector2& fed, Vector2 now, void (Gamepad::*set)(Vector2)) {
    if (now == fed) return;
    fed = now;
    (g.*set)(now);
}

// Keyed by instance id, which stays with a pad while it is plugged in, unlike SDL's device index,
// which can shift as pads come and go.
std::map<SDL_JoystickID, PadState>& Pads() {
    static std::map<SDL_JoystickID, PadState> pads;
    return pads;
}

// Finger ids are large and arbitrary; touches get small ids in the order fingers land.
std::map<SDL_FingerID, int>& Fingers() {
    static std::map<SDL_FingerID, int> fingers;
    return fingers;
}

// The dead zone works on the length of the push, not on each axis, so the direction is kept. A
// reading of (0.525, 0) has length 0.525 and scales to (0.525 - 0.125) / 0.8 = 0.5, giving (0.5,
// 0).
Vector2 ShapeStick(float x, float y) {
    float m = std::sqrt(x * x + y * y);
    // Also catches a length of 0, which the division below could not take.
    if (m < kStickInnerDeadZone) return Vector2::zero();
    float scaled = Mathf::Clamp01((m - kStickInnerDeadZone) / (kStickOuterDeadZone - kStickInnerDeadZone));
    return Vector2(x / m * scaled, y / m * scaled);
}

// Goes by the symbol the keyboard layout gives, not by the key's place on the board. Keys without
// a match come back as None, which Handle drops.
KeyCode MapKey(const SDL_Keysym& k) {
    SDL_Keycode c = k.sym;
    // Printable keys share their ASCII numbers, letters in lower case.
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return static_cast<KeyCode>(c);
    switch (c) {
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_CLEAR: return KeyCode::Clear;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_PAUSE: return KeyCode::Pause;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_QUOTE: return KeyCode::Quote;
        case SDLK_COMMA: return KeyCode::Comma;
        case SDLK_MINUS: return KeyCode::Minus;
        case SDLK_PERIOD: return KeyCode::Period;
        case SDLK_SLASH: return KeyCode::Slash;
        case SDLK_SEMICOLON: return KeyCode::Semicolon;
        case SDLK_EQUALS: return KeyCode::Equals;
        case SDLK_LEFTBRACKET: return KeyCode::LeftBracket;
        case SDLK_BACKSLASH: return KeyCode::Backslash;
        case SDLK_RIGHTBRACKET: return KeyCode::RightBracket;
        case SDLK_BACKQUOTE: return KeyCode::BackQuote;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_KP_0: return KeyCode::Keypad0;
        case SDLK_KP_1: return KeyCode::Keypad1;
        case SDLK_KP_2: return KeyCode::Keypad2;
        case SDLK_KP_3: return KeyCode::Keypad3;
        case SDLK_KP_4: return KeyCode::Keypad4;
        case SDLK_KP_5: return KeyCode::Keypad5;
        case SDLK_KP_6: return KeyCode::Keypad6;
        case SDLK_KP_7: return KeyCode::Keypad7;
        case SDLK_KP_8: return KeyCode::Keypad8;
        case SDLK_KP_9: return KeyCode::Keypad9;
        case SDLK_KP_PERIOD: return KeyCode::KeypadPeriod;
        case SDLK_KP_DIVIDE: return KeyCode::KeypadDivide;
        case SDLK_KP_MULTIPLY: return KeyCode::KeypadMultiply;
        case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
        case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
        case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
        case SDLK_KP_EQUALS: return KeyCode::KeypadEquals;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_INSERT: return KeyCode::Insert;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_NUMLOCKCLEAR: return KeyCode::Numlock;
        case SDLK_CAPSLOCK: return KeyCode::CapsLock;
        case SDLK_SCROLLLOCK: return KeyCode::ScrollLock;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RALT: return KeyCode::RightAlt;
        case SDLK_LALT: return KeyCode::LeftAlt;
        default: break;
    }
    // SDL numbers F1 to F12 in one run and F13 onward in another, so each run has its own offset:
    // F5 is 4 past SDLK_F1 and becomes KeyCode::F1 + 4. This needs KeyCode to keep both runs
    // consecutive.
    if (c >= SDLK_F1 && c <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (c - SDLK_F1));
    if (c >= SDLK_F13 && c <= SDLK_F15) return static_cast<KeyCode>(static_cast<int>(KeyCode::F13) + (c - SDLK_F13));
    return KeyCode::None;
}

// SDL names the face buttons by letter, the engine by position: A is the lower one, South. For a
// button without a match it returns false and leaves out untouched, so the result has to be tested
// before out is read.
bool MapButton(Uint8 b, GamepadButton& out) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: out = GamepadButton::South; return true;
        case SDL_CONTROLLER_BUTTON_B: out = GamepadButton::East; return true;
        case SDL_CONTROLLER_BUTTON_X: out = GamepadButton::West; return true;
        case SDL_CONTROLLER_BUTTON_Y: out = GamepadButton::North; return true;
        case SDL_CONTROLLER_BUTTON_BACK: out = GamepadButton::Select; return true;
        case SDL_CONTROLLER_BUTTON_START: out = GamepadButton::Start; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: out = GamepadButton::LeftStick; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: out = GamepadButton::RightStick; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = GamepadButton::LeftShoulder; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = GamepadButton::RightShoulder; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: out = GamepadButton::DpadUp; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = GamepadButton::DpadDown; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = GamepadButton::DpadLeft; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = GamepadButton::DpadRight; return true;
        default: return false;
    }
}

// deviceIndex is a place in SDL's current joystick list and serves only to open the pad; the
// instance id read from the open pad is what its later events carry. Joysticks without a
// controller mapping are skipped.
void OpenController(InputSystem& input, int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (!gc) {
        Log::Warning(std::string("a game controller could not be opened: ") + SDL_GetError());
        return;
    }
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    auto& pads = Pads();
    // Opening a pad a second time gives SDL's same handle with one more reference, so the close
    // here drops just that reference and the pad stays open.
    if (pads.count(id)) {
        SDL_GameControllerClose(gc);  // already open: SDL also reports pads present at start
        return;
    }
    pads[id].controller = gc;
    const char* name = SDL_GameControllerName(gc);
    input.ConnectGamepad(static_cast<int>(id), name ? name : "Gamepad");
}

// Takes an instance id, as the removed event carries, not a device index, and ignores one it
// doesn't hold. Without an input system only the SDL side is closed.
void CloseController(InputSystem* input, SDL_JoystickID id) {
    auto& pads = Pads();
    auto it = pads.find(id);
    if (it == pads.end()) return;
    SDL_GameControllerClose(it->second.controller);
    pads.erase(it);
    if (input)
        if (Gamepad* g = input->FindGamepad(static_cast<int>(id))) input->DisconnectGamepad(g);
}

}  // namespace

void SdlInput::Start(InputSystem& input) {
    // Failure is logged and Start goes on, so keyboard and mouse are connected with or without
    // pads.
    if (!(SDL_WasInit(SDL_INIT_GAMECONTROLLER) & SDL_INIT_GAMECONTROLLER) &&
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Warning(std::string("game controllers are unavailable: ") + SDL_GetError());
    input.ConnectKeyboard();
    input.ConnectMouse();
    for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(input, i);
    if (SDL_GetNumTouchDevices() > 0) input.ConnectTouchscreen();
}

void SdlInput::Stop(InputSystem* input) {
    // CloseController erases from the map, which would break a loop running over it, so the ids
    // are copied out first.
    std::vector<SDL_JoystickID> ids;
    for (auto& [id, pad] : Pads()) ids.push_back(id);
    for (SDL_JoystickID id : ids) CloseController(input, id);
    Fingers().clear();
}

void SdlInput::Handle(InputSystem& input, const SDL_Event& e, int windowWidth, int windowHeight, float pixelScale) {
    // SDL counts y down from the top. In a window 720 high, y 200 at scale 2 becomes (720 - 200) *
    // 2 = 1040 pixels from the bottom.
    auto flipY = [&](float y) { return (static_cast<float>(windowHeight) - y) * pixelScale; };
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            KeyCode k = MapKey(e.key.keysym);
            if (k != KeyCode::None) input.ConnectKeyboard().SetKey(k, e.type == SDL_KEYDOWN);
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches are reported as touches
            Mouse& m = input.ConnectMouse();
            // A distance has no origin to flip about, so y only changes sign: 10 units up is yrel
            // -10 and becomes +10 at scale 1.
            m.AddMotion({e.motion.xrel * pixelScale, -e.motion.yrel * pixelScale});
            m.SetPosition({e.motion.x * pixelScale, flipY(static_cast<float>(e.motion.y))});
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            MouseButton b;
            switch (e.button.button) {
                case SDL_BUTTON_LEFT: b = MouseButton::Left; break;
                case SDL_BUTTON_RIGHT: b = MouseButton::Right; break;
                case SDL_BUTTON_MIDDLE: b = MouseButton::Middle; break;
                case SDL_BUTTON_X1: b = MouseButton::Back; break;
                case SDL_BUTTON_X2: b = MouseButton::Forward; break;
                default: return;
            }
            input.ConnectMouse().SetButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // With flipped scrolling SDL reports the opposite sign; multiplying by -1 turns it
            // back, so the wheel reads the same under either setting.
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input.ConnectMouse().AddScroll({static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip});
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: OpenController(input, e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: CloseController(&input, e.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            GamepadButton b;
            Gamepad* g = input.FindGamepad(e.cbutton.which);
            if (g && MapButton(e.cbutton.button, b)) g->SetButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            Gamepad* g = input.FindGamepad(e.caxis.which);
            auto it = Pads().find(e.caxis.which);
            if (!g || it == Pads().end()) break;
            PadState& s = it->second;
            float v = Mathf::Clamp(e.caxis.value * kAxisScale, -1.0f, 1.0f);
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: s.lx = v; break;
                case SDL_CONTROLLER_AXIS_LEFTY: s.ly = -v; break;
                case SDL_CONTROLLER_AXIS_RIGHTX: s.rx = v; break;
                case SDL_CONTROLLER_AXIS_RIGHTY: s.ry = -v; break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT: g->SetLeftTrigger(Mathf::Clamp01(v)); break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: g->SetRightTrigger(Mathf::Clamp01(v)); break;
                default: break;
            }
            // Run after every axis event, even a trigger's; FeedStick drops the calls where
            // nothing changed.
            FeedStick(*g, s.left, ShapeStick(s.lx, s.ly), &Gamepad::SetLeftStick);
            FeedStick(*g, s.right, ShapeStick(s.rx, s.ry), &Gamepad::SetRightStick);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Touchscreen& t = input.ConnectTouchscreen();
            // Finger coordinates run from 0 to 1 across the window, unlike the mouse's. A y of
            // 0.25 in a window 800 high gives 0.75 * 800 = 600 at scale 1.
            Vector2 p(e.tfinger.x * windowWidth * pixelScale, (1.0f - e.tfinger.y) * windowHeight * pixelScale);
            auto& fingers = Fingers();
            if (e.type == SDL_FINGERDOWN) {
                // With ids 0, 1 and 2 down and 1 then lifted, the next finger gets 1.
                int id = 0;
                while (true) {  // the smallest id no finger holds
                    bool taken = false;
                    for (auto& [f, i] : fingers) taken |= i == id;
                    if (!taken) break;
                    ++id;
                }
                fingers[e.tfinger.fingerId] = id;
                t.TouchDown(id, p);
                break;
            }
            // A move or up whose down was not recorded, such as a finger still held when Stop
            // cleared the map, has no id and is dropped.
            auto it = fingers.find(e.tfinger.fingerId);
            if (it == fingers.end()) break;
            if (e.type == SDL_FINGERMOTION) t.TouchMove(it->second, p);
            else {
                t.TouchUp(it->second, p);
                fingers.erase(it);
            }
            break;
        }
        case SDL_WINDOWEVENT:
            // Only keyboard and mouse are released; pads and touches keep their state. The two are
            // looked up rather than connected, so losing focus adds no device.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Keys let go while another window has focus never report their release.
                if (Keyboard* k = input.keyboard()) k->ReleaseAll();
                if (Mouse* m = input.mouse()) m->ReleaseAll();
            }
            break;
        default: break;
    }
}

}  // namespace engine
