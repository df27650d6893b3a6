// The older player body, kept beside NewMovement for rigs that still carry it: walks a rigid
// body from the move axes, jumps and wall-jumps, turns its body model toward the walking
// direction and plays wind and landing sounds. No level of ours uses it; its own test scene does.
#pragma once
#include <memory>
#include <vector>
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Rigidbody;
}  // namespace engine

namespace game {

class GroundCheck;
class PlayerAnimations;
class WallCheck;

class Movement : public engine::Behaviour {
public:
    // Set per object.
    float walkSpeed = 0;
    float jumpPower = 0;
    std::vector<std::shared_ptr<engine::AudioClip>> jumpSounds;
    std::shared_ptr<engine::AudioClip> landingSound, finalWallJump;

    // Found when created.
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::AudioSource> aud, aud2, aud3;  // own, the ground check's, the wall check's
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::GameObject> body, forwardPoint;
    engine::Ref<GroundCheck> gc;
    engine::Ref<WallCheck> wc;
    engine::Ref<PlayerAnimations> pa;

    // Running state.
    bool jumpCooldown = false;
    bool falling = false;
    engine::Vector3 movementDirection, airDirection, wallJumpPos;
    int currentWallJumps = 0;
    int currentSound = 0;

    void Awake() override;
    void Update() override;

    void JumpReady() { jumpCooldown = false; }

    static void Describe(engine::Schema<Movement>& s);

private:
    void PlayJumpSound(float pitch);
    void FaceWalkingDirection(float h, float v);
};

}  // namespace game
