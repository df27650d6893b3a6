// What the machine and statue bodies share of a hit: the zone damage (crits count fully on
// the head, half on limbs), the blood a zone leaves, blood bursts from their templates placed
// under the room's gore container, gibs, and the body's sounds.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "enemies/EnemyType.h"
#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class NavMeshAgent;
class Rigidbody;
}  // namespace engine

namespace game::bodykit {

enum class Zone { None, Head, Limb, Body };

// The zone a part's tag names, and the name the style calculator hears for it.
Zone ZoneOf(const engine::GameObject* target);
const char* ZoneName(Zone zone);
// Head: multiplier × (1 + crit); limbs: multiplier × (1 + crit / 2); body: the multiplier.
float ZoneDamage(Zone zone, float multiplier, float critMultiplier);

// Which blood a limb or body hit leaves: the zone's burst (big), a small one, or none.
enum class Blood { None, Small, Big };
Blood HitBlood(bool bigHit, Hitter h, bool endLimb);

bool SpreadHitter(Hitter h);  // "shotgun", "shotgunzone", "explosion"

// A burst of the template at point under the gore container among from's parents. A spread
// hit's burst leaves no stains half the time and heals a quarter; it heals unless noheal.
engine::GameObject* Burst(const engine::Ref<engine::GameObject>& tmpl, engine::Vector3 point,
                          const engine::GameObject* from, Hitter h, bool noheal);
// count copies of the template at point with random rotations under the gore container.
void Gibs(const engine::Ref<engine::GameObject>& tmpl, int count, engine::Vector3 point,
          const engine::GameObject* from);
// One of the templates, picked at random; null for an empty list.
const engine::Ref<engine::GameObject>* PickOne(const std::vector<engine::Ref<engine::GameObject>>& list);

void Play(engine::AudioSource* aud, const std::shared_ptr<engine::AudioClip>& clip, float volume, float pitchMin,
          float pitchMax, int priority);
void PlayOneOf(engine::AudioSource* aud, const std::vector<std::shared_ptr<engine::AudioClip>>& clips, float volume,
               float pitchMin, float pitchMax, int priority);

// The start of a knock-back: the fall speed reset (on the first push, or while falling in the
// air), a hop in the air, and the push of force ÷ 10; returns the seconds of knock-back the
// force is worth.
float PushBack(engine::Rigidbody* rb, engine::Vector3 force, bool alreadyKnockedBack, bool inAir);
// The body thrown about by physics (dynamic with gravity) or carried by its agent. Bodies in
// a crowd call it every physics step while they fly; an unchanged body is left alone, since
// each change has the physics world rebuild its bodies' properties before the next step.
void SetDynamic(engine::Rigidbody* rb, bool dynamic);
// A landing or the end of a knock-back: the agent drives the body again from where it stands
// (warped to at), the body without gravity (kinematic when kinematic is set), and the
// animator's "Falling" off.
void BackOnAgent(engine::Rigidbody* rb, engine::NavMeshAgent* nma, engine::Animator* anim, engine::Vector3 at,
                 bool kinematic);
// The navigation-mesh point under from (a ray straight down on mask, then a mesh sample within
// reach of the ground it met); false when there is none.
bool MeshPointBelow(engine::Vector3 from, int mask, engine::Vector3& point);

void ShrinkAway(engine::GameObject* part);
// Switches off the enemy scanners under root: their target lists serve only a friendly brain,
// and a scanner's 30 m sphere meets every collider of a crowd each time it pulses.
void SwitchOffScanners(engine::GameObject* root);
// The arm's parry reward (full heal, flash, style).
void RewardParry();

}  // namespace game::bodykit
