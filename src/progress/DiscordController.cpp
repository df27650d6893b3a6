#include "progress/DiscordController.h"
#include "engine/scene/Schema.h"

namespace game {

void DiscordController::UpdateRank(int) {}

void DiscordController::Describe(engine::Schema<DiscordController>& s) {
    s.op("UpdateRank", &DiscordController::UpdateRank);
}

ENGINE_REGISTER(DiscordController);

}  // namespace game
