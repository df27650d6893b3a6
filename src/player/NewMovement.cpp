// The movement side of the player body: the per-frame steps in their fixed order, the two
// physics-step bodies (Move, Dodge) and the jumps, slides and knock-back they start.
#include "player/NewMovement.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "combat/Breakable.h"
#include "combat/FistControl.h"
#include "player/AssistController.h"
#include "player/CameraController.h"
#include "player/GroundCheck.h"
#include "player/PlayerAnimations.h"
#include "player/WallCheck.h"
#include "player/input/InputManager.h"
#include "player/input/NewInput.h"
#include "world/Names.h"

namespace game {

using engine::Vector3;

namespace {

// Capsule heights standing and sliding, and how far the body moves when it changes.
constexpr float kStandHeight = 3.5f;
// The capsule height set by StartSlide. StandUp compares the current height with kStandHeight to
// tell whether the capsule still has to grow.
constexpr float kSlideHeight = 1.25f;
constexpr float kSlideDrop = 0.625f;      // half the height lost, so the feet stay put
constexpr float kStandUpShift = 0.875f;   // half the height regained
// Equal to kStandHeight minus kSlideHeight, 3.5 - 1.25, so a change to either height needs a
// change here too.
constexpr float kHeadroomRay = 2.25f;     // units above and below that standing up needs

// With a walkSpeed of 700 and a step of 0.02 s, for example, the run speed is 700 × 0.02 × 2.75 =
// 38.5 units per second. The step is part of the product, so changing the step length changes the
// speed.
constexpr float kRunFactor = 2.75f;       // walkSpeed × step × this is the run speed
constexpr float kCrouchFactor = 1.25f;    // the same while crouched
constexpr float kSlideFactor = 4;
constexpr float kDashSpeedFactor = 3;     // a dash runs at three times the run speed
// A dash lasts 100 / 4 = 25 physics steps, so its length in time follows the physics rate and not
// the frame rate.
constexpr float kDashSpendPerStep = 4;    // of the 100 boostLeft of a dash
constexpr float kDashLength = 100;

// At this rate the grace lasts 1 / 5 = 0.2 s after leaving the ground. The slam test for fallTime
// above 0.5 therefore opens after 0.1 s.
constexpr float kFallGraceRate = 5;       // fallTime per second; 1 means the grace is over
constexpr float kTerminalSpeed = -100;    // also the slam's speed
constexpr float kHardLanding = -50;       // faster landings raise dust instead of a sound
constexpr float kStaminaRefill = 70;      // per second
// A slam starts at 1, so half a second of it gives 1 + 2.5 = 3.5. Jump turns that into its force
// multiplier.
constexpr float kSlamGrowth = 5;          // slamForce per second of slam
// Limits clingFade. At kClingRate it would take 12.5 s of sliding down walls to get there, ending
// at a descent of 100 units per second.
constexpr float kClingMax = 50;
constexpr float kClingRate = 4;           // clingFade per second
constexpr int kMaxWallJumps = 3;
constexpr float kLaunchForceCap = 1000000;

// Prefers the camera's separate aim transform and falls back to the camera's own. The result is
// null without a camera, and UpdateHudSway then uses the body's axes.
engine::Transform* AimTransform(CameraController* cam) {
    if (!cam) return nullptr;
    if (engine::Transform* t = cam->aimTransform.get()) return t;
    return cam->transform();
}

}  // namespace

float NewMovement::dt() const { return engine::Time::deltaTime; }

// Looks up the parts the per-frame and physics steps share. Most of them may be missing, and later
// code tests for null before using them. The ground check gc is a described field rather than
// looked up here, so it has to be set beforehand for aud2 to be found.
void NewMovement::Start() {
    inman = engine::FindObjectOfType<InputManager>();
    asscon = engine::FindObjectOfType<AssistController>();
    rb = GetComponent<engine::Rigidbody>();
    playerCollider = GetComponent<engine::CapsuleCollider>();
    aud = GetComponent<engine::AudioSource>();
    if (gc) aud2 = gc->GetComponent<engine::AudioSource>();
    anim = GetComponentInChildren<engine::Animator>();
    wc = GetComponentInChildren<WallCheck>();
    if (wc) aud3 = wc->GetComponent<engine::AudioSource>();
    pa = GetComponentInChildren<PlayerAnimations>();
    cc = GetComponentInChildren<CameraController>(true);
    // The resting places of the HUD and its camera. UpdateHudSway adds its offsets to these, not
    // to the current position, so the sway cannot build up over time.
    if (screenHud) hudOriginalPos = screenHud->transform()->localPosition();
    if (hudCam) camOriginalPos = hudCam->transform()->localPosition();
    if (rb) defaultRBConstraints = rb->constraints();
    // Without these the body stands still or never leaves the ground with nothing said, so
    // a mistyped template is named here instead of found by playing.
    auto needPositive = [&](const char* field, float value) {
        // Written as a negated comparison so that a NaN is reported as well as zero and negative
        // values.
        if (!(value > 0))
            engine::Log::Error("NewMovement on \"" + gameObject()->name() + "\": " + field +
                               " must be positive, the level data gives " + engine::Format::Number(value));
    };
    needPositive("walkSpeed", walkSpeed);
    needPositive("jumpPower", jumpPower);
    StartHealth();
}

// ---------------------------------------------------------------------------------------
// Per frame

void NewMovement::Update() {
    // The steps below use rb and gc without testing them again. Their order matters: input comes
    // first because jumps, slides and dashes read movementDirection, fall timing comes before the
    // slam that tests fallTime, and jumps come before the slide step because Jump picks its
    // strength from the sliding flag.
    if (!rb || !gc) return;
    float side = 0, forward = 0;
    UpdateInput(side, forward);
    UpdateDeathFade();
    if (pa) pa->onGround = gc->onGround;
    UpdateFall();
    UpdateSlam();
    UpdateJumpsAndCling();
    UpdateSlide();
    UpdateDash();

    // Walk animation.
    walking = (side != 0 || forward != 0) && gc->onGround && !sliding;
    if (anim) anim->SetBool("WalkF", walking);

    UpdateFlashes();

    // Stamina stands still during a slide and in slow mode, which includes crouching under a low
    // ceiling. The Min stops the last refill from passing the maximum.
    if (boostCharge != kMaxStamina && !sliding && !slowMode)
        boostCharge = engine::Mathf::Min(boostCharge + kStaminaRefill * dt(), kMaxStamina);

    UpdateHudSway();
    UpdateHardDamage();
}

// Step 1: the wish direction from the bound movement keys, and the arm shown or hidden.
void NewMovement::UpdateInput(float& side, float& forward) {
    // While input is off, side and forward keep the zeros Update gave them, so the walk animation
    // stops as well.
    if (activated) {
        InputManager* in = inman.get();
        if (!in) inman = in = engine::FindObjectOfType<InputManager>();
        auto key = [&](const char* action) { return in ? in->Key(action) : 0; };
        // W wins over S and A over D when both are held.
        if (NewInput::GetKey(key("W"))) forward = 1;
        else if (NewInput::GetKey(key("S"))) forward = -1;
        if (NewInput::GetKey(key("A"))) side = -1;
        else if (NewInput::GetKey(key("D"))) side = 1;
        // The camera gets the raw -1, 0 or 1 of each axis, before they are turned into a world
        // direction.
        if (cc) {
            cc->movementHor = side;
            cc->movementVer = forward;
        }
        // Normalizing keeps diagonals from being faster: W and D together give about 0.71 on each
        // axis instead of a length of 1.41. A zero vector means no direction is held, and the
        // jump, slide and dash code tests for exactly that.
        movementDirection = (transform()->right() * side + transform()->forward() * forward).normalized();
        if (!fists) FindFists();
        else if (!fists->enabled()) fists->YesFist();
    } else {
        // Only the horizontal speed is cleared. The vertical speed stays, so a body that loses
        // control in mid-air goes on falling.
        Vector3 v = rb->velocity();
        rb->SetVelocity({0, v.y, 0});
        if (currentFallParticle) engine::Destroy(currentFallParticle);
        if (currentSlideParticle) engine::Destroy(currentSlideParticle);
        else if (slideScrape) engine::Destroy(slideScrape);
        if (!fists) FindFists();
        else fists->NoFist();
    }
}

void NewMovement::FindFists() {
    fists = GetComponentInChildren<FistControl>(true);
}

// Steps 4 to 7: fall timing, wind, terminal speed and landing.
void NewMovement::UpdateFall() {
    // One copy of the velocity serves the whole step. The terminal speed clamp further down
    // changes this copy and writes it back.
    Vector3 v = rb->velocity();
    if (gc->onGround) {
        fallTime = 0;
        clingFade = 0;
    } else if (fallTime < 1) {
        // The grace time ends when fallTime reaches 1; capping it there keeps a frame that
        // lands exactly on 1 from holding the grace open for ever.
        fallTime = engine::Mathf::Min(fallTime + kFallGraceRate * dt(), 1.0f);
        // Until this flag is set UpdateJumpsAndCling still accepts a jump, which lets the player
        // jump up to 0.2 s after walking off an edge. The same flag arms the landing code below.
        if (fallTime >= 1) falling = true;
    } else if (v.y < -2) {
        // Remembers the speed of the fall for the landing, because the floor may already have
        // stopped the body by the time gc reports ground.
        fallSpeed = v.y;
    }

    if (aud3) {
        // Pitch and volume grow with the fall. At -60 units per second the pitch is 0.5 and the
        // volume 0.75, or 0.25 while input is off. Slower than -20, both go to 0, which silences
        // the wind without stopping the source.
        if (!gc->onGround && v.y < -20) {
            aud3->pitch = v.y / -120;
            aud3->volume = activated ? v.y / -80 : v.y / -240;
        } else if (v.y > -20) {
            aud3->pitch = 0;
            aud3->volume = 0;
        }
    }

    if (v.y < kTerminalSpeed) {
        v.y = kTerminalSpeed;
        rb->SetVelocity(v);
    }

    // Jump sets falling while gc may still report ground for a few frames. Waiting for
    // jumpCooldown to end keeps that take-off from counting as a landing.
    if (gc->onGround && falling && !jumpCooldown) {
        falling = false;
        slamStorage = false;
        // A fall at -30 plays the landing sound at 0.3 + 0.5 = 0.8 volume, and a fall at -60
        // raises dust and shakes the camera instead.
        if (fallSpeed > kHardLanding) {
            if (aud2 && landingSound) {
                aud2->clip = landingSound;
                aud2->volume = -0.01f * fallSpeed + 0.5f;
                aud2->Play();
            }
        } else {
            Spawn(impactDust, gc->transform()->position(), engine::Quaternion::LookRotation(Vector3::up()));
            CameraShake(0.5f);
        }
        fallSpeed = 0;
        // Landing ends the slam but leaves slamForce as it is, so a jump right after the landing
        // can still spend it.
        gc->heavyFall = false;
        if (currentFallParticle) engine::Destroy(currentFallParticle);
    }
}

// The ray starts one unit above the ground check, so it also finds a floor the check is already
// touching. A distance of 3 therefore reaches about two units below the check, and a distance of 2
// about one.
bool NewMovement::GroundBelow(float distance) const {
    engine::RaycastHit hit;
    return engine::Physics::Raycast(gc->transform()->position() + transform()->up(), Vector3::down(), hit,
                                    distance, lmask);
}

// Steps 8 to 13: starting and holding the slam, the layer switch, slope sticking.
void NewMovement::UpdateSlam() {
    auto slideKey = [&] { return inman ? inman->Key("Slide") : 0; };
    if (!gc->onGround && activated && NewInput::GetKeyDown(slideKey())) {
        if (sliding) StopSlide();
        // Ends a running dash, also when the press turns out too early for a slam. With boost
        // still set, FixedUpdate would run Dodge, which writes its own velocity over the fall.
        boostLeft = 0;
        boost = false;
        // Too early after leaving the ground, or too close to the floor, it only cancels.
        if (fallTime > 0.5f && !GroundBelow(3) && !gc->heavyFall) {
            stillHolding = true;
            rb->SetVelocity({0, kTerminalSpeed, 0});
            falling = true;
            fallSpeed = kTerminalSpeed;
            gc->heavyFall = true;
            slamForce = 1;
            if (currentFallParticle) engine::Destroy(currentFallParticle);
            if (fallParticle) currentFallParticle = engine::Instantiate(fallParticle.get(), transform());
        }
    }

    // Repeated each frame so that gravity and air control cannot bend the slam. After a wall jump
    // out of a slam, slamStorage lifts this hold: heavyFall stays set and slamForce keeps growing,
    // but the push off the wall is allowed to carry the body.
    if (gc->heavyFall && !slamStorage) rb->SetVelocity({0, kTerminalSpeed, 0});

    // Sliding and slamming pass through enemies.
    engine::Physics::IgnoreLayerCollision(layer::Player, layer::EnemyTrigger, gc->heavyFall || sliding);

    GroundCheck* slope = slopeCheck ? slopeCheck.get() : gc.get();
    Vector3 v = rb->velocity();
    // Catches a body that runs over a crest or down a slope and loses contact without having
    // jumped. Dashes and slides are left out through boost, which both of them set.
    if (!slope->onGround && !jumping && !boost && !(v == Vector3::zero())) {
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(gc->transform()->position() + transform()->up(), Vector3::down(), hit, 2,
                                     lmask)) {
            Vector3 p = transform()->position();
            Vector3 target{p.x, p.y - hit.distance, p.z};
            // Covers a tenth of the measured distance per 0.01 s, so the body is drawn down over
            // several frames instead of snapping.
            transform()->SetPosition(Vector3::MoveTowards(p, target, hit.distance * dt() * 10));
            // Removes the upward speed gained on the way up, which would otherwise carry the body
            // off the slope again.
            if (v.y > 0) rb->SetVelocity({v.x, 0, v.z});
        }
    }

