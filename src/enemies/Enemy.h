// The older walking melee enemy: chases the player with a navigation agent, lunges when its
// swing clip says so, and falls into a ragdoll on the message "GoLimp". It keeps no health
// and counts no kills of its own; only its arena wave hears of its death.
#pragma once
#include <vector>
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Animator;
class AudioSource;
class NavMeshAgent;
class Rigidbody;
class TrailRenderer;
}  // namespace engine

namespace game {

class GroundCheck;

class Enemy : public engine::Behaviour {
public:
    // Set per object.
    bool spawnIn = false;
    engine::Ref<engine::GameObject> spawnEffect;
    engine::Vector3 agentVelocity;  // the jump at off-mesh links

    // Found at start.
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::NavMeshAgent> nma;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::TrailRenderer> tr;
    engine::Ref<engine::AudioSource> aud;
    engine::Ref<GroundCheck> gc;
    std::vector<engine::Ref<engine::Rigidbody>> rbs;  // the ragdoll's bodies
    float defaultSpeed = 0;

    // Running state.
    bool limp = false;
    float coolDown = 0;
    bool damaging = false;
    bool track = false;
    bool grounded = false;

    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    void GoLimp();
    void Swing();
    // Called by the swing clip.
    void SwingEnd();
    void DamageStart();
    void DamageEnd() { damaging = false; }
    void StopTracking() { track = false; }

    static void Describe(engine::Schema<Enemy>& s);

private:
    engine::TrailRenderer* Trail();
};

}  // namespace game
