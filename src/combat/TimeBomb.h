// A countdown that beeps faster as it runs down and explodes when its object is destroyed,
// unless dontExplode is set (the checkpoint respawn sets it) or its scene is being torn down.
// The harpoon starts it when it sticks; ExplosionChunk and ExplosionController are the
// explosion's debris piece and its settings-gated switch.
#pragma once
#include <string>
#include <vector>
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioSource;
class Rigidbody;
}  // namespace engine

namespace game {

class TimeBomb : public engine::Behaviour {
public:
    float timer = 0;  // seconds left
    bool noAutoStart = false;
    bool activated = false;
    bool dontExplode = false;
    bool lowBeeps = false;
    engine::Ref<engine::GameObject> beepLight;
    float beeperSize = 1;
    engine::Ref<engine::GameObject> beeper;
    engine::Vector3 origScale;
    engine::Ref<engine::AudioSource> aud;
    engine::Ref<engine::GameObject> explosion;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void StartCountdown();
    void Beep();

    static void Describe(engine::Schema<TimeBomb>& s);
};

class ExplosionChunk : public engine::Behaviour {
public:
    bool done = false;
    engine::Ref<engine::Rigidbody> rb;

    void Start() override;
    void OnCollisionEnter(const engine::Collision& c) override;
    void Gone();

    static void Describe(engine::Schema<ExplosionChunk>& s);
};

class ExplosionController : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> toActivate;
    std::string keeval;  // a stored setting; anything but 0 keeps the objects off

    void Start() override;

    static void Describe(engine::Schema<ExplosionController>& s);
};

}  // namespace game