    if (gc->heavyFall) {
        slamForce += kSlamGrowth * dt();
        engine::RaycastHit hit;
        // Looks about four units below the ground check, so a weak breakable gives way before the
        // slam reaches it. Those marked precisionOnly are left standing.
        if (engine::Physics::Raycast(gc->transform()->position() + transform()->up(), Vector3::down(), hit, 5,
                                     lmask) &&
            hit.collider) {
            Breakable* breakable = hit.collider->gameObject()->GetComponent<Breakable>();
            if (breakable && breakable->weak && !breakable->precisionOnly) {
                Spawn(impactDust, hit.point, engine::Quaternion::identity());
                breakable->Break();
            }
        }
    }

    if (NewInput::GetKeyUp(slideKey())) stillHolding = false;
}

// Step 14: ground and enemy jumps, wall cling and wall jumps.
void NewMovement::UpdateJumpsAndCling() {
    bool clinging = false;
    if (activated) {
        int jumpKey = inman ? inman->Key("Jump") : 0;
        // Any one of three things allows the jump: the grace is still open, gc permits it, or an
        // enemy is close enough to jump from. Jump sets jumpCooldown at once, which also keeps the
        // same key press from starting a wall jump further down.
        if (NewInput::GetKeyDown(jumpKey) && (!falling || gc->canJump || (wc && wc->CheckForEnemyCols())) &&
            !jumpCooldown)
            Jump();

        if (!gc->onGround && wc && wc->onWall) {
            clinging = true;
            engine::RaycastHit hit;
            // Touching a wall is not enough to slide down it. The player must also be walking
            // toward it, with the surface within one unit in that direction.
            bool wall = !(movementDirection == Vector3::zero()) &&
                        engine::Physics::Raycast(transform()->position(), movementDirection, hit, 1, lmask);
            Vector3 v = rb->velocity();
            if (wall) {
                if (v.y < -1 && !gc->heavyFall) {
                    // Sideways speed is held within 1 unit per second and the descent follows
                    // clingFade: after one second on the wall it is 4, which gives -8. It goes
                    // back to 0 on the ground and not on a wall jump, so later walls hold less
                    // well.
                    rb->SetVelocity({engine::Mathf::Clamp(v.x, -1.0f, 1.0f), -2 * clingFade,
                                     engine::Mathf::Clamp(v.z, -1.0f, 1.0f)});
                    if (!scrapeParticle && wallScrapeTemplate)
                        scrapeParticle = Spawn(wallScrapeTemplate, hit.point, engine::Quaternion::identity());
                    if (scrapeParticle)
                        scrapeParticle->transform()->SetPositionAndRotation(
                            hit.point + Vector3::up(), engine::Quaternion::LookRotation(hit.normal));
                    clingFade = engine::Mathf::MoveTowards(clingFade, kClingMax, kClingRate * dt());
                }
            } else if (scrapeParticle) {
                engine::Destroy(scrapeParticle);
            }
            // Needs contact with a wall but no walking toward it. The count returns to 0 when Move
            // runs on the ground.
            if (NewInput::GetKeyDown(jumpKey) && !jumpCooldown && currentWallJumps < kMaxWallJumps) WallJump();
        }
    }
    // Covers the cases where the block above was not entered: the body left the wall, landed or
    // lost its input.
    if (!clinging && scrapeParticle) engine::Destroy(scrapeParticle);
}

