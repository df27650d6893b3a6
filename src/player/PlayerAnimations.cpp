/*
 * Plays a random footstep clip, staying silent off the ground, without clips or without an audio
 * source, which is looked up on first use.
 */
#include "player/PlayerAnimations.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"

namespace game {

void PlayerAnimations::Footstep() {
    if (!onGround || footsteps.empty()) return;
    if (!aud) aud = GetComponent<engine::AudioSource>();
    if (!aud) return;
    // The upper bound is excluded: 4 clips give 0 to 3.
    currentStep = engine::Random::Range(0, static_cast<int>(footsteps.size()));
    aud->clip = footsteps[currentStep];
    aud->Play();
}

void PlayerAnimations::Describe(engine::Schema<PlayerAnimations>& s) {
    s.field("footsteps", &PlayerAnimations::footsteps).op("Footstep", &PlayerAnimations::Footstep);
}
ENGINE_REGISTER(PlayerAnimations);

}  // namespace game
