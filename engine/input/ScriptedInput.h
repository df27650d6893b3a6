// The scripted input feed: a JSON file of timed steps that drives the devices frame by
// frame, for tests, demos and `game --input FILE`.
//
//   { "steps": [
//       { "frame": 1, "connect": "gamepad" },
//       { "frame": 2, "press": "Space" },                    key tapped for one frame
//       { "frame": 3, "hold": "gamepad/south", "frames": 5 }, down for 5 frames
//       { "frame": 4, "hold": "mouse/left" },                 down until released
//       { "frame": 9, "release": "mouse/left" },
//       { "frame": 5, "mouse": { "position": [640, 360], "delta": [12, -3], "scroll": [0, 1] } },
//       { "frame": 6, "stick": "left", "value": [0, 1] },     stays until set again
//       { "frame": 6, "trigger": "right", "value": 0.8 },
//       { "frame": 7, "touch": "down", "id": 0, "position": [100, 200] },
//       { "frame": 8, "touch": "move", "id": 0, "position": [140, 200] },
//       { "frame": 9, "touch": "up", "id": 0 },
//       { "frame": 10, "disconnect": "gamepad" } ] }
//
// Controls are key names ("Space", "LeftShift", "keyboard/W"), "mouse/<left|right|middle|
// back|forward>" or "gamepad/<south|east|west|north|dpadUp|dpadDown|dpadLeft|dpadRight|
// leftStick|rightStick|leftShoulder|rightShoulder|start|select>". A device a step uses is
// connected when it is missing. Frame 1 is the first frame after the script is attached.
// Mouse deltas are in pixels with y up, as the window reports them: [0, -100] looks down.
#pragma once
#include <string>
#include <vector>
#include "engine/core/Vector.h"

namespace engine {

class InputSystem;

class ScriptedInput {
public:
    enum class Action { Down, Up, MousePosition, MouseDelta, MouseScroll, Stick, Trigger,
                        TouchDown, TouchMove, TouchUp, Connect, Disconnect };
    enum class Device { Keyboard, Mouse, Gamepad, Touchscreen };

    struct Event {
        int frame = 1;
        Action action = Action::Down;
        Device device = Device::Keyboard;
        int control = 0;  // key code, mouse button, gamepad button, stick or trigger side, touch id
        Vector2 value;    // positions, deltas, stick values; x holds trigger amounts
    };

    // Parses a script; false with a logged error naming the source and the step.
    bool Parse(const std::string& json, const std::string& sourceName);
    bool Load(const std::string& path);

    // Applies the events of one frame.
    void Apply(InputSystem& input, int frame) const;
    // The last frame that has an event; 0 for an empty script.
    int lastFrame() const { return lastFrame_; }
    const std::vector<Event>& events() const { return events_; }

private:
    std::vector<Event> events_;  // sorted by frame, file order kept within a frame
    int lastFrame_ = 0;
};

}  // namespace engine
