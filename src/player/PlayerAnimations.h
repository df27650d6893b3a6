// Footsteps of the player model: the walk clips call Footstep at set frames, and a step
// sounds only while the player body reports ground.
#pragma once
#include <memory>
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/Schema.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

class PlayerAnimations : public engine::Behaviour {
public:
    bool onGround = false;
    std::vector<std::shared_ptr<engine::AudioClip>> footsteps;
    int currentStep = 0;
    engine::Ref<engine::AudioSource> aud;

    void Footstep();

    static void Describe(engine::Schema<PlayerAnimations>& s);
};

}  // namespace game
