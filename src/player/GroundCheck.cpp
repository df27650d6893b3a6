/*
 * Turns trigger contacts at the feet into flags and times what follows a slam. The enter, stay and
 * exit callbacks set onGround, canJump and the remembered colliders, and Update clears a flag once
 * its collider no longer counts. A slam that meets the environment starts superJumpChance; when
 * that runs out, the shockwave may fire and extraJumpChance starts. Only when the second window
 * ends is nmov's slamForce cleared, so the shockwave can still read it.
 */
#include "player/GroundCheck.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "combat/Breakable.h"
#include "combat/PhysicalShockwave.h"
#include "player/NewMovement.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr float kSlamKnockback = 5000;    // force per unit from the enemy to the feet
constexpr float kSlamDamage = 2;
constexpr float kShockwaveScale = 2.25f;  // shockwave force per unit of slam strength
constexpr float kEnemyUnderfootReach = 40;

bool Slippery(const engine::Collider& c) { return c.gameObject()->CompareTag(tag::Slippery); }
}  // namespace

void GroundCheck::Start() { FindPlayer(); }

// Does nothing once nmov is set. A landing calls it again, so contact that comes before Start
// still has a player when the windows close.
void GroundCheck::FindPlayer() {
    if (!nmov) nmov = GetComponentInParent<NewMovement>();
}

// Slippery surfaces never count. Others must be on an accepted layer and, when enemy is set, also
// carry one of three tags.
bool GroundCheck::IsGround(const engine::Collider& other) const {
    if (Slippery(other)) return false;
    int l = other.gameObject()->layer();
    if (!layer::IsEnvironment(l) && l != layer::EnemySolid && l != layer::ExtraGround) return false;
    if (!enemy) return true;
    const engine::GameObject* go = other.gameObject();
    return go->CompareTag(tag::Floor) || go->CompareTag(tag::Wall) || go->CompareTag(tag::GlassFloor);
}

// The slam windows close here, and the shockwave fires when the slide key is still held.
void GroundCheck::Update() {
    const float dt = engine::Time::deltaTime;
    // The extra window opened this frame starts counting next frame, so it lasts its full length.
    const bool extraWasOpen = extraJumpChance > 0;
    // At 0.0167 s a frame, the 0.075 s window closes on the fifth countdown.
    if (superJumpChance > 0) {
        superJumpChance -= dt;
        // A countdown by frame time lands below zero, not on it: close at zero or below.
        if (superJumpChance <= 0) {
            superJumpChance = 0;
            // Must come before stillHolding is cleared below, or the wave would never fire.
            if (shockwave && nmov && nmov->stillHolding) FireShockwave();
            extraJumpChance = kExtraJumpWindow;
            if (nmov) nmov->stillHolding = false;
        }
    }
    if (extraWasOpen) {
        extraJumpChance -= dt;
        if (extraJumpChance <= 0) {
            extraJumpChance = 0;
            if (nmov) nmov->slamForce = 0;
        }
    }
    engine::Collider* col = currentCol.get();
    // Does not wait for an exit event: ground that is destroyed, disabled or moved to the
    // shattered glass layer stops counting here.
    if (!col || !col->enabled() || col->gameObject()->layer() == layer::ShatteredGlass) onGround = false;
    engine::Collider* enemyCol = currentEnemyCol.get();
    if (!enemyCol || !enemyCol->gameObject()->activeInHierarchy() ||
        engine::Vector3::Distance(enemyCol->transform()->position(), transform()->position()) >= kEnemyUnderfootReach)
        canJump = false;
}

// The caller has checked nmov and shockwave. With too little stamina only the fail sound plays,
// and the extra-jump window still opens afterwards.
void GroundCheck::FireShockwave() {
    if (nmov->boostCharge < NewMovement::kShockwaveCost) {
        nmov->Spawn(nmov->staminaFailSound, transform()->position(), engine::Quaternion::identity());
        return;
    }
    engine::GameObject* wave =
        engine::Instantiate(shockwave.get(), transform()->position(), engine::Quaternion::identity());
    // Scales the force each ring already has: a slamForce of 2 multiplies it by 4.5.
    if (wave)
        for (PhysicalShockwave* ring : wave->GetComponentsInChildren<PhysicalShockwave>(true))
            ring->force *= nmov->slamForce * kShockwaveScale;
    nmov->SpendStamina(NewMovement::kShockwaveCost);
    nmov->CameraShake(0.75f);
}

void GroundCheck::OnTriggerEnter(engine::Collider& other) {
    if (IsGround(other)) currentCol = &other;
    // Ground is remembered for any contact, but what follows applies only during a slam.
    if (!heavyFall) return;
    int l = other.gameObject()->layer();
    if (l == layer::Limb || l == layer::EnemySolid) {
        SlamIntoEnemy(other);
    } else if (layer::IsEnvironment(l)) {
        FindPlayer();
        Breakable* breakable = other.gameObject()->GetComponent<Breakable>();
        // A weak floor breaks under the slam, which goes on through it.
        if (breakable && breakable->weak) breakable->Break();
        else heavyFall = false;
        // Opens even when a weak floor broke and heavyFall stays on. Hitting an enemy opens no
        // window.
        superJumpChance = kSuperJumpWindow;
    }
}

void GroundCheck::SlamIntoEnemy(engine::Collider& other) {
    EnemyIdentifier* eid = EnemyIdentifierIdentifier::EnemyOf(other.gameObject());
    if (!eid) return;
    engine::Vector3 at = other.transform()->position();
    eid->hitter = "ground slam";
    // The force points from the limb to the feet and grows with their distance: 1.5 units apart
    // gives 7500.
    eid->DeliverDamage(other.gameObject(), (transform()->position() - at) * kSlamKnockback, at, kSlamDamage, true, 0);
    // An enemy that exploded does not stop the slam, which carries on through it.
    if (!eid->exploded) heavyFall = false;
}

void GroundCheck::OnTriggerStay(engine::Collider& other) {
    if (IsGround(other)) {
        onGround = true;
        if (!currentCol) currentCol = &other;
        canJump = false;
    } else if (other.gameObject()->layer() == layer::EnemyTrigger && !Slippery(other)) {
        currentEnemyCol = &other;
        canJump = true;
    }
}

// Leaving one ground collider clears onGround even if another is still touched; the next
// OnTriggerStay for that one sets it again.
void GroundCheck::OnTriggerExit(engine::Collider& other) {
    if (IsGround(other)) onGround = false;
    else if (other.gameObject()->layer() == layer::EnemyTrigger && !Slippery(other)) canJump = false;
}

void GroundCheck::Describe(engine::Schema<GroundCheck>& s) {
    s.field("shockwave", &GroundCheck::shockwave)
        .field("enemy", &GroundCheck::enemy)
        // Read by name by the style calculator, glass and enemies.
        .field("onGround", &GroundCheck::onGround)
        .field("canJump", &GroundCheck::canJump)
        .field("heavyFall", &GroundCheck::heavyFall)
        .field("superJumpChance", &GroundCheck::superJumpChance)
        .field("extraJumpChance", &GroundCheck::extraJumpChance);
}
ENGINE_REGISTER(GroundCheck);

}  // namespace game
