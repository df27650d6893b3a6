/*
 * Copies the stored assists into plain fields at Start, turning the two percentages into factors,
 * so a stored 150 for damage becomes 1.5. After that the fields stand on their own: a later change
 * in the store does not reach them from here.
 */
#include "player/AssistController.h"
#include "menus/Settings.h"

#include "engine/scene/Schema.h"

namespace game {

void AssistController::Start() {
    majorEnabled = settings::MajorAssists.On();
    gameSpeed = settings::GameSpeed.Get() / 100.0f;
    damageTaken = settings::DamageTaken.Get() / 100.0f;
    infiniteStamina = settings::InfiniteStamina.On();
    disableHardDamage = settings::DisableHardDamage.On();
}

void AssistController::MajorEnabled() {
    // Only the live flag changes; the stored option is left as it was.
    majorEnabled = true;
    // The statistics beside us answer by name; a level without them records nothing.
    gameObject()->SendMessage("MajorUsed");
}

void AssistController::Describe(engine::Schema<AssistController>& s) {
    s.field("majorEnabled", &AssistController::majorEnabled)
        .field("gameSpeed", &AssistController::gameSpeed)
        .field("damageTaken", &AssistController::damageTaken)
        .field("infiniteStamina", &AssistController::infiniteStamina)
        .field("disableHardDamage", &AssistController::disableHardDamage)
        .op("MajorEnabled", &AssistController::MajorEnabled);
}

ENGINE_REGISTER(AssistController);

}  // namespace game