// Steps 15 to 19: starting, keeping and stopping the slide, and standing up after it.
void NewMovement::UpdateSlide() {
    int slideKey = inman ? inman->Key("Slide") : 0;
    // Slow mode forbids sliding except when it comes from crouching, so a player stuck under a low
    // ceiling can still slide out.
    if (NewInput::GetKeyDown(slideKey) && gc->onGround && (!slowMode || crouching) && !sliding) StartSlide();
    // Pressed just above the floor, the slide starts now and carries into the landing.
    if (NewInput::GetKeyDown(slideKey) && !gc->onGround && !sliding && !jumping && activated && !slowMode &&
        GroundBelow(2))
        StartSlide();
    if ((NewInput::GetKeyUp(slideKey) || (slowMode && !crouching)) && sliding) StopSlide();

    if (sliding) {
        slideLength += dt();
        // Clearing this flag makes StandUp run after the slide, frame after frame, until both
        // capsule and camera are back.
        standing = false;
        // The camera sinks to the slide height.
        if (CameraController* cam = cc.get()) {
            Vector3 target = cam->originalPos - Vector3{0, kSlideDrop, 0};
            // The camera moves faster the further it has to go: 22.5 units per second at a
            // distance of 0.625, falling to 10 near the target. The added 0.5 keeps it from
            // slowing down endlessly just before it arrives.
            if (!(cam->defaultPos == target))
                cam->defaultPos =
                    Vector3::MoveTowards(cam->defaultPos, target, dt() * (cam->defaultPos.y - target.y + 0.5f) * 20);
        }
        Vector3 p = transform()->position();
        if (currentSlideParticle) currentSlideParticle->transform()->SetPosition(p + dodgeDirection * 10);
        Vector3 v = rb->velocity();
        // slideSafety starts at 1 and drops by 5 per second, so for the first 0.2 s a slow body
        // may go on sliding while the physics steps bring it up to speed. After that, less than 10
        // units per second over the ground ends the slide.
        if (slideSafety <= 0 && Vector3{v.x, 0, v.z}.magnitude() < 10) StopSlide();
        else if (slideSafety > 0) slideSafety -= 5 * dt();
        if (gc->onGround) {
            if (slideScrape) slideScrape->transform()->SetPosition(p + dodgeDirection);
            CameraShake(0.1f);
        } else if (slideScrape) {
            slideScrape->transform()->SetPosition({5000, 5000, 5000});  // parked out of sight
        }
    }

    // Also reached in the frame the slide stops above. Clearing the effects here removes whichever
    // of the two StopSlide left behind.
    if (!sliding) {
        if (!standing) StandUp();
        DestroySlideEffects();
    }
}

