/*
 * Turns a JSON list of timed steps into a flat list of events ordered by frame, then replays the
 * events of one frame into the input devices. Load reads a file and hands its text to Parse, which
 * runs the steps through the helpers below and logs what they throw. Only a script whose steps all
 * pass replaces the stored events, so a failed load keeps the earlier script. Apply has to be
 * called with each frame number in turn, since a number left out leaves that frame's events
 * unapplied.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include "engine/core/Log.h"
#include "engine/data/JsonLimits.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace {

using json = nlohmann::json;

// Frame numbers and their sums stay within an int.
constexpr long long kLastFrame = std::numeric_limits<int>::max();

// Thrown by the parsing helpers with a message about one step. Parse catches it and adds the
// source name and the step number, which the helpers don't know.
struct ParseError {
    std::string what;
};

const std::pair<const char*, GamepadButton> kPadNames[] = {
    {"south", GamepadButton::South}, {"east", GamepadButton::East}, {"west", GamepadButton::West},
    {"north", GamepadButton::North}, {"dpadUp", GamepadButton::DpadUp}, {"dpadDown", GamepadButton::DpadDown},
    {"dpadLeft", GamepadButton::DpadLeft}, {"dpadRight", GamepadButton::DpadRight},
    {"leftStick", GamepadButton::LeftStick}, {"rightStick", GamepadButton::RightStick},
    {"leftShoulder", GamepadButton::LeftShoulder}, {"rightShoulder", GamepadButton::RightShoulder},
    {"start", GamepadButton::Start}, {"select", GamepadButton::Select},
};

const std::pair<const char*, MouseButton> kMouseNames[] = {
    {"left", MouseButton::Left}, {"right", MouseButton::Right}, {"middle", MouseButton::Middle},
    {"back", MouseButton::Back}, {"forward", MouseButton::Forward},
};

// A control name to its device and number.
void ParseControl(const std::string& name, ScriptedInput::Event& e) {
    // The split is at the first slash; without one the whole name is a key, so "Space" and
    // "keyboard/Space" give the same event.
    auto slash = name.find('/');
    std::string device = slash == std::string::npos ? "keyboard" : name.substr(0, slash);
    std::string control = slash == std::string::npos ? name : name.substr(slash + 1);
    if (device == "keyboard") {
        auto k = KeyCodeFromName(control);
        // Codes from Mouse0 upward are not accepted as keys, so what Apply passes to SetKey lies
        // below Mouse0; mouse buttons are named through the "mouse/" device instead.
        if (!k || static_cast<int>(*k) >= static_cast<int>(KeyCode::Mouse0))
            throw ParseError{"unknown key \"" + control + "\""};
        e.device = ScriptedInput::Device::Keyboard;
        e.control = static_cast<int>(*k);
        return;
    }
    if (device == "mouse") {
        for (auto& [n, b] : kMouseNames)
            if (control == n) {
                e.device = ScriptedInput::Device::Mouse;
                e.control = static_cast<int>(b);
                return;
            }
        throw ParseError{"unknown mouse button \"" + control + "\""};
    }
    if (device == "gamepad") {
        for (auto& [n, b] : kPadNames)
            if (control == n) {
                e.device = ScriptedInput::Device::Gamepad;
                e.control = static_cast<int>(b);
                return;
            }
        throw ParseError{"unknown gamepad button \"" + control + "\""};
    }
    throw ParseError{"unknown device \"" + device + "\" in \"" + name + "\""};
}

Vector2 ParseVector2(const json& v, const char* what) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        throw ParseError{std::string(what) + " must be [x, y]"};
    return {v[0].get<float>(), v[1].get<float>()};
}

ScriptedInput::Device ParseDevice(const json& v) {
    std::string d = v.is_string() ? v.get<std::string>() : "";
    if (d == "keyboard") return ScriptedInput::Device::Keyboard;
    if (d == "mouse") return ScriptedInput::Device::Mouse;
    if (d == "gamepad") return ScriptedInput::Device::Gamepad;
    if (d == "touchscreen") return ScriptedInput::Device::Touchscreen;
    throw ParseError{"unknown device " + JsonQuote(v)};
}

// The result becomes Event::control, where Apply reads 0 as the left stick or trigger and anything
// else as the right.
int ParseSide(const json& v, const char* what) {
    std::string s = v.is_string() ? v.get<std::string>() : "";
    if (s == "left") return 0;
    if (s == "right") return 1;
    throw ParseError{std::string(what) + " must be \"left\" or \"right\""};
}

// Appends the events of one step to out: a timed press or hold gives two, a mouse step up to
// three. Some may already be in out when a later check throws, so the caller must drop the list on
// failure, as Parse does with its local one.
void ParseStep(const json& step, std::vector<ScriptedInput::Event>& out) {
    using A = ScriptedInput::Action;
    using D = ScriptedInput::Device;
    if (!step.is_object()) throw ParseError{"a step must be an object"};
    if (!step.contains("frame") || !step["frame"].is_number_integer()) throw ParseError{"\"frame\" must be a whole number"};
    long long frameNumber = step["frame"].get<long long>();
    if (frameNumber < 0) throw ParseError{"\"frame\" must not be negative"};
    // Compared as long long before the cast, so a huge number is refused rather than wrapped into
    // a valid-looking int.
    if (frameNumber > kLastFrame) throw ParseError{"\"frame\" is past the last frame a script can name"};
    int frame = static_cast<int>(frameNumber);
    frame = std::max(frame, 1);  // frame 0 means before anything ran: the first frame
    // The branches fill in this one event and append copies of it. Fields left set by one branch
    // can't leak into another's result, because a step of more than one kind is refused at the
    // end.
    ScriptedInput::Event e;
    e.frame = frame;
    int kinds = 0;

    if (step.contains("press") || step.contains("hold") || step.contains("release")) {
        ++kinds;
        const char* key = step.contains("press") ? "press" : step.contains("hold") ? "hold" : "release";
        if (!step[key].is_string()) throw ParseError{std::string("\"") + key + "\" must name a control"};
        ParseControl(step[key].get<std::string>(), e);
        std::string k = key;
        if (k == "release") {
            e.action = A::Up;
            out.push_back(e);
        } else {
            e.action = A::Down;
            out.push_back(e);
            // Stays 0 for a hold without a length, and then no release is queued: the control
            // stays down until another step releases it. A press lasts one frame unless "frames"
            // says otherwise.
            int frames = 0;
            if (k == "press") frames = 1;
            if (step.contains("frames")) {
                if (!step["frames"].is_number_integer() || step["frames"].get<long long>() < 1)
                    throw ParseError{"\"frames\" must be a whole number of at least 1"};
                // Written as a subtraction so the check itself can't overflow; it keeps the sum
                // frame + frames below within an int.
                if (step["frames"].get<long long>() > kLastFrame - frame)
                    throw ParseError{"\"frames\" holds past the last frame a script can name"};
                frames = step["frames"].get<int>();
            }
            if (frames > 0) {
                ScriptedInput::Event up = e;
                up.action = A::Up;
                // Held at frame 3 for 5 frames, a control goes down at 3 and up at 8, so it is
                // down in frames 3 to 7.
                up.frame = frame + frames;
                out.push_back(up);
            }
        }
    }
    if (step.contains("mouse")) {
        ++kinds;
        const json& m = step["mouse"];
        if (!m.is_object()) throw ParseError{"\"mouse\" must be an object"};
        e.device = D::Mouse;
        // One mouse step may carry all three parts; they are applied in the order position, delta,
        // scroll, whatever their order in the JSON.
        bool any = false;
        if (m.contains("position")) { e.action = A::MousePosition; e.value = ParseVector2(m["position"], "mouse position"); out.push_back(e); any = true; }
        if (m.contains("delta")) { e.action = A::MouseDelta; e.value = ParseVector2(m["delta"], "mouse delta"); out.push_back(e); any = true; }
        if (m.contains("scroll")) { e.action = A::MouseScroll; e.value = ParseVector2(m["scroll"], "mouse scroll"); out.push_back(e); any = true; }
        if (!any) throw ParseError{"\"mouse\" needs \"position\", \"delta\" or \"scroll\""};
    }
    if (step.contains("stick")) {
        ++kinds;
        e.device = D::Gamepad;
        e.action = A::Stick;
        e.control = ParseSide(step["stick"], "\"stick\"");
        if (!step.contains("value")) throw ParseError{"\"stick\" needs a \"value\""};
        e.value = ParseVector2(step["value"], "stick value");
        out.push_back(e);
    }
    if (step.contains("trigger")) {
        ++kinds;
        e.device = D::Gamepad;
        e.action = A::Trigger;
        e.control = ParseSide(step["trigger"], "\"trigger\"");
        if (!step.contains("value") || !step["value"].is_number()) throw ParseError{"\"trigger\" needs a number \"value\""};
        e.value = {step["value"].get<float>(), 0};
        out.push_back(e);
    }
    if (step.contains("touch")) {
        ++kinds;
        e.device = D::Touchscreen;
        std::string phase = step["touch"].is_string() ? step["touch"].get<std::string>() : "";
        if (phase == "down") e.action = A::TouchDown;
        else if (phase == "move") e.action = A::TouchMove;
        else if (phase == "up") e.action = A::TouchUp;
        else throw ParseError{"\"touch\" must be \"down\", \"move\" or \"up\""};
        e.control = 0;
        if (step.contains("id")) {
            if (!step["id"].is_number_integer()) throw ParseError{"touch \"id\" must be a whole number"};
            e.control = step["id"].get<int>();
        }
        // Only an up may leave the position out. It then carries NAN, which JSON has no number
        // for, so Apply can tell it from a real position and lift the touch without one.
        if (step.contains("position")) e.value = ParseVector2(step["position"], "touch position");
        else if (e.action != A::TouchUp) throw ParseError{"touch " + phase + " needs a \"position\""};
        else e.value = {NAN, NAN};
        out.push_back(e);
    }
    if (step.contains("connect") || step.contains("disconnect")) {
        ++kinds;
        bool connect = step.contains("connect");
        e.action = connect ? A::Connect : A::Disconnect;
        e.device = ParseDevice(step[connect ? "connect" : "disconnect"]);
        out.push_back(e);
    }
    // Unknown member names are not errors by themselves; a step with a misspelt kind ends up here
    // because nothing was counted.
    if (kinds == 0) throw ParseError{"the step does nothing (no press, hold, release, mouse, stick, trigger, touch or connect)"};
    if (kinds > 1) throw ParseError{"one step does one thing; split it"};
}

}  // namespace

bool ScriptedInput::Parse(const std::string& text, const std::string& sourceName) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& ex) {  // a syntax error, or a number too large to hold
        Log::Error("input script " + sourceName + ": not valid JSON: " + ex.what());
        return false;
    }
    if (std::string deep = JsonDepthProblem(doc); !deep.empty()) {
        Log::Error("input script " + sourceName + ": " + deep);
        return false;
    }
    const json* steps = nullptr;
    if (doc.is_object() && doc.contains("steps")) steps = &doc["steps"];
    if (!steps || !steps->is_array()) {
        Log::Error("input script " + sourceName + ": needs a \"steps\" list");
        return false;
    }
    std::vector<Event> events;
    for (size_t i = 0; i < steps->size(); ++i) {
        try {
            ParseStep((*steps)[i], events);
        } catch (const ParseError& err) {
            Log::Error("input script " + sourceName + ": step " + std::to_string(i + 1) + ": " + err.what);
            return false;
        } catch (const json::exception& ex) {
            Log::Error("input script " + sourceName + ": step " + std::to_string(i + 1) + ": " + ex.what());
            return false;
        }
    }
    // Steps may be listed in any order and a release is appended right after its press, so Apply's
    // binary search needs this sort. Stability matters: a press at frame 2 followed by one of the
    // same key at frame 3 gives down 2, up 3, down 3, up 4, and swapping the two events of frame 3
    // would leave the key up.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    events_ = std::move(events);
    // Releases count too: a script whose only step holds a key at frame 3 for 5 frames ends at 8.
    lastFrame_ = events_.empty() ? 0 : events_.back().frame;
    return true;
}

// The path doubles as the source name in Parse's messages. An empty file gets as far as the parser
// and is reported there as invalid JSON.
bool ScriptedInput::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("input script " + path + ": cannot be read");
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), path);
}

// Keeps no position between calls: the frame's events are found by binary search, so a frame can
// be replayed or frames asked for in any order. A frame without events does nothing.
void ScriptedInput::Apply(InputSystem& input, int frame) const {
    auto first = std::lower_bound(events_.begin(), events_.end(), frame,
                                  [](const Event& e, int f) { return e.frame < f; });
    for (auto it = first; it != events_.end() && it->frame == frame; ++it) {
        const Event& e = *it;
        switch (e.device) {
            case Device::Keyboard: {
                Keyboard& k = input.ConnectKeyboard();
                if (e.action == Action::Down || e.action == Action::Up)
                    k.SetKey(static_cast<KeyCode>(e.control), e.action == Action::Down);
                else if (e.action == Action::Disconnect) input.DisconnectKeyboard();
                break;
            }
            case Device::Mouse: {
                if (e.action == Action::Disconnect) { input.DisconnectMouse(); break; }
                Mouse& m = input.ConnectMouse();
                if (e.action == Action::Down || e.action == Action::Up)
                    m.SetButton(static_cast<MouseButton>(e.control), e.action == Action::Down);
                else if (e.action == Action::MousePosition) m.SetPosition(e.value);
                else if (e.action == Action::MouseDelta) m.AddMotion(e.value);
                else if (e.action == Action::MouseScroll) m.AddScroll(e.value);
                break;
            }
            case Device::Gamepad: {
                if (e.action == Action::Disconnect) {
                    if (Gamepad* g = input.currentGamepad()) input.DisconnectGamepad(g);
                    break;
                }
                // Gamepad events go to whichever pad is current; a new one is connected only when
                // there is none. So a connect step adds no second pad beside a current one.
                Gamepad& g = input.currentGamepad() ? *input.currentGamepad() : input.ConnectGamepad();
                if (e.action == Action::Connect) break;
                // Stick and trigger amounts are passed on as the script gave them; the dead zone
                // for real sticks is in SdlInput.cpp, not here.
                if (e.action == Action::Down || e.action == Action::Up)
                    g.SetButton(static_cast<GamepadButton>(e.control), e.action == Action::Down);
                else if (e.action == Action::Stick) (e.control == 0 ? g.SetLeftStick(e.value) : g.SetRightStick(e.value));
                else if (e.action == Action::Trigger) (e.control == 0 ? g.SetLeftTrigger(e.value.x) : g.SetRightTrigger(e.value.x));
                break;
            }
            case Device::Touchscreen: {
                if (e.action == Action::Disconnect) { input.DisconnectTouchscreen(); break; }
                Touchscreen& t = input.ConnectTouchscreen();
                if (e.action == Action::TouchDown) t.TouchDown(e.control, e.value);
                else if (e.action == Action::TouchMove) t.TouchMove(e.control, e.value);
                else if (e.action == Action::TouchUp) {
                    if (std::isnan(e.value.x)) t.TouchUp(e.control);
                    else t.TouchUp(e.control, e.value);
                }
                break;
            }
        }
    }
}

}  // namespace engine
