// The assists page's restore and handlers.
#include "menus/AssistOptions.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "menus/Settings.h"
#include "player/AssistController.h"
#include "world/Names.h"

namespace game {

namespace {
// A slider at 75 is stored as 75 and reaches the controller as 0.75.
constexpr float kPercent = 100;  // the sliders show percentages; the controller takes factors
}

// Looked up on first use and tried again on each call until found. Null when the scene has no room
// manager or it carries no controller; the handlers then only store the setting.
AssistController* AssistOptions::Assists() {
    if (!asscon)
        if (engine::GameObject* rm = engine::GameObject::FindWithTag(tag::RoomManager))
            asscon = rm->GetComponent<AssistController>();
    return asscon.get();
}

// Widgets are filled without notifying, so restoring does not run the handlers and write the same
// values back.
void AssistOptions::Start() {
    Assists();
    const bool major = settings::MajorAssists.On();
    if (majorEnable) majorEnable->SetIsOnWithoutNotify(major);
    // The blocker is the inverse of the setting, here and in both handlers below.
    if (majorBlocker) majorBlocker->SetActive(!major);
    if (gameSpeed) gameSpeed->SetValueWithoutNotify(settings::GameSpeed.Get());
    if (damageTaken) damageTaken->SetValueWithoutNotify(settings::DamageTaken.Get());
    if (infiniteStamina) infiniteStamina->SetIsOnWithoutNotify(settings::InfiniteStamina.On());
    if (disableHardDamage) disableHardDamage->SetIsOnWithoutNotify(settings::DisableHardDamage.On());
}

// Bound to the major toggle's click: switching on asks first; switching off is at once.
void AssistOptions::MajorCheck() {
    // Asks the stored setting and not the toggle, which the click has already flipped.
    if (!settings::MajorAssists.On()) {
        if (majorPopup) majorPopup->SetActive(true);
        // Puts the toggle back until the dialog is confirmed; notifying would run the handler
        // again.
        if (majorEnable) majorEnable->SetIsOnWithoutNotify(false);
        return;
    }
    settings::MajorAssists.SetOn(false);
    if (AssistController* a = Assists()) a->majorEnabled = false;
    if (majorEnable) majorEnable->SetIsOnWithoutNotify(false);
    if (majorBlocker) majorBlocker->SetActive(true);
}

// The only place that switches major assists on, reached by confirming the dialog.
void AssistOptions::MajorEnable() {
    settings::MajorAssists.SetOn(true);
    // Switching on goes through the controller's method, while switching off above only clears its
    // flag.
    if (AssistController* a = Assists()) a->MajorEnabled();
    if (majorEnable) majorEnable->SetIsOnWithoutNotify(true);
    if (majorBlocker) majorBlocker->SetActive(false);
    if (majorPopup) majorPopup->SetActive(false);
}

// Takes the slider's percentage; the setting keeps that unit so that Start can hand it straight
// back.
void AssistOptions::GameSpeed(float value) {
    settings::GameSpeed.Set(value);
    if (AssistController* a = Assists()) a->gameSpeed = value / kPercent;
}

void AssistOptions::DamageTaken(float value) {
    settings::DamageTaken.Set(value);
    if (AssistController* a = Assists()) a->damageTaken = value / kPercent;
}

void AssistOptions::InfiniteStamina(bool on) {
    settings::InfiniteStamina.SetOn(on);
    if (AssistController* a = Assists()) a->infiniteStamina = on;
}

void AssistOptions::DisableHardDamage(bool on) {
    settings::DisableHardDamage.SetOn(on);
    if (AssistController* a = Assists()) a->disableHardDamage = on;
}

// The scene's widgets call the handlers by these names, so the strings must stay as they are.
void AssistOptions::Describe(engine::Schema<AssistOptions>& s) {
    using A = AssistOptions;
    s.field("majorEnable", &A::majorEnable)
        .field("gameSpeed", &A::gameSpeed)
        .field("damageTaken", &A::damageTaken)
        .field("infiniteStamina", &A::infiniteStamina)
        .field("disableHardDamage", &A::disableHardDamage)
        .field("majorPopup", &A::majorPopup)
        .field("majorBlocker", &A::majorBlocker)
        .op("MajorCheck", &A::MajorCheck)
        .op("MajorEnable", &A::MajorEnable)
        .op("GameSpeed", &A::GameSpeed)
        .op("DamageTaken", &A::DamageTaken)
        .op("InfiniteStamina", &A::InfiniteStamina)
        .op("DisableHardDamage", &A::DisableHardDamage);
}

ENGINE_REGISTER(AssistOptions);

}  // namespace game