void NewMovement::DestroySlideEffects() {
    if (currentSlideParticle) engine::Destroy(currentSlideParticle);
    if (slideScrape) engine::Destroy(slideScrape);
}

// After a slide: grow back to full height when there is room, then let the camera rise.
void NewMovement::StandUp() {
    if (!playerCollider) return;
    // Works in two stages over several frames. While the capsule is low, this block tries to raise
    // it; once it has its full height, later calls move the camera up.
    if (playerCollider->height() != kStandHeight) {
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(transform()->position(), Vector3::up(), hit, kHeadroomRay, lmask,
                                     engine::QueryTriggerInteraction::Ignore)) {
            // No headroom: the body stays low and Move uses the crouching speed. standing remains
            // false, so the test is made again next frame until the ceiling is gone.
            crouching = true;
            slowMode = true;
            return;
        }
        playerCollider->SetHeight(kStandHeight);
        Vector3 p = transform()->position();
        if (engine::Physics::Raycast(p, Vector3::down(), hit, kHeadroomRay, lmask, engine::QueryTriggerInteraction::Ignore)) {
            transform()->SetPosition(p + Vector3{0, kStandUpShift, 0});
        } else {
            // In the air the capsule grows downward, so the head stays where it was.
            transform()->SetPosition(p - Vector3{0, kStandUpShift, 0});
            // In the air the camera goes straight to its resting place and the second stage is
            // skipped.
            if (cc) cc->defaultPos = cc->originalPos;
            standing = true;
        }
        // Slow mode is lifted here only if the low ceiling caused it. When it was set for another
        // reason, crouching is false and it stays on.
        if (crouching) {
            crouching = false;
            slowMode = false;
        }
        return;
    }
    CameraController* cam = cc.get();
    if (!cam) {
        standing = true;
        return;
    }
    if (!(cam->defaultPos == cam->originalPos))
        cam->defaultPos = Vector3::MoveTowards(cam->defaultPos, cam->originalPos,
                                               (cam->originalPos.y - cam->defaultPos.y + 0.5f) * dt() * 10);
    else
        standing = true;
}

