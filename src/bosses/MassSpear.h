// The mass's tail spear: flies from the tail, impales the player (slowing him until it is shot
// free or its time runs out) or sticks in a wall, then is drawn back to the tail; a parried
// spear flies home and hurts the mass. Spawned by Mass::ShootSpear; reports SpearReturned.
#pragma once
#include <memory>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioClip;
class AudioSource;
class LineRenderer;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class NewMovement;

class MassSpear : public engine::Behaviour {
public:
    // Set by the spawner and the template.
    engine::Ref<engine::Transform> originPoint;  // the tail spear it left from
    float spearHealth = 0;  // seconds the player stays impaled
    std::shared_ptr<engine::AudioClip> hit, stop;
    engine::Ref<engine::GameObject> breakMetalSmall;

    // Running state.
    bool hitPlayer = false, beenStopped = false, returning = false, deflected = false;
    engine::Ref<NewMovement> nmov;
    int difficulty = 2;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::LineRenderer> lr;
    engine::Ref<engine::AudioSource> aud;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnDestroy() override;

    void Return();
    void CheckForDistance();
    void GetHurt(float damage);
    void Deflected();

    static void Describe(engine::Schema<MassSpear>& s);

private:
    void Play(const std::shared_ptr<engine::AudioClip>& clip, float pitch);
    void BackHome();  // tells the mass, once
    bool reported_ = false;
};

}  // namespace game
