// Pistons that strike on a timer and the small triggers of levels: the one-shot script
// activator that starts pistons and light pillars, a slider combination lock, life-cycle
// callbacks for level data, the decal that follows the camera over a touched object, the
// spawn effect, and the marker for blocks a level may delete. Level data places them.
#pragma once
#include <vector>
#include "engine/core/Vector.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Callbacks.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioSource;
class Collider;
class Light;
class ParticleSystem;
class Slider;
}  // namespace engine

namespace game {

class LightPillar;

class Piston : public engine::Behaviour {
public:
    // Set by the level data.
    bool off = false;
    engine::Vector3 minPos;
    engine::Vector3 maxPos;
    float timer = 0;       // counts down at twice real time
    float returnTime = 1;  // after a strike starts, until it retracts
    float attackTime = 3;  // after a retraction starts, until the next strike

    // Running state.
    engine::Vector3 targetPos{1, 1, 1};  // (1, 1, 1): not moving
    engine::Ref<engine::Collider> dzone;      // the lethal head
    engine::Ref<engine::Collider> basedzone;  // the lethal base under a retracted head
    engine::Ref<engine::ParticleSystem> part;
    engine::Ref<engine::AudioSource> partAud;
    std::vector<engine::Ref<engine::ParticleSystem>> steamParts;
    engine::Ref<engine::AudioSource> aud;

    void Awake() override;
    void Update() override;

    static void Describe(engine::Schema<Piston>& s);

private:
    void Steam(bool on);
};

class ScriptActivator : public engine::Behaviour {
public:
    std::vector<engine::Ref<Piston>> pistons;
    std::vector<engine::Ref<LightPillar>> lightpillars;

    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::Schema<ScriptActivator>& s);
};

class ActivateOnSliderValues : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Slider>> sliders;
    std::vector<float> values;
    std::vector<engine::Ref<engine::GameObject>> activateOnValues;
    std::vector<engine::Ref<engine::GameObject>> deactivateOnValues;

    void Start() override;
    void Update() override;

    static void Describe(engine::Schema<ActivateOnSliderValues>& s);

private:
    void Check();
};

class RuntimeEvent : public engine::Behaviour {
public:
    engine::CallbackList enabledEvent, disabledEvent, startedEvent, frameEvent;

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    static void Describe(engine::Schema<RuntimeEvent>& s);
};

class PlayerDistanceDecal : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> decal;  // template

    engine::Ref<engine::GameObject> currentDecal;
    engine::Ref<engine::Collider> col;
    engine::Ref<engine::GameObject> camObj;

    void OnTriggerStay(engine::Collider& other) override;
    void OnCollisionStay(const engine::Collision& c) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnCollisionExit(const engine::Collision& c) override;

    static void Describe(engine::Schema<PlayerDistanceDecal>& s);

private:
    void Touching(engine::GameObject& other);
    void Untouched();
};

class SpawnEffect : public engine::Behaviour {
public:
    float pitch = 1;  // the base pitch

    engine::Ref<engine::AudioSource> aud;
    engine::Ref<engine::Transform> bubble;
    engine::Ref<engine::Light> light;
    bool simple = false;

    void Start() override;
    void Update() override;

    static void Describe(engine::Schema<SpawnEffect>& s);
};

// A marker level data may carry; nothing reads it yet.
class DeleteBlock : public engine::Behaviour {
public:
    static void Describe(engine::Schema<DeleteBlock>& s);
};

}  // namespace game