// Step 20: the dash.
void NewMovement::UpdateDash() {
    int dodgeKey = inman ? inman->Key("Dodge") : 0;
    if (!NewInput::GetKeyDown(dodgeKey) || !activated || slowMode) return;
    if (boostCharge < kDashCost) {
        Spawn(staminaFailSound, transform()->position(), engine::Quaternion::identity());
        return;
    }
    // Must come before the dash, because Dodge tests sliding first and would carry on with the
    // slide step.
    if (sliding) StopSlide();
    boostLeft = kDashLength;
    boost = true;
    // Without a held direction the dash goes straight ahead. The direction is fixed here, so
    // turning or changing keys during the dash does not steer it.
    dodgeDirection = movementDirection == Vector3::zero() ? transform()->forward() : movementDirection;
    Spawn(dodgeParticle, transform()->position() + dodgeDirection * 10,
          engine::Quaternion::LookRotation(-dodgeDirection));
    SpendStamina(kDashCost);
    SetCameraDodgeDirection(dodgeDirection);
    if (aud && dodgeSound) {
        aud->clip = dodgeSound;
        aud->volume = 1;
        aud->pitch = 1;
        aud->Play();
    }
    // A slam left running would put the speed back to straight down in the next frame and undo the
    // dash.
    CancelSlam();
}

// Step 24: the HUD lags behind the body's motion.
void NewMovement::UpdateHudSway() {
    engine::Transform* aim = AimTransform(cc);
    Vector3 v = rb->velocity();
    Vector3 local = aim ? aim->InverseTransformDirection(v) : transform()->InverseTransformDirection(v);
    if (screenHud) {
        engine::Transform* t = screenHud->transform();
        // The HUD shifts against the motion as seen by the player: 50 units per second to the
        // right moves it 0.05 to the left.
        Vector3 target = hudOriginalPos - local / 1000;
        // At 60 frames per second each frame covers a quarter of what is left. In a very long
        // frame the step exceeds the distance, and MoveTowards stops at the target.
        float step = Vector3::Distance(t->localPosition(), target) * dt() * 15;
        t->SetLocalPosition(Vector3::MoveTowards(t->localPosition(), target, step));
    }
    if (hudCam) {
        engine::Transform* t = hudCam->transform();
        // The HUD camera shifts with the motion, the opposite way to the HUD. The limit of 0.2 is
        // reached at 70 units per second.
        Vector3 target = camOriginalPos + Vector3::ClampMagnitude(local / 350, 0.2f);
        float step = Vector3::Distance(t->localPosition(), target) * dt() * 25;
        t->SetLocalPosition(Vector3::MoveTowards(t->localPosition(), target, step));
    }
}

// ---------------------------------------------------------------------------------------
// Physics steps

void NewMovement::FixedUpdate() {
    if (!rb || !gc) return;
    if (boost) {
        // Move may have switched gravity off for a body standing still, and a slide started from
        // there needs it to follow the floor downward. boost is set for slides as well as dashes,
        // so both come through here.
        rb->SetUseGravity(true);
        Dodge();
    } else {
        Move();
    }
}

