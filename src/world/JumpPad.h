// A pad that throws bodies along its up direction: the player (harder out of a ground slam),
// enemies (pushed without damage) and loose bodies. Level data places it; the physics calls
// it on trigger contact.
#pragma once
#include <memory>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

class JumpPad : public engine::Behaviour {
public:
    // Level data.
    float force = 0;  // units per second along the pad's up direction
    std::shared_ptr<engine::AudioClip> launchSound, lightLaunchSound;

    float origPitch = 1;
    engine::Ref<engine::AudioSource> aud;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::Schema<JumpPad>& s);

private:
    void PlayLaunch(engine::GameObject* go, engine::Vector3 velocity);
};

}  // namespace game
