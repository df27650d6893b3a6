// The frame-rate text.
#include "menus/FpsCounter.h"
#include <cmath>
#include "engine/core/Time.h"
#include "engine/scene/Schema.h"
#include "engine/ui/Text.h"

namespace game {

namespace {
constexpr int kNice = 69;
// Unscaled time keeps slow motion out of the rate; a zero delta gives 0 instead of a division by
// zero.
float Rate() {
    const float dt = engine::Time::unscaledDeltaTime;
    return dt > 0 ? 1.0f / dt : 0;
}
}  // namespace

void FpsCounter::Start() { last = Rate(); }

void FpsCounter::Update() {
    float f = std::floor(Rate());
    const float jitter = std::fabs(last - f);
    // Both are whole after the first update, so the exact compare works: from 60, a 61 still shows
    // 60, while 62 replaces it.
    if (jitter == 1) f = last;
    else last = f;
    if (!target) return;
    const int shown = static_cast<int>(std::floor(f));
    target->text = "FPS: " + std::to_string(shown) + (shown == kNice ? " (nice)" : "");
}

void FpsCounter::Describe(engine::Schema<FpsCounter>& s) { s.field("target", &FpsCounter::target); }

ENGINE_REGISTER(FpsCounter);

}  // namespace game
