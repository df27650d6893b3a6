/*
 * Works out the frame period and when each next frame may start.
 */
#include "engine/platform/FramePacer.h"

#include "engine/platform/Screen.h"

namespace engine {

double FramePacer::PeriodSeconds(bool vsyncPaces, int fallbackFps) {
    if (vsyncPaces) return 0;
    int fps = Screen::targetFrameRate() > 0 ? Screen::targetFrameRate() : fallbackFps;
    return fps > 0 ? 1.0 / fps : 0;
}

FramePacer::Clock::time_point FramePacer::Next(Clock::time_point now, double periodSeconds) {
    if (periodSeconds <= 0) {
        running_ = false;
        return now;
    }
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(periodSeconds));
    // Counting from the last target, not from now, absorbs small delays. With a 10 ms period and a
    // target of 100, finishing at 103 gives 110; finishing at 125 starts afresh at 125.
    next_ += period;
    if (!running_ || next_ < now - period) next_ = now;
    running_ = true;
    return next_;
}

}  // namespace engine
