// The ragdoll handling that every enemy death shares: joints broken, bodies set loose,
// limbs pinned flat for a landing splatter.
#pragma once
#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace game::ragdoll {

void DestroyJoint(engine::GameObject* part);
// Splatter: stops the part, lays it at root height and pulls it toward the root by
// pull × the horizontal distance, with its height frozen.
void Flatten(engine::GameObject* part, engine::Vector3 root, float pull);
// Every joint under the part destroyed, every rigid body under it kinematic without gravity.
void Disable(engine::GameObject* part);
// Lifts every constraint from the part's rigid body.
void Unfreeze(engine::GameObject* part);
// The enemy's own bodies stop colliding with one another (one collision group): its kinematic
// limbs follow the root when it is knocked back, and touching its main collider they would
// push it on and on.
void IgnoreSelfCollisions(engine::GameObject* root);

}  // namespace game::ragdoll
