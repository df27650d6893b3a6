#include "player/PlayerPosInfo.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Schema.h"
#include "engine/scene/Transform.h"
#include "player/WallCheck.h"
#include "engine/scene/World.h"

namespace game {

// Kept from the moment it is made: its makers load the next level in the same frame, before
// it would reach its first frame.
void PlayerPosInfo::Awake() { engine::DontDestroyOnLoad(gameObject()); }

void PlayerPosInfo::TakeFrom(const engine::GameObject& player) {
    if (auto* body = player.GetComponent<engine::Rigidbody>()) velocity = body->velocity();
    position = player.transform()->position();
    if (auto* wall = player.GetComponentInChildren<WallCheck>(true))
        if (auto* wind = wall->GetComponent<engine::AudioSource>()) wooshTime = wind->time();
}

void PlayerPosInfo::Describe(engine::Schema<PlayerPosInfo>& s) {
    s.field("velocity", &PlayerPosInfo::velocity)
        .field("position", &PlayerPosInfo::position)
        .field("noPosition", &PlayerPosInfo::noPosition)
        .field("wooshTime", &PlayerPosInfo::wooshTime);
}

ENGINE_REGISTER(PlayerPosInfo);

}  // namespace game
