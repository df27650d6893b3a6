/*
 * Keeps its object alive across scene loads and gives the schema one integer, previousMission,
 * under the same name as the member.
 */
#include "progress/PreviousMissionSaver.h"

#include "engine/scene/Schema.h"
#include "engine/scene/World.h"

namespace game {

void PreviousMissionSaver::Start() { engine::DontDestroyOnLoad(gameObject()); }

void PreviousMissionSaver::Describe(engine::Schema<PreviousMissionSaver>& s) {
    s.field("previousMission", &PreviousMissionSaver::previousMission);
}

ENGINE_REGISTER(PreviousMissionSaver);

}  // namespace game
