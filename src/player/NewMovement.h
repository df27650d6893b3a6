// The player body on the object tagged "Player": running, jumping with its grace time, wall
// jumps and cling, the dash, the slide, the ground slam with its jump windows, stamina and
// knock-back. The engine calls its hooks; enemies, hazards and explosions call Launch and the
// health operations. The movement side lives in NewMovement.cpp, the health side in
// NewMovementHealth.cpp.
#pragma once
#include <memory>
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Schema.h"

namespace engine {
class Rigidbody;
class CapsuleCollider;
class AudioSource;
class AudioClip;
class Animator;
}  // namespace engine

// Health side.
namespace engine {
class AudioMixer;
class Canvas;
class Image;
class Text;
}  // namespace engine
namespace game {
class AssistController;
class CameraController;
class FistControl;
class StyleHUD;
class GunControl;
}  // namespace game

namespace game {

class GroundCheck;
class WallCheck;
class PlayerAnimations;
class InputManager;

class NewMovement : public engine::Behaviour {
public:
    // ===== Movement: set by the level data =====
    float walkSpeed = 0;
    float jumpPower = 0;
    float airAcceleration = 0;
    float wallJumpPower = 0;
    engine::LayerMask lmask;  // the environment every ray of the movement casts against
    engine::Ref<GroundCheck> gc;
    engine::Ref<GroundCheck> slopeCheck;  // only for slope sticking and standing on slopes
    engine::Vector3 pushForce;
    std::shared_ptr<engine::AudioClip> jumpSound, landingSound, finalWallJump, dodgeSound;
    // One-shot sound templates.
    engine::Ref<engine::GameObject> staminaFailSound, dashJumpSound, quakeJumpSound, slideStopSound;
    // Effect templates.
    engine::Ref<engine::GameObject> impactDust, fallParticle, dodgeParticle, slideParticle;
    engine::Ref<engine::GameObject> slideScrapeTemplate, wallScrapeTemplate;
    engine::Ref<engine::GameObject> screenHud, hudCam;  // swayed by the velocity

    // ===== Movement: found at start =====
    engine::Ref<WallCheck> wc;
    engine::Ref<PlayerAnimations> pa;
    engine::Ref<InputManager> inman;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::CapsuleCollider> playerCollider;
    engine::Ref<engine::Animator> anim;
    engine::Ref<CameraController> cc;       // the first-person camera
    engine::Ref<AssistController> asscon;   // assist settings on the room manager
    engine::Ref<FistControl> fists;    // the arm, looked up in children
    engine::Ref<engine::AudioSource> aud;    // jump and dash sounds
    engine::Ref<engine::AudioSource> aud2;   // landing and third-wall-jump sounds (ground check)
    engine::Ref<engine::AudioSource> aud3;   // falling wind (wall check)

    // ===== Movement: running state =====
    bool activated = false;
    engine::Vector3 movementDirection;
    engine::Vector3 movementDirection2;
    engine::Vector3 airDirection;
    bool jumping = false;
    bool jumpCooldown = false;
    bool falling = false;
    float fallTime = 0;
    float fallSpeed = 0;
    int currentWallJumps = 0;
    engine::Vector3 wallJumpPos;
    float clingFade = 0;
    bool boost = false;
    float boostLeft = 0;
    float boostCharge = 300;  // stamina
    engine::Vector3 dodgeDirection;
    bool sliding = false;
    bool slideEnding = false;
    float slideSafety = 0;
    float slideLength = 0;
    float longestSlide = 0;
    bool crouching = false;
    bool standing = false;
    bool slowMode = false;
    bool stillHolding = false;
    float slamForce = 0;
    bool slamStorage = false;
    bool walking = false;
    bool quakeJump = false;
    engine::Vector3 hudOriginalPos, camOriginalPos;
    engine::Ref<engine::GameObject> currentFallParticle, currentSlideParticle, slideScrape, scrapeParticle;

