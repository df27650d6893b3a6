#include "player/PlayerPosInfo.h"

#include "engine/scene/Schema.h"
#include "engine/scene/World.h"

namespace game {

// Kept from the moment it is made: its makers load the next level in the same frame, before
// it would reach its first frame.
void PlayerPosInfo::Awake() { engine::DontDestroyOnLoad(gameObject()); }

void PlayerPosInfo::Describe(engine::Schema<PlayerPosInfo>& s) {
    s.field("velocity", &PlayerPosInfo::velocity)
        .field("position", &PlayerPosInfo::position)
        .field("noPosition", &PlayerPosInfo::noPosition)
        .field("wooshTime", &PlayerPosInfo::wooshTime);
}

ENGINE_REGISTER(PlayerPosInfo);

}  // namespace game
