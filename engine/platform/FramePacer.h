// Holds the game's frame loop to the frame-rate cap the options ask for
// (Screen::targetFrameRate) whenever vertical sync is not already holding it. The game
// executable's headless and windowed loops ask it each frame how long to wait.
#pragma once
#include <chrono>

namespace engine {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // Seconds from one frame's start to the next: one over the cap, or over fallbackFps
    // while no cap is set (0 for none); 0 while vertical sync paces the frames.
    static double PeriodSeconds(bool vsyncPaces, int fallbackFps);

    // The time the next frame may start, asked once a frame is done at now. A frame that ran
    // a little late is made up by the next wait; a loop more than a frame behind starts
    // afresh instead of running a burst of frames to catch up.
    Clock::time_point Next(Clock::time_point now, double periodSeconds);

private:
    Clock::time_point next_{};
    bool running_ = false;
};

}  // namespace engine