// Running on the ground and air control.
void NewMovement::Move() {
    // Ends the invincibility of a dash on the first normal step. While the player is hurting, the
    // layer is left as it is.
    if (!hurting) {
        gameObject()->SetLayer(layer::Player);
        exploded = false;
    }
    const float k = slowMode ? kCrouchFactor : kRunFactor;
    const float speed = walkSpeed * dt() * k;
    Vector3 v = rb->velocity();
    // For the first moments of a jump gc can still report ground. Testing jumping as well keeps
    // the ground code from pulling the take-off speed back down.
    if (!gc->onGround || jumping) {
        rb->SetUseGravity(true);
        movementDirection2 = {movementDirection.x * speed, v.y, movementDirection.z * speed};
        // Air control only ever pushes toward the wish velocity, never brakes past it.
        auto axis = [](float target, float current) {
            // With a target of 30 and a current speed of 10 the body is pushed. At 40 it is
            // already faster than walking, the result is 0 and the extra speed from a dash or
            // launch is kept.
            if (target > 0 && current < target) return target;
            if (target < 0 && current > target) return target;
            return 0.0f;
        };
        airDirection = {axis(movementDirection2.x, v.x), 0, axis(movementDirection2.z, v.z)};
        // Only the direction of airDirection counts, since it is normalized first. The strength
        // comes from airAcceleration alone.
        rb->AddForce(airDirection.normalized() * airAcceleration);
        return;
    }
    if (aud) aud->pitch = 1;
    // Standing on the ground gives all the wall jumps back, and the pitch that WallJump raises
    // step by step is reset just above.
    currentWallJumps = 0;
    GroundCheck* slope = slopeCheck ? slopeCheck.get() : gc.get();
    float y = v.y;
    if (slope->onGround && movementDirection.x == 0 && movementDirection.z == 0) {
        // Standing still on a slope: no gravity, so the body does not creep down it.
        y = 0;
        rb->SetUseGravity(false);
    } else {
        rb->SetUseGravity(true);
    }
    movementDirection2 = {movementDirection.x * speed, y, movementDirection.z * speed};
    // Closes a quarter of the gap to the wanted speed in each physics step: from rest toward 40
    // the speeds are 10, 17.5 and about 23.1. pushForce is part of the target, so it moves a
    // standing player too.
    rb->SetVelocity(v + (movementDirection2 + pushForce - v) * 0.25f);
    if (anim) anim->SetBool("Run", false);
}

// The dash and slide steps.
void NewMovement::Dodge() {
    Vector3 v = rb->velocity();
    const Vector3 d = dodgeDirection;
    if (sliding) {
        float s = walkSpeed * dt() * kSlideFactor;
        // The vertical speed is kept so the slide can go over edges and down slopes. boostLeft is
        // not touched, so the slide lasts until StopSlide is called.
        rb->SetVelocity({d.x * s, v.y, d.z * s});
        return;
    }
    float s = walkSpeed * dt() * kRunFactor;
    // A dash holds its height because the vertical part is 0. In the step after a slide the
    // falling speed is kept instead.
    movementDirection2 = {d.x * s, slideEnding ? v.y : 0, d.z * s};
    // The step right after a slide in the air leaves the airborne velocity alone.
    if (!(slideEnding && !gc->onGround)) rb->SetVelocity(movementDirection2 * kDashSpeedFactor);
    gameObject()->SetLayer(layer::Invincible);
    boostLeft -= kDashSpendPerStep;
    // StopSlide leaves boost set. If boostLeft is already 0, one step takes it to -4 and ends the
    // boost here. A dash ending in the air drops to a third of its speed, while slideEnding spares
    // the speed carried out of a slide.
    if (boostLeft <= 0) {
        boost = false;
        if (!gc->onGround && !slideEnding) rb->SetVelocity(movementDirection2);
    }
    slideEnding = false;
}

// ---------------------------------------------------------------------------------------
// Operations

void NewMovement::Jump() {
    jumping = true;
    // The names passed to Invoke are the ones DescribeMovement registers as operations, so rename
    // them in both places.
    Invoke("NotJumping", 0.25f);
    // Closes the grace time, which would otherwise allow a second jump in the air, and arms the
    // landing code.
    falling = true;
    if (quakeJump)
        if (auto* s = Spawn(quakeJumpSound, transform()->position(), engine::Quaternion::identity()))
            if (auto* src = s->GetComponent<engine::AudioSource>()) src->pitch = 1 + engine::Random::Range(0.0f, 0.1f);
    if (aud && jumpSound) {
        aud->clip = jumpSound;
        bool superWindow = gc->superJumpChance > 0;
        aud->volume = superWindow ? 0.85f : 0.75f;
        aud->pitch = superWindow ? 2.0f : 1.0f;
        aud->Play();
    }
    Vector3 v = rb->velocity();
    // Clears the vertical speed so the jump has the same strength whether the body was rising or
    // sinking.
    rb->SetVelocity({v.x, 0, v.z});

    float m;
    bool spendsSlam = false;
    // Sliding is tested first because a slide sets boost too and would otherwise count as a dash
    // jump.
    if (sliding) {
        m = slowMode ? 1 : 2;
    } else if (boost) {
        if (boostCharge >= kDashCost) {
            SpendStamina(kDashCost);
            Spawn(dashJumpSound, transform()->position(), engine::Quaternion::identity());
        } else {
            // Out of stamina the dash jump loses the dash speed.
            float s = walkSpeed * dt() * kRunFactor;
            rb->SetVelocity({movementDirection.x * s, 0, movementDirection.z * s});
            Spawn(staminaFailSound, transform()->position(), engine::Quaternion::identity());
        }
        m = slowMode ? 0.75f : 1.5f;
    } else if (slowMode) {
        m = 1.25f;
    } else if (gc->superJumpChance > 0 || gc->extraJumpChance > 0) {
        // A slam of half a second leaves slamForce at 3.5 and gives 5.5, against 2.5 for a plain
        // jump. From 5.5 upward, after 0.9 s of slam, the multiplier goes straight to 12.5.
        m = slamForce < 5.5f ? slamForce + 2 : 12.5f;
        spendsSlam = true;
    } else {
        m = 2.5f;
    }
    rb->AddForce(Vector3::up() * jumpPower * 1500 * m);
    // Comes after the multiplier is chosen, since StopSlide clears the flag the choice depends on.
    if (sliding) StopSlide();
    if (spendsSlam) slamForce = 0;

    jumpCooldown = true;
    Invoke("JumpReady", 0.2f);
    // Hands the next physics step to Move. A dash step would set the vertical speed to 0 and
    // cancel the jump.
    boost = false;
}

