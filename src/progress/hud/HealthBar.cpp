// The health bars: rises are counted up, losses shown at once with an after-image.
#include "progress/hud/HealthBar.h"
#include <cmath>
#include "engine/core/Format.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/scene/Schema.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "player/NewMovement.h"
#include "world/Names.h"

namespace game {

namespace {
// A displayed value chases its target at (gap × 5 + 5) per second: a big heal counts up in a
// fraction of a second and the last points still arrive.
constexpr float kChaseGain = 5;
constexpr float kChaseFloor = 5;
float Chase(float shown, float target, float dt) {
    return engine::Mathf::MoveTowards(shown, target, (std::fabs(target - shown) * kChaseGain + kChaseFloor) * dt);
}
constexpr float kRedAtOrBelow = 30;     // health
constexpr float kYellowAtOrBelow = 50;  // health
constexpr float kFullHealth = 100;      // the cap hard damage is taken from
}  // namespace

void HealthBar::Start() {
    if (!nmov)
        if (engine::GameObject* p = engine::GameObject::FindWithTag(tag::Player)) nmov = p->GetComponent<NewMovement>();
}

void HealthBar::Update() {
    if (!nmov) return;
    const float dt = engine::Time::deltaTime;
    const float health = static_cast<float>(nmov->hp);

    hp = hp < health ? Chase(hp, health, dt) : health;
    for (auto& s : hpSliders)
        if (s) s->SetValue(hp);
    for (auto& s : afterImageSliders) {
        if (!s) continue;
        s->SetValue(s->value() < hp ? hp : Chase(s->value(), hp, dt));
    }
    if (antiHpSlider) antiHpSlider->SetValue(Chase(antiHpSlider->value(), nmov->antiHp, dt));

    if (!hpText) return;
    if (antiHpText) {
        antiHp = Chase(antiHp, nmov->antiHp, dt);
        hpText->text = "/" + engine::Format::Fixed(kFullHealth - antiHp, 0);
        return;
    }
    hpText->text = engine::Format::Fixed(hp, 0);
    if (!changeTextColor) return;
    if (hp <= kRedAtOrBelow) hpText->color = engine::Color::red();
    else if (hp <= kYellowAtOrBelow && yellowColor) hpText->color = engine::Color::yellow();
    else hpText->color = normalTextColor;
}

void HealthBar::Describe(engine::Schema<HealthBar>& s) {
    s.field("nmov", &HealthBar::nmov)
        .field("hpSliders", &HealthBar::hpSliders)
        .field("afterImageSliders", &HealthBar::afterImageSliders)
        .field("antiHpSlider", &HealthBar::antiHpSlider)
        .field("hpText", &HealthBar::hpText)
        .field("changeTextColor", &HealthBar::changeTextColor)
        .field("yellowColor", &HealthBar::yellowColor)
        .field("normalTextColor", &HealthBar::normalTextColor)
        .field("antiHpText", &HealthBar::antiHpText);
}

ENGINE_REGISTER(HealthBar);

}  // namespace game