    // ===== Shared by both sides =====
    int hp = 100;
    bool dead = false;
    bool hurting = false;   // hurt flash running: the body stays on its hit layer
    bool exploded = false;
    int difficulty = 2;
    int defaultRBConstraints = 0;

    // ===== Hooks =====
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    // ===== Movement operations =====
    void Move();
    void Dodge();
    void Jump();
    void WallJump();
    void StartSlide();
    void StopSlide();
    void Launch(engine::Vector3 position, float strength, float maxDistance);
    void JumpReady() { jumpCooldown = false; }
    void NotJumping() { jumping = false; }
    void EmptyStamina() { boostCharge = 0; }
    void FullStamina() { boostCharge = kMaxStamina; }

    // Stamina spent by a dash or dash jump, and by a slam shockwave.
    static constexpr float kMaxStamina = 300;
    static constexpr float kDashCost = 100;
    static constexpr float kShockwaveCost = 200;

    // True when major assists with infinite stamina are on.
    bool InfiniteStamina() const;
    // Spends stamina unless the assists make it free.
    void SpendStamina(float amount);
    // Ends a slam in progress: dashes and knock-backs cancel it.
    void CancelSlam();
    void CameraShake(float amount);
    engine::GameObject* Spawn(engine::GameObject* tmpl, engine::Vector3 position, engine::Quaternion rotation);

    // ===== Health side (NewMovementHealth.cpp) =====
    void StartHealth();        // when the component starts
    void UpdateDeathFade();    // frame step 2
    void UpdateFlashes();      // frame step 22
    void UpdateHardDamage();   // frame step 25

    // Set by the level data.
    bool canDie = true;        // false: a lethal hit leaves 1 health
    bool endlessMode = false;  // death keeps the HUD, shows no black screen, offers no restart
    engine::Ref<engine::Image> hurtScreen;    // red full-screen flash
    engine::Ref<engine::Image> blackScreen;   // death overlay
    engine::Ref<engine::Text> youDiedText;
    engine::Ref<engine::Image> greenHpFlash;  // heal flash
    engine::Ref<engine::GameObject> scrnBlood;  // splash template spawned on heals
    engine::Ref<engine::Canvas> fullHud;      // parent of the splashes; the hurt screen's canvas when unset
    std::shared_ptr<engine::AudioMixer> audmix;  // its "allPitch" fades out at death

    // Found at start or on first use.
    engine::Ref<engine::AudioSource> hurtAud;     // the hurt screen's
    engine::Ref<engine::AudioSource> greenHpAud;  // the heal flash's
    engine::Ref<engine::AudioSource> ccAud;       // the camera's, played at death
    engine::Ref<StyleHUD> shud;
    engine::Ref<GunControl> gunc;

    // Running state.
    float antiHp = 0;          // hard damage: health that cannot be healed back for now
    float antiHpCooldown = 0;  // seconds before the hard damage starts to drain
    float currentAllPitch = 1;
    engine::Color hurtColor, currentColor, blackColor, youDiedColor, greenHpColor;

    void GetHurt(int damage, bool invincible, float scoreLossMultiplier, bool explosion, bool instablack);
    void GetHealth(int health, bool silent);
    void SuperCharge();
    void Respawn();
    void ResetHardDamage();
    void Die(bool instablack);
    StyleHUD* StyleMeter();
    GunControl* Guns();
    void SetAllPitch(float pitch);

    static void Describe(engine::Schema<NewMovement>& s);
    static void DescribeMovement(engine::Schema<NewMovement>& s);
    static void DescribeHealth(engine::Schema<NewMovement>& s);

private:
    void UpdateInput(float& side, float& forward);
    void UpdateFall();
    void UpdateSlam();
    void UpdateJumpsAndCling();
    void UpdateSlide();
    void StandUp();
    void UpdateDash();
    void UpdateHudSway();
    void FindFists();
    void SetCameraDodgeDirection(engine::Vector3 dir);
    void DestroySlideEffects();
    bool GroundBelow(float distance) const;  // a ray down from the ground check
    float dt() const;
};

}  // namespace game