void NewMovement::WallJump() {
    jumping = true;
    Invoke("NotJumping", 0.25f);
    boost = false;
    currentWallJumps += 1;
    // A wall jump out of a slam keeps the slam's stored force but stops UpdateSlam from forcing
    // the body down. Landing clears the flag.
    if (gc->heavyFall) slamStorage = true;
    if (quakeJump)
        if (auto* s = Spawn(quakeJumpSound, transform()->position(), engine::Quaternion::identity()))
            if (auto* src = s->GetComponent<engine::AudioSource>()) src->pitch = 1.1f + 0.05f * currentWallJumps;
    if (aud && jumpSound) {
        aud->clip = jumpSound;
        // Raises the pitch from whatever the last sound left. Starting from 1, three wall jumps
        // play at 1.25, 1.5 and 1.75.
        aud->pitch = aud->pitch + 0.25f;
        aud->volume = 0.75f;
        aud->Play();
    }
    if (currentWallJumps == kMaxWallJumps && aud2 && finalWallJump) {
        aud2->clip = finalWallJump;
        aud2->volume = 0.75f;
        aud2->Play();
    }
    Vector3 point = wc ? wc->GetClosestPoint() : Vector3::zero();
    // With no wall left to measure (the last one left this frame), the jump goes straight up
    // rather than away from the world origin.
    bool measured = wc && wc->pocFound;
    wallJumpPos = measured ? transform()->position() - point : Vector3::zero();
    // Clearing the speed makes each wall jump equally strong, however fast the body was moving
    // along the wall or falling.
    rb->SetVelocity(Vector3::zero());
    Vector3 n = wallJumpPos.normalized();
    // The vertical part is replaced by 1, so a body straight in front of a wall leaves at 45
    // degrees: a normal of (1, 0, 0) becomes (1, 1, 0). With no wall measured the push is (0, 1,
    // 0).
    rb->AddForce(Vector3{n.x, 1, n.z} * wallJumpPower * 2000);
    jumpCooldown = true;
    Invoke("JumpReady", 0.1f);
}

void NewMovement::StartSlide() {
    DestroySlideEffects();
    // A crouching body already has the low capsule, and lowering it again would push it into the
    // floor.
    if (!crouching && playerCollider) {
        playerCollider->SetHeight(kSlideHeight);
        transform()->SetPosition(transform()->position() - Vector3{0, kSlideDrop, 0});
    }
    slideSafety = 1;
    sliding = true;
    // Makes FixedUpdate run Dodge, which drives the slide along the direction fixed below.
    boost = true;
    dodgeDirection = movementDirection == Vector3::zero() ? transform()->forward() : movementDirection;
    Vector3 p = transform()->position();
    engine::Quaternion facing = engine::Quaternion::LookRotation(-dodgeDirection);
    currentSlideParticle = Spawn(slideParticle, p + dodgeDirection * 10, facing);
    slideScrape = Spawn(slideScrapeTemplate, p + dodgeDirection * 2, facing);
    SetCameraDodgeDirection(dodgeDirection);
}

void NewMovement::StopSlide() {
    if (currentSlideParticle) engine::Destroy(currentSlideParticle);
    else if (slideScrape) engine::Destroy(slideScrape);
    Spawn(slideStopSound, transform()->position(), engine::Quaternion::identity());
    if (cc) cc->ResetToDefaultPos();
    sliding = false;
    // Tells the next Dodge step that a slide has just ended, so it keeps the airborne speed. The
    // capsule is not touched here; StandUp raises it from UpdateSlide.
    slideEnding = true;
    // Slides are measured in seconds, and the record must be taken before slideLength is cleared.
    longestSlide = engine::Mathf::Max(longestSlide, slideLength);
    slideLength = 0;
}

void NewMovement::Launch(Vector3 position, float strength, float maxDistance) {
    // Read before the flag is set below, because the strength of the knock-back depends on the
    // state before the launch.
    bool wasJumping = jumping;
    jumping = true;
    Invoke("NotJumping", 0.5f);
    jumpCooldown = true;
    Invoke("JumpReady", 0.2f);
    boost = false;
    CancelSlam();
    if (!rb) return;
    // A strength of zero or less keeps the current velocity.
    if (strength > 0) rb->SetVelocity(Vector3::zero());
    Vector3 self = transform()->position();
    Vector3 n = (self - position).normalized();
    // Already in the air, a knock-back is always at full strength.
    float d = wasJumping ? maxDistance : maxDistance - Vector3::Distance(self, position);
    // With maxDistance 10, strength 2 and the source 4 units away, d is 6, the sideways force up
    // to 12000 and the upward force 6000. The upward part does not depend on where the source is.
    // The cap shortens the whole vector and keeps its direction.
    Vector3 force{n.x * d * strength * 1000, strength * 500 * d, n.z * d * strength * 1000};
    rb->AddForce(Vector3::ClampMagnitude(force, kLaunchForceCap));
}

