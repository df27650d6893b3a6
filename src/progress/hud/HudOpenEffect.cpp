// The unfolding of a panel: width first, then height.
#include "progress/hud/HudOpenEffect.h"
#include <cmath>
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/scene/Schema.h"
#include "engine/ui/RectTransform.h"

namespace game {

namespace {
constexpr float kFolded = 0.05f;     // scale a panel starts from
constexpr float kGrowthRate = 30;    // per second, times (the gap + 0.1)
constexpr float kGrowthFloor = 0.1f;
}  // namespace

void HudOpenEffect::Awake() { Force(); }

void HudOpenEffect::Force() {
    // The scale is read a single time, before OnEnable folds the panel. Reading it again on a
    // later enable could record the folded 0.05 as the full size.
    if (gotValues) return;
    if (!tran) tran = GetComponent<engine::RectTransform>();
    const engine::Vector3 s = transform()->localScale();
    originalWidth = s.x;
    originalHeight = s.y;
    gotValues = true;
}

void HudOpenEffect::OnEnable() {
    Force();
    if (skip) return;
    transform()->SetLocalScale({kFolded, kFolded, transform()->localScale().z});
    animating = true;
}

void HudOpenEffect::Update() {
    engine::Vector3 s = transform()->localScale();
    if (skip) {
        // Setting skip in the middle of an unfolding ends it at full size; a panel that is not
        // animating keeps its scale.
        if (animating) transform()->SetLocalScale({originalWidth, originalHeight, s.z});
        animating = false;
        return;
    }
    if (!animating) return;
    const float dt = engine::Time::unscaledDeltaTime;
    if (s.x != originalWidth) {
        // The step shrinks with the gap, but the floor keeps it from dying out. From 0.05 to 1 the
        // speed starts at (0.95 + 0.1) * 30 = 31.5 per second and is still about 3 near the end,
        // so the exact comparison above is met and height gets its turn.
        s.x = engine::Mathf::MoveTowards(s.x, originalWidth, (std::fabs(originalWidth - s.x) + kGrowthFloor) * kGrowthRate * dt);
    } else if (s.y != originalHeight) {
        s.y = engine::Mathf::MoveTowards(s.y, originalHeight, (std::fabs(originalHeight - s.y) + kGrowthFloor) * kGrowthRate * dt);
    } else {
        animating = false;
    }
    transform()->SetLocalScale(s);
}

void HudOpenEffect::Describe(engine::Schema<HudOpenEffect>& s) {
    s.field("skip", &HudOpenEffect::skip).op("Force", &HudOpenEffect::Force);
}

ENGINE_REGISTER(HudOpenEffect);

}  // namespace game
