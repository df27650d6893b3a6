/*
 * Drives a physics body from the raw axes and the jump button. Awake gathers the parts; Update
 * then takes ground contact from gc and wall contact from wc and handles falling sounds, walking
 * or air steering, jumping and the model's facing, in that order. Two flags last between frames:
 * falling, from a fast drop to its landing, and jumpCooldown, from a jump until JumpReady. Walking
 * overwrites the velocity while air steering only adds force, so a jump has to come after the
 * walking step.
 */
#include "player/Movement.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Schema.h"
#include "player/GroundCheck.h"
#include "player/PlayerAnimations.h"
#include "player/WallCheck.h"
#include "player/input/NewInput.h"
#include "world/Names.h"

using engine::Vector3;

namespace game {

namespace {
constexpr float kFallingSpeed = -10;      // m/s down: a landing after this plays its sound
constexpr float kWindSpeed = -20;         // m/s down: the wind loop starts
constexpr float kWindScale = -80;         // m/s down at which the wind reaches pitch and volume 1
constexpr float kWindTopSpeed = -120;     // past this the pitch holds at kWindTopPitch
constexpr float kWindTopPitch = 1.5f;
constexpr float kAirForce = 15000;        // per second of frame time, toward the wish velocity
constexpr float kJumpForceScale = 1000;   // jumpPower is in thousands of force units
constexpr float kWallJumpForce = 10000;
constexpr int kMaxWallJumps = 3;          // the third is the last, with its own sound
constexpr float kJumpCooldown = 0.1f;     // s: one press makes one jump
constexpr float kJumpVolume = 0.75f, kLandingVolume = 0.5f;
constexpr float kWallJumpPitchRise = 0.25f;
}  // namespace

// Finds its parts and lets the frame rate run free, as this body was tuned without sync.
void Movement::Awake() {
    engine::Screen::SetVSyncCount(0);
    rb = GetComponent<engine::Rigidbody>();
    aud = GetComponent<engine::AudioSource>();
    anim = GetComponentInChildren<engine::Animator>();
    // The model and its look point are found by tag across the scene, the other parts among this
    // object and its children. Later uses test for a missing part.
    body = engine::GameObject::FindWithTag(tag::Body);
    forwardPoint = engine::GameObject::FindWithTag(tag::Forward);
    gc = GetComponentInChildren<GroundCheck>();
    wc = GetComponentInChildren<WallCheck>();
    pa = GetComponentInChildren<PlayerAnimations>();
    // aud2, at the feet, plays the landing and final wall jump sounds; aud3, on the wall check,
    // carries the wind.
    if (gc) aud2 = gc->GetComponent<engine::AudioSource>();
    if (wc) aud3 = wc->GetComponent<engine::AudioSource>();
}

void Movement::Update() {
    engine::Rigidbody* body_ = rb.get();
    GroundCheck* ground = gc.get();
    if (!body_ || !ground) return;
    const float dt = engine::Time::deltaTime;
    const float h = NewInput::GetAxisRaw("Horizontal"), v = NewInput::GetAxisRaw("Vertical");
    const bool onGround = ground->onGround;
    if (pa) pa->onGround = onGround;
    const float vy = body_->velocity().y;

    // Remembered in the air because the fall speed may be gone by the frame that reports ground. A
    // drop that never passes 10 m/s lands silently.
    if (!onGround && vy < kFallingSpeed) falling = true;
    if (engine::AudioSource* wind = aud3.get()) {
        if (!onGround && vy < kWindSpeed) {
            // Both speeds are negative, so the ratio is positive: -40 gives 0.5. At -120 it is
            // 1.5, equal to kWindTopPitch, so the pitch meets its limit without a step; the volume
            // has no limit here.
            wind->pitch = vy > kWindTopSpeed ? vy / kWindScale : kWindTopPitch;
            wind->volume = vy / kWindScale;
        } else if (vy > kWindSpeed) {
            // Muted, not stopped: nothing here starts the loop again for the next fall.
            wind->pitch = 0;
            wind->volume = 0;
        }
    }
    if (onGround && falling) {
        falling = false;
        if (aud2) aud2->PlayOneShot(landingSound, kLandingVolume);
    }

    // Normalised so that a diagonal is no faster: right plus forward has length 1, not 1.41.
    movementDirection = (transform()->right() * h + transform()->forward() * v).normalized();
    if (onGround) {
        if (aud) aud->pitch = 1;
        currentWallJumps = 0;
        Vector3 walk(movementDirection.x * walkSpeed * dt, 0, movementDirection.z * walkSpeed * dt);
        body_->SetVelocity(walk);
        // From here the field holds the walking velocity, no longer a unit direction.
        movementDirection = walk;
        if (anim) anim->SetBool("Run", false);
    } else {
        Vector3 wish(movementDirection.x * walkSpeed * dt, vy, movementDirection.z * walkSpeed * dt);
        Vector3 current = body_->velocity();
        // Air control only pushes toward the wish velocity, never brakes past it.
        auto axis = [](float target, float now) { return (target > 0 && now < target) || (target < 0 && now > target) ? target : 0.0f; };
        // With a wish of 5, a current speed of 3 keeps the axis and 7 gives 0. Normalising below
        // makes the force depend on direction only, not on how much speed is lacking.
        airDirection = {axis(wish.x, current.x), 0, axis(wish.z, current.z)};
        body_->AddForce(airDirection.normalized() * kAirForce * dt);
    }

    // A press during the cooldown is dropped, not queued.
    if (NewInput::GetButtonDown("Jump") && !jumpCooldown) {
        if (onGround) {
            PlayJumpSound(1);
            Vector3 vel = body_->velocity();
            body_->SetVelocity({vel.x, 0, vel.z});
            body_->AddForce(Vector3::up() * jumpPower * kJumpForceScale);
            jumpCooldown = true;
            Invoke("JumpReady", kJumpCooldown);
        } else if (wc && wc->onWall && currentWallJumps < kMaxWallJumps) {
            ++currentWallJumps;
            PlayJumpSound(1 + kWallJumpPitchRise);
            // Tested after the increment, so it is the third jump that adds this sound.
            if (currentWallJumps == kMaxWallJumps && aud2) aud2->PlayOneShot(finalWallJump, kJumpVolume);
            // Points from the wall contact to the body, so the push leads away from the wall;
            // normalising makes it equally strong at any distance.
            wallJumpPos = transform()->position() - wc->poc;
            // Drops the fall and any run into the wall, so neither weakens the push.
            body_->SetVelocity(Vector3::zero());
            body_->AddForceAtPosition(wallJumpPos.normalized() * kWallJumpForce, transform()->position());
            Vector3 vel = body_->velocity();
            body_->SetVelocity({vel.x, 0, vel.z});
            jumpCooldown = true;
            Invoke("JumpReady", kJumpCooldown);
        }
    }
    FaceWalkingDirection(h, v);
}

// Plays through the source's own clip, so a new jump replaces the last sound. The pitch stays on
// the source until Update sets it back to 1 on the ground.
void Movement::PlayJumpSound(float pitch) {
    engine::AudioSource* source = aud.get();
    if (!source || jumpSounds.empty()) return;
    currentSound = engine::Random::Range(0, static_cast<int>(jumpSounds.size()));
    source->clip = jumpSounds[static_cast<size_t>(currentSound)];
    source->volume = kJumpVolume;
    source->pitch = pitch;
    source->Play();
}

// The body model looks where the player walks; walking backwards it keeps facing forward.
void Movement::FaceWalkingDirection(float h, float v) {
    engine::GameObject* model = body.get();
    engine::GameObject* ahead = forwardPoint.get();
    if (model && ahead) {
        // Using the model's own height keeps LookAt from tilting it, provided both objects share a
        // parent.
        const float height = model->transform()->localPosition().y;
        // Backing up to the right, h = 1 and v = -1, gives (-1, height, 1): ahead and to the left,
        // opposite to the motion. With no input the model looks straight ahead.
        Vector3 point = v < 0 ? Vector3(-h, height, -v) : (h != 0 || v != 0) ? Vector3(h, height, v) : Vector3(0, height, 1);
        ahead->transform()->SetLocalPosition(point);
        model->transform()->LookAt(*ahead->transform());
    }
    if (engine::Animator* a = anim.get()) {
        // Pure sideways movement counts as forward, and back takes precedence, so the two flags
        // are never both set.
        const bool back = v < 0, forward = !back && (v > 0 || h != 0);
        a->SetBool("WalkB", back);
        a->SetBool("WalkF", forward);
    }
}

// The name "JumpReady" registered here is the one Update passes to Invoke; change them together,
// or the cooldown might never end.
void Movement::Describe(engine::Schema<Movement>& s) {
    s.field("walkSpeed", &Movement::walkSpeed)
        .field("jumpPower", &Movement::jumpPower)
        .field("jumpSounds", &Movement::jumpSounds)
        .field("landingSound", &Movement::landingSound)
        .field("finalWallJump", &Movement::finalWallJump)
        .op("JumpReady", &Movement::JumpReady);
}
ENGINE_REGISTER(Movement);

}  // namespace game
