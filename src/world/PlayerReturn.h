// Where a caught player goes back to: the current checkpoint, else the level's spawn point.
// Death zones in their gentle mode and out-of-bounds volumes call these.
#pragma once
#include "engine/core/Math.h"

namespace game {

class CheckPoint;
class NewMovement;

// Units above a checkpoint (or a set return point) a returned player stands.
inline constexpr float kReturnHeight = 1.25f;

// The current checkpoint's position lifted by kReturnHeight, else the spawn position as it
// is; reached is set to the checkpoint when there is one.
engine::Vector3 CheckpointOrSpawn(CheckPoint** reached);
// Stops the player and puts him at position.
void PlacePlayerAt(NewMovement& player, engine::Vector3 position);

}  // namespace game
