// Returning a caught player to the last checkpoint or the level's start.
#include "world/PlayerReturn.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "player/NewMovement.h"
#include "progress/StatsManager.h"
#include "world/CheckPoint.h"
#include "world/Names.h"

namespace game {

// Picks the return point for a caught player and moves him there at rest. The room manager found
// by tag leads to the current checkpoint, then to the spawn point. Without a manager or its stats
// the result is the zero vector, with reached null.
engine::Vector3 CheckpointOrSpawn(CheckPoint** reached) {
    if (reached) *reached = nullptr;
    engine::GameObject* manager = engine::GameObject::FindWithTag(tag::RoomManager);
    StatsManager* sm = manager ? manager->GetComponent<StatsManager>() : nullptr;
    if (!sm) return engine::Vector3::zero();
    if (CheckPoint* cp = sm->currentCheckPoint.get()) {
        if (reached) *reached = cp;
        return cp->transform()->position() + engine::Vector3::up() * kReturnHeight;
    }
    return sm->spawnPos;
}

void PlacePlayerAt(NewMovement& player, engine::Vector3 position) {
    // Cleared first, so speed from the fall does not carry on at the new place.
    if (player.rb) player.rb->SetVelocity(engine::Vector3::zero());
    player.transform()->SetPosition(position);
}

}  // namespace game