// ---------------------------------------------------------------------------------------
// Helpers

bool NewMovement::InfiniteStamina() const {
    return asscon && asscon->majorEnabled && asscon->infiniteStamina;
}

void NewMovement::SpendStamina(float amount) {
    if (!InfiniteStamina()) boostCharge -= amount;
}

// Leaves slamForce alone and does nothing when no slam is running, so callers need not check
// first.
void NewMovement::CancelSlam() {
    if (!gc || !gc->heavyFall) return;
    fallSpeed = 0;
    gc->heavyFall = false;
    if (currentFallParticle) engine::Destroy(currentFallParticle);
}

void NewMovement::CameraShake(float amount) {
    if (cc) cc->CameraShake(amount);
}

void NewMovement::SetCameraDodgeDirection(Vector3 dir) {
    if (!cc) return;
    Vector3 fwd = transform()->forward();
    // Codes the direction relative to the body: 0 for straight ahead, 1 for straight back, 2 for
    // anything else. W gives 0, S gives 1, and A or W with D gives 2.
    cc->dodgeDirection = dir == fwd ? 0 : (dir == -fwd ? 1 : 2);
}

// A template that is not set gives null and creates nothing, so optional effects can be left out.
// Callers that use the result have to test it.
engine::GameObject* NewMovement::Spawn(engine::GameObject* tmpl, Vector3 position, engine::Quaternion rotation) {
    return tmpl ? engine::Instantiate(tmpl, position, rotation) : nullptr;
}

// ---------------------------------------------------------------------------------------

void NewMovement::Describe(engine::Schema<NewMovement>& s) {
    DescribeMovement(s);
    DescribeHealth(s);
}

void NewMovement::DescribeMovement(engine::Schema<NewMovement>& s) {
    // The quoted names are what level data and other parts use to reach these members. Renaming a
    // member in C++ is harmless as long as its quoted name stays the same.
    s.field("walkSpeed", &NewMovement::walkSpeed)
        .field("jumpPower", &NewMovement::jumpPower)
        .field("airAcceleration", &NewMovement::airAcceleration)
        .field("wallJumpPower", &NewMovement::wallJumpPower)
        .field("lmask", &NewMovement::lmask)
        .field("gc", &NewMovement::gc)
        .field("slopeCheck", &NewMovement::slopeCheck)
        .field("pushForce", &NewMovement::pushForce)
        .field("jumpSound", &NewMovement::jumpSound)
        .field("landingSound", &NewMovement::landingSound)
        .field("finalWallJump", &NewMovement::finalWallJump)
        .field("dodgeSound", &NewMovement::dodgeSound)
        .field("staminaFailSound", &NewMovement::staminaFailSound)
        .field("dashJumpSound", &NewMovement::dashJumpSound)
        .field("quakeJumpSound", &NewMovement::quakeJumpSound)
        .field("slideStopSound", &NewMovement::slideStopSound)
        .field("impactDust", &NewMovement::impactDust)
        .field("fallParticle", &NewMovement::fallParticle)
        .field("dodgeParticle", &NewMovement::dodgeParticle)
        .field("slideParticle", &NewMovement::slideParticle)
        .field("slideScrapeTemplate", &NewMovement::slideScrapeTemplate)
        .field("wallScrapeTemplate", &NewMovement::wallScrapeTemplate)
        .field("screenHud", &NewMovement::screenHud)
        .field("hudCam", &NewMovement::hudCam)
        // Running state that other parts read or write by name.
        .field("activated", &NewMovement::activated)
        .field("quakeJump", &NewMovement::quakeJump)
        .field("boostCharge", &NewMovement::boostCharge)
        .field("slowMode", &NewMovement::slowMode)
        .field("sliding", &NewMovement::sliding)
        .field("boost", &NewMovement::boost)
        .field("jumping", &NewMovement::jumping)
        .field("falling", &NewMovement::falling)
        .field("walking", &NewMovement::walking)
        .field("standing", &NewMovement::standing)
        .field("stillHolding", &NewMovement::stillHolding)
        .field("slamForce", &NewMovement::slamForce)
        .field("longestSlide", &NewMovement::longestSlide)
        .field("currentWallJumps", &NewMovement::currentWallJumps)
        .field("movementDirection", &NewMovement::movementDirection)
        .field("hp", &NewMovement::hp)
        .field("dead", &NewMovement::dead)
        .field("hurting", &NewMovement::hurting)
        .field("exploded", &NewMovement::exploded)
        .op("JumpReady", &NewMovement::JumpReady)
        .op("NotJumping", &NewMovement::NotJumping)
        .op("EmptyStamina", &NewMovement::EmptyStamina)
        .op("FullStamina", &NewMovement::FullStamina)
        .op("StartSlide", &NewMovement::StartSlide)
        .op("StopSlide", &NewMovement::StopSlide)
        .op("Jump", &NewMovement::Jump)
        .op("WallJump", &NewMovement::WallJump);
}

ENGINE_REGISTER(NewMovement);

}  // namespace game
