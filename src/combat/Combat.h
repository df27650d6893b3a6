// Small helpers every combat component shares: the player body and its camera found by tag,
// the camera's hit-stop and shake, spawning an effect template, letting a trail stay behind
// in the world, and the one-hit-per-target lists. Arm, projectiles, explosions and gore call
// these so each rule reads the same wherever it appears.
#pragma once
#include <memory>
#include <vector>
#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioClip;
class AudioSource;
class Collider;
}

namespace game {

class CameraController;
class NewMovement;

namespace combat {

// The player body among the parents of the object tagged "Player"; null without a player.
NewMovement* Player();
// The first-person camera on the object tagged "MainCamera"; null without one.
CameraController* Camera();
void HitStop(float seconds);
void Shake(float amount);

// A copy of tmpl at the pose (null when tmpl is unset).
engine::GameObject* Spawn(const engine::Ref<engine::GameObject>& tmpl, engine::Vector3 position,
                          engine::Quaternion rotation);

// The trail under go is unparented in place and left to fade out on its own.
void ReleaseTrail(engine::GameObject* go);

// Whether the list holds c.
bool Holds(const std::vector<engine::Ref<engine::Collider>>& hit, const engine::Collider* c);
// True the first time c is offered to the list.
bool FirstHit(std::vector<engine::Ref<engine::Collider>>& hit, engine::Collider* c);

// Plays clip on source at volume, at a pitch drawn from pitchMin to pitchMax, so repeated
// impacts do not sound the same; nothing without either.
void PlayClip(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip, float volume,
              float pitchMin, float pitchMax);

// Damage to the player goes through GetHurt on the NewMovement among other's parents.
NewMovement* PlayerOf(const engine::GameObject* other);

}  // namespace combat
}  // namespace game
