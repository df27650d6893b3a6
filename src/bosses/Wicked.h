// The stalker: an unkillable enemy of type Wicked that wanders between patrol points, hunts the
// player on sight (and for 5 s after losing him) and kills him on touch. Every hit or touch sends
// it to the patrol point farthest from the player. The damage hub calls GetHit for every hit.
#pragma once
#include <vector>
#include "engine/scene/GameObject.h"
#include "enemies/EnemyBody.h"

namespace engine {
class AudioSource;
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace game {

class Wicked : public EnemyBody {
public:
    // Set by the level.
    std::vector<engine::Ref<engine::Transform>> patrolPoints;
    engine::Ref<engine::Transform> targetPoint;  // the current patrol goal; a random patrol point when unset
    engine::LayerMask lmask;                     // what blocks its view of the player
    engine::Ref<engine::GameObject> hitSound;

    // Running state.
    float playerSpotTime = 0;  // seconds of chase left after losing sight
    bool lineOfSight = false;
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::NavMeshAgent> nma;
    engine::Ref<engine::AudioSource> aud;  // the chase sound

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& c) override;

    // It cannot be hurt: the hub only tells it that it was hit.
    void GetHurt(engine::GameObject*, engine::Vector3, float, float, engine::Vector3) override {}
    void GetHit() override;

    // Whether the player is in plain view from its eyes.
    bool SeesPlayer() const;

    static void Describe(engine::Schema<Wicked>& s);

private:
    void PickPatrolPoint();
    void Head(engine::Vector3 to);
};

}  // namespace game
