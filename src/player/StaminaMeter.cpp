// The stamina meter's chase, fill flash and fail flash.
#include "player/StaminaMeter.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "player/NewMovement.h"
#include "world/Names.h"

namespace game {

namespace {
// The first fill after the level start is slow at first (10 per second plus 5 per unit of
// gap) so the player sees the meter come up; afterwards a dash shows almost at once.
constexpr float kIntroGain = 5, kIntroFloor = 10;
// Chase speed in units per second is the gap times the gain plus the floor. A gap of 100 gives 100
// * 25 + 25 = 2525, about 42 units in a frame of 1/60 s. The floor lets the last small gap close
// instead of shrinking without end.
constexpr float kChaseGain = 25, kChaseFloor = 25;
constexpr float kOneDash = 100;            // stamina units a dash costs
constexpr float kFlashFallPerSecond = 1;   // alpha
}  // namespace

// References left unset are looked up by child position: the bar is the first child of this
// object's second child, and the flash image is the bar's first child. Reordering those children
// in the scene breaks the lookup.
void StaminaMeter::Start() {
    if (!stm) stm = GetComponent<engine::Slider>();
    if (!staminaBar && transform()->childCount() > 1 && transform()->GetChild(1)->childCount() > 0)
        staminaBar = transform()->GetChild(1)->GetChild(0)->gameObject()->GetComponent<engine::Image>();
    if (!staminaFlash && staminaBar && staminaBar->transform()->childCount() > 0)
        staminaFlash = staminaBar->transform()->GetChild(0)->gameObject()->GetComponent<engine::Image>();
    if (staminaFlash) flashColor = staminaFlash->color;
    // Must be read before the first Update, which tints a bar that is not full with emptyColor;
    // Update restores this colour when the meter fills.
    if (staminaBar) origColor = staminaBar->color;
    if (!stmText) stmText = GetComponent<engine::Text>();
    if (!nmov)
        if (engine::GameObject* p = engine::GameObject::FindWithTag(tag::Player)) nmov = p->GetComponent<NewMovement>();
}

void StaminaMeter::Update() {
    if (!nmov) return;
    const float dt = engine::Time::deltaTime;
    const float b = nmov->boostCharge;
    if (intro) {
        stamina = engine::Mathf::MoveTowards(stamina, b, dt * ((b - stamina) * kIntroGain + kIntroFloor));
        // Exact equality is reachable because MoveTowards lands on the target once the step covers
        // the gap.
        if (stamina == b) intro = false;
    } else if (stamina < b) {
        stamina = engine::Mathf::MoveTowards(stamina, b, dt * ((b - stamina) * kChaseGain + kChaseFloor));
    } else if (stamina > b) {
        // The gap is taken the other way round while draining, so the step stays positive.
        stamina = engine::Mathf::MoveTowards(stamina, b, dt * ((stamina - b) * kChaseGain + kChaseFloor));
    }

    if (stm) {
        stm->SetValue(stamina);
        if (stm->value() >= stm->maxValue) {
            // The full flag limits the flash and its sound to the frame in which the slider
            // reaches its maximum. It starts true, so a meter that is already full at its first
            // Update stays quiet.
            if (!full) {
                full = true;
                if (staminaBar) staminaBar->color = origColor;
                Flash(false);
            }
        } else {
            full = false;
            if (staminaBar) staminaBar->color = emptyColor;
        }
        if (flashColor.a > 0) {
            // Clamping at zero makes the last write fully transparent and then ends the fade,
            // since the branch needs a positive alpha.
            flashColor.a = flashColor.a - dt * kFlashFallPerSecond <= 0 ? 0 : flashColor.a - dt * kFlashFallPerSecond;
            if (staminaFlash) staminaFlash->color = flashColor;
        }
    }

    if (stmText) {
        // Shown in dashes: 250 stamina reads as 2.50.
        stmText->text = engine::Format::Fixed(stamina / kOneDash, 2);
        if (changeTextColor) stmText->color = stamina < kOneDash ? engine::Color::red() : normalTextColor;
    }
}

// Overwrites flashColor, so a flash during a fade starts over in the new colour. A meter without a
// slider neither flashes nor plays the sound.
void StaminaMeter::Flash(bool red) {
    if (!stm) return;
    if (!aud) aud = GetComponent<engine::AudioSource>();
    if (aud) aud->Play();
    flashColor = red ? engine::Color::red() : engine::Color::white();
    if (staminaFlash) staminaFlash->color = flashColor;
}

void StaminaMeter::Describe(engine::Schema<StaminaMeter>& s) {
    s.field("emptyColor", &StaminaMeter::emptyColor)
        .field("changeTextColor", &StaminaMeter::changeTextColor)
        .field("normalTextColor", &StaminaMeter::normalTextColor)
        .field("nmov", &StaminaMeter::nmov)
        .field("stm", &StaminaMeter::stm)
        .field("staminaBar", &StaminaMeter::staminaBar)
        .field("staminaFlash", &StaminaMeter::staminaFlash)
        .field("stmText", &StaminaMeter::stmText)
        .op("Flash", &StaminaMeter::Flash);
}

ENGINE_REGISTER(StaminaMeter);

// Spawning the object is the whole signal: its Start flashes the meters found at that moment.
void StaminaFail::Start() {
    for (StaminaMeter* m : engine::FindObjectsOfType<StaminaMeter>()) m->Flash(true);
}

void StaminaFail::Describe(engine::Schema<StaminaFail>& s) { (void)s; }

ENGINE_REGISTER(StaminaFail);

}  // namespace game
