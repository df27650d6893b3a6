// The desktop input feed: turns SDL events into device state. Keyboard and mouse are
// present while a window is; game controllers come and go as they are plugged in and out
// (through SDL's game-controller mapping, so every supported pad reads the same); touches
// arrive as finger events on touch screens.
#pragma once

union SDL_Event;

namespace engine {

class InputSystem;

class SdlInput {
public:
    // Connects keyboard and mouse, and every controller already plugged in.
    static void Start(InputSystem& input);
    // windowWidth and windowHeight (in the units of the event's coordinates) turn SDL's
    // top-left positions into bottom-left ones; pixelScale turns them into pixels.
    static void Handle(InputSystem& input, const SDL_Event& e, int windowWidth, int windowHeight, float pixelScale);
    // Closes every controller SDL opened for us.
    static void Stop(InputSystem* input);
};

}  // namespace engine
