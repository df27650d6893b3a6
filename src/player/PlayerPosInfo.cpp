#include "player/PlayerPosInfo.h"

#include "engine/scene/Schema.h"
#include "engine/scene/World.h"

namespace game {

void PlayerPosInfo::Start() { engine::DontDestroyOnLoad(gameObject()); }

void PlayerPosInfo::Describe(engine::Schema<PlayerPosInfo>& s) {
    s.field("velocity", &PlayerPosInfo::velocity)
        .field("position", &PlayerPosInfo::position)
        .field("noPosition", &PlayerPosInfo::noPosition)
        .field("wooshTime", &PlayerPosInfo::wooshTime);
}

ENGINE_REGISTER(PlayerPosInfo);

}  // namespace game
