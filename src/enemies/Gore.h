// Blood and gibs as the enemy bodies use them: bursts taken ready-made from the scene's
// pool, and the room's gore zone whose containers hold blood (goreZone) and gibs (gibZone).
// With no pool or no zone in the level, bursts are simply not shown and gore stays where
// it is.
#pragma once
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game::gore {

enum Kind : int { Head = 0, Limb = 1, Body = 2, Small = 3 };

// Removes and returns the first pooled burst of that kind; null when the pool is empty.
engine::GameObject* Take(Kind kind);
// goreZone (gibs false) or gibZone (gibs true) of the GoreZone among from's parents.
engine::Transform* Container(const engine::GameObject* from, bool gibs);
void SetHealing(engine::GameObject* burst, int hpAmount);
void Ready(engine::GameObject* burst);
// Takes a burst of the kind, moves it to point under the room's goreZone and arms it to heal
// when heal is set; returns it (null when the pool had none).
engine::GameObject* Place(Kind kind, engine::Vector3 point, const engine::GameObject* from, bool heal);

}  // namespace game::gore
