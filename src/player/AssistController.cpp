#include "player/AssistController.h"

#include "engine/prefs/Prefs.h"
#include "engine/scene/Schema.h"

namespace game {

void AssistController::Start() {
    majorEnabled = engine::Prefs::GetInt("MajAss", 0) == 1;
    gameSpeed = engine::Prefs::GetFloat("GamSpe", 100) / 100.0f;
    damageTaken = engine::Prefs::GetFloat("DamTak", 100) / 100.0f;
    infiniteStamina = engine::Prefs::GetInt("InfSta", 0) == 1;
    disableHardDamage = engine::Prefs::GetInt("DisHarDam", 0) == 1;
}

void AssistController::MajorEnabled() {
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
