/*
 * Runs an enemy's ranged attacks at two rates: SlowUpdate decides at a fixed interval whether to
 * flee, approach or attack, while Update counts the cooldown down, chooses the facing and first
 * notices the target. Swing and Melee stop the agent, start an animation and set swinging, which
 * keeps SlowUpdate idle until SwingEnd or CancelAttack clears it. In between, clip events put a
 * projectile in the hand, open the attack window and replace the held copy with a real shot. The
 * weak point sits on the held copy meanwhile, so each path that removes the copy goes through
 * DropHeldProjectile, which puts the weak point back.
 */
#include "enemies/ZombieProjectiles.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "combat/Projectile.h"
#include "engine/render/TrailRenderer.h"
#include "enemies/Services.h"
#include "enemies/SwingCheck2.h"
#include "enemies/Zombie.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/scene/World.h"
#include "player/input/KeyCode.h"
#include "player/input/NewInput.h"
#include "world/Names.h"

namespace game {

namespace {
// The swing trail, whatever renders it.
engine::TrailRenderer* FirstTrail(engine::GameObject* go) { return go->GetComponentInChildren<engine::TrailRenderer>(true); }

constexpr float kChaserThinkEvery = 0.1f, kThinkEvery = 0.5f;  // seconds between decisions
constexpr float kFleeDistance = 15;    // an afraid husk flees a target closer than this
constexpr float kFleeStep = 10;        // how far the flee point lies from the husk
constexpr float kFleeSampleRadius = 1;
constexpr float kStuckSpeed = 1;       // a fleeing husk slower than this is getting stuck
constexpr float kStuckPerThink = 0.5f;
// One slow think adds 0.5, so a single one stays under the limit and the second in a row reaches
// 1.0 and passes it.
constexpr float kStuckLimit = 0.75f;   // stuck this long, it turns and fights
constexpr float kMeleeReach = 3;
constexpr float kThrowRange = 30;
constexpr float kStandingSpeed = 2.5f; // slower than this counts as standing for an attack
constexpr float kHeightForHighThrow = 5;
// Far longer than a clip, so the countdown in Update cannot run out mid-throw; SwingEnd or
// CancelAttack sets the real value.
constexpr float kSwingHold = 99;       // the cooldown is held while an attack plays
constexpr float kSpotCoolDown = 1;
constexpr float kTurnBlend = 3.5f;     // per second, at the middle difficulty
constexpr float kAimRate = 20;
constexpr float kWanderDistance = 10;
constexpr float kThrowSpeedHard = 1.35f, kShotSpeedHard = 1.25f;
// Lifts the start of the downward ray off the floor, so that a target whose origin lies on the
// ground still has the ground below it.
constexpr float kRayLift = 0.1f;

engine::Vector3 Flat(engine::Vector3 v, float y) { return engine::Vector3(v.x, y, v.z); }
}  // namespace

void ZombieProjectiles::OnEnable() {
    if (!zmb) zmb = GetComponent<Zombie>();
    if (playerSpotted) RequestMusic();
}

// The flag pairs one request with one release, so OnEnable, Start and Update can all call this
// without asking twice.
void ZombieProjectiles::RequestMusic() {
    if (!zmb || zmb->friendly || musicRequested || zmb->limp) return;
    musicRequested = true;
    zmb->musicRequested = true;
    services::RequestBattleMusic();
}

// A limp or friendly husk keeps its request here; zmb->musicRequested still records that one is
// open.
void ZombieProjectiles::OnDisable() {
    if (!musicRequested || !zmb || zmb->limp || zmb->friendly) return;
    musicRequested = false;
    zmb->musicRequested = false;
    services::ReleaseBattleMusic();
}

void ZombieProjectiles::Start() {
    if (!zmb) zmb = GetComponent<Zombie>();
    player = engine::GameObject::FindWithTag(tag::Player);
    camObj = engine::GameObject::FindWithTag(tag::MainCamera);
    if (zmb) {
        nma = zmb->nma;
        anim = zmb->anim;
    }
    eid = GetComponent<EnemyIdentifier>();
    difficulty = services::Difficulty();
    if (difficulty > 2) coolDownReduce = 1;
    // Remembered before SpawnProjectile can move the weak point to the held projectile;
    // DropHeldProjectile restores this value.
    if (eid) origWP = eid->weakPoint;
    if (hasMelee)
        for (SwingCheck2* check : GetComponentsInChildren<SwingCheck2>(true)) swingChecks.emplace_back(check);
    if (playerSpotted) RequestMusic();
    // The call goes by name, the same one Describe registers. The interval is read from chaser
    // once, so changing the switch later does not change the pace.
    InvokeRepeating("SlowUpdate", 0, chaser ? kChaserThinkEvery : kThinkEvery);
}

// SlowUpdate and Update use zmb, nma and the target without further checks once this has returned
// true.
bool ZombieProjectiles::Ready() const {
    return zmb && zmb->grounded && nma && nma->enabled() && !zmb->limp && zmb->target;
}

float ZombieProjectiles::AgentSpeed() const { return nma ? nma->velocity().magnitude() : 0; }

// Casts from the head, or the body's origin without one, exactly as far as the target, so things
// behind it do not count. Any hit means blocked, so the mask must hold what hides a target and not
// the target itself.
bool ZombieProjectiles::CanSee() const {
    if (!zmb || !zmb->target) return false;
    engine::Vector3 eye = head ? head->transform()->position() : transform()->position();
    engine::Vector3 d = zmb->target->position() - eye;
    return !engine::Physics::Raycast(eye, d, d.magnitude(), lookForPlayerMask.value,
                                     engine::QueryTriggerInteraction::Ignore);
}

// The target's height is replaced by the husk's own, so the body only turns about the vertical and
// never tilts.
void ZombieProjectiles::FaceTarget() {
    if (!zmb || !zmb->target) return;
    transform()->LookAt(Flat(zmb->target->position(), transform()->position().y));
}

// Sends the agent to the floor below a jumping or flying target, since a point in the air may have
// no mesh near it. Callers must have passed Ready.
void ZombieProjectiles::WalkToGroundUnderTarget() {
    const engine::Vector3 t = zmb->target->position();
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(t + engine::Vector3(0, kRayLift, 0), engine::Vector3::down(), hit,
                                 engine::Physics::kInfinity, lookForPlayerMask.value))
        nma->SetDestination(hit.point);
    else
        nma->SetDestination(t);
}

void ZombieProjectiles::SlowUpdate() {
    if (!gameObject()->activeInHierarchy() || !Ready() || swinging) return;
    const engine::Vector3 here = transform()->position();
    const float d = engine::Vector3::Distance(zmb->target->position(), here);

    if (afraid && d < kFleeDistance) {
        nma->updateRotation = true;
        engine::Vector3 away = (zmb->target->position() - here).normalized();
        // With the husk at the origin and the target at (3, 0, 4), away is (0.6, 0, 0.8) and the
        // flee point (-6, 0, -8). The height is dropped after normalizing, so a target well above
        // or below gives a shorter step.
        engine::Vector3 flee = here - engine::Vector3(away.x, 0, away.z) * kFleeStep;
        engine::NavMeshHit hit;
        // Prefers mesh within 1 of the flee point, then the nearest mesh edge, and takes the raw
        // point only when both searches fail.
        if (engine::NavMesh::SamplePosition(flee, hit, kFleeSampleRadius, engine::NavMesh::AllAreas))
            targetPosition = hit.position;
        else if (engine::NavMesh::FindClosestEdge(flee, hit, engine::NavMesh::AllAreas))
            targetPosition = hit.position;
        else
            targetPosition = flee;
        nma->SetDestination(targetPosition);
        if (AgentSpeed() < kStuckSpeed) lengthOfStop += kStuckPerThink;
        else lengthOfStop = 0;
    }

    // A husk that is not afraid always comes here; an afraid one only when the target is beyond 15
    // or it has been stuck too long. In the stuck case the destination set here replaces the flee
    // point.
    if (d > kFleeDistance || lengthOfStop > kStuckLimit || !afraid) {
        lengthOfStop = 0;
        // At distance 10 with 0.4 of cooldown left, a chaser fails this and keeps walking, while
        // any other husk that sees its target passes and waits in place for the cooldown.
        const bool mayAttack = playerSpotted && (!chaser || d < kMeleeReach || coolDown == 0) &&
                               (d < kThrowRange || stationary) && CanSee();
        if (mayAttack) {
            seekingPlayer = false;
            // A wanderer keeps the walk SwingEnd gave it while the cooldown runs, and is halted
            // only once it is ready to throw. One that is also a chaser is not halted here at all.
            if (!wanderer || (!chaser && !(coolDown > 0))) nma->SetDestination(here);
            // Melee does not look at the cooldown. A throw needs it spent and the agent slowed to
            // 2.5 or less, so a husk that was just halted may throw only at a later think.
            if (hasMelee && d <= kMeleeReach) Melee();
            else if (coolDown <= 0 && AgentSpeed() <= kStandingSpeed) Swing();
        } else if (!stationary) {
            if (chaser) {
                WalkToGroundUnderTarget();
            } else {
                // Keeps Update from snapping the body to the target while the agent is only
                // starting to walk.
                seekingPlayer = true;
                nma->updateRotation = true;
                nma->SetDestination(zmb->target->position());
            }
        }
    }
}

void ZombieProjectiles::Update() {
    if (!Ready()) return;
    const float dt = engine::Time::deltaTime;
    // Moves towards zero from either side, so a negative cooldown left by SwingEnd rises to
    // exactly zero, the value a chaser waits for.
    coolDown = engine::Mathf::MoveTowards(coolDown, 0, dt);
    // A debugging aid kept from development: hold 8 to watch the agent's velocity.
    if (NewInput::GetKey(key::Alpha8)) engine::Log::Info(services::VectorText(nma->velocity()));

    const float speed = AgentSpeed();
    // Standing with a known target, the husk faces it outright. Rotation is handed to the agent
    // only above the standing speed, so the two do not fight over the body.
    if (speed <= kStandingSpeed && playerSpotted && !seekingPlayer && (!wanderer || !swinging || chaser)) {
        if (anim) anim->SetBool("Running", false);
        nma->updateRotation = false;
        FaceTarget();
    } else if (speed > kStandingSpeed) {
        if (anim) anim->SetBool("Running", true);
        nma->updateRotation = true;
    } else {
        // A wanderer swinging while slow turns to its target as fast as the difficulty allows.
        if (anim) anim->SetBool("Running", false);
        // Slow husks that have not spotted anyone or are still seeking also land here.
        nma->updateRotation = false;
        engine::Vector3 t = Flat(zmb->target->position(), transform()->position().y);
        // From difficulty 3 the turn is instant, at 2 it is blended, and below 2 the body keeps
        // its rotation. At 60 frames a second the blend covers about 0.058 of the remaining turn
        // each frame.
        if (difficulty >= 3) {
            FaceTarget();
        } else if (difficulty == 2 && t != transform()->position()) {
            // The check above rules out a zero direction, which gives no rotation to look along.
            engine::Quaternion look = engine::Quaternion::LookRotation(t - transform()->position());
            transform()->SetRotation(engine::Quaternion::Slerp(transform()->rotation(), look, kTurnBlend * dt));
        }
    }

    if (!playerSpotted && CanSee()) {
        seekingPlayer = false;
        playerSpotted = true;
        // The first attack waits 1 second, or 0.5 when the difficulty is above 2.
        coolDown = kSpotCoolDown - 0.5f * coolDownReduce;
        if (player && zmb->target.get() == player->transform()) RequestMusic();
    }
}

void ZombieProjectiles::LateUpdate() {
    if (!aiming || !aimer || !zmb || !zmb->target) return;
    // The step shrinks as the ease nears 1, so the aim starts fast and settles. At 60 frames a
    // second it goes 0, 0.33, 0.56 and so on.
    aimEase = engine::Mathf::MoveTowards(aimEase, 1, engine::Time::deltaTime * (kAimRate - kAimRate * aimEase));
    engine::Vector3 to = zmb->target->position() - aimer->position();
    if (to == engine::Vector3::zero()) return;
    // Blends from the rotation saved in DamageStart, not from the current one, so that aimEase
    // alone sets how far the turn has come.
    aimer->SetRotation(engine::Quaternion::Slerp(origRotation, engine::Quaternion::LookRotation(to), aimEase));
}

void ZombieProjectiles::Swing() {
    swinging = true;
    seekingPlayer = false;
    if (nma && nma->enabled()) {
        nma->isStopped = true;
        nma->updateRotation = false;
    }
    FaceTarget();
    if (anim) {
        float dy = zmb && zmb->target ? transform()->position().y - zmb->target->position().y : 0;
        // A height difference above 5, up or down, forces type 1; otherwise the type is random.
        anim->SetFloat("AttackType", engine::Mathf::Abs(dy) > kHeightForHighThrow
                                         ? 1.0f
                                         : static_cast<float>(engine::Random::Range(0, 2)));
        anim->SetTrigger("Swing");
    }
    coolDown = kSwingHold;
}

// Unlike Swing this leaves the cooldown alone, and SwingEnd sets the next one.
void ZombieProjectiles::Melee() {
    swinging = true;
    seekingPlayer = false;
    if (nma && nma->enabled()) {
        nma->isStopped = true;
        nma->updateRotation = false;
    }
    FaceTarget();
    if (engine::TrailRenderer* t = Trail())
        if (auto* a = t->GetComponent<engine::AudioSource>()) a->Play();
    if (anim) anim->SetTrigger("Melee");
}

// Found on first use and kept; null when no child has a trail, so callers check it.
engine::TrailRenderer* ZombieProjectiles::Trail() {
    if (!tr) tr = FirstTrail(gameObject());
    return tr.get();
}

// Also runs when nothing is held, in which case it only restores the weak point.
void ZombieProjectiles::DropHeldProjectile() {
    if (currentDecProjectile) engine::Destroy(currentDecProjectile.get());
    currentDecProjectile = nullptr;
    if (eid) eid->weakPoint = origWP;
}

void ZombieProjectiles::SpawnProjectile() {
    if (!decProjectile || !decProjectileSpawner) return;
    engine::Transform* hand = decProjectileSpawner->transform();
    // Parented to the spawner so that it follows the hand through the clip.
    currentDecProjectile = engine::Instantiate(decProjectile.get(), hand->position(), hand->rotation(), hand);
    // Until the copy is dropped, hitting the held projectile is hitting the weak point.
    if (eid) eid->weakPoint = currentDecProjectile;
}

void ZombieProjectiles::DamageStart() {
    if (!hasMelee)
        if (engine::TrailRenderer* t = Trail()) t->SetEnabled(true);
    if (zmb) zmb->attacking = true;
    if (aimer) {
        // LateUpdate blends from this rotation, so it has to be saved before aiming starts.
        origRotation = aimer->rotation();
        aiming = true;
    }
}

// The Projectile may sit on the root or on a child, even an inactive one. Above difficulty 2 its
// own speed is scaled, so 40 becomes 54 for a throw and 50 for a shot.
void ZombieProjectiles::SetupProjectile(engine::GameObject* shot, float hardSpeedFactor) {
    if (!shot) return;
    Projectile* p = shot->GetComponent<Projectile>();
    if (!p) p = shot->GetComponentInChildren<Projectile>(true);
    if (!p) return;
    p->safeEnemyType = EnemyType::Zombie;
    if (difficulty > 2) p->speed *= hardSpeedFactor;
}

void ZombieProjectiles::ThrowProjectile() {
    // The held copy goes first, even if there is no real projectile to replace it.
    DropHeldProjectile();
    if (!projectile) return;
    engine::Vector3 from = shootPos ? shootPos->position() : transform()->position();
    currentProjectile = engine::Instantiate(projectile.get(), from, transform()->rotation());
    engine::GameObject* shot = currentProjectile.get();
    if (!shot || !zmb || !zmb->target) return;
    if (player && zmb->target.get() == player->transform()) {
        // The player is aimed at through the camera, so the shot goes for the view and not the
        // body's origin.
        if (camObj) shot->transform()->LookAt(camObj->transform()->position());
    } else {
        // Aim at the enemy's first limb; a target without links is aimed at where it stands.
        engine::Vector3 aim = zmb->target->position();
        if (zmb->targetedEnemy)
            if (auto* link = zmb->targetedEnemy->GetComponentInChildren<EnemyIdentifierIdentifier>()) 
                aim = link->transform()->position();
        shot->transform()->LookAt(aim);
    }
    SetupProjectile(shot, kThrowSpeedHard);
}

void ZombieProjectiles::ShootProjectile() {
    // Set here as well, so that SlowUpdate stays idle until SwingEnd even if the clip was not
    // started by Swing.
    swinging = true;
    DropHeldProjectile();
    if (!projectile) return;
    // The shot leaves along the spawner's own rotation; unlike ThrowProjectile this does not turn
    // it to the target.
    engine::Transform* from = decProjectileSpawner ? decProjectileSpawner->transform() : transform();
    currentProjectile = engine::Instantiate(projectile.get(), from->position(), from->rotation());
    SetupProjectile(currentProjectile.get(), kShotSpeedHard);
}

void ZombieProjectiles::SwingEnd() {
    swinging = false;
    ReleaseAgent();
    // Gives 1 to 2.5 seconds, or 0 to 1.5 above difficulty 2.
    coolDown = engine::Random::Range(1.0f, 2.5f) - coolDownReduce;
    if (wanderer && nma && nma->enabled() && nma->isOnNavMesh()) {
        // A random point 10 away in any direction, up and down included, is snapped to walkable
        // mesh within 10. If none is found the husk keeps its old destination but still gets the
        // wanderer's cooldown.
        engine::Vector3 spot = transform()->position() + engine::Random::onUnitSphere() * kWanderDistance;
        engine::NavMeshHit hit;
        if (engine::NavMesh::SamplePosition(spot, hit, kWanderDistance, 1 << engine::NavMesh::kWalkableArea))
            nma->SetDestination(hit.position);
        // Above difficulty 2 this runs from -1 to 1; a negative value already allows a throw.
        coolDown = engine::Random::Range(0.0f, 2.0f) - coolDownReduce;
    }
    if (engine::TrailRenderer* t = Trail()) t->SetEnabled(false);
}

// The agent is let go even while it is switched off (a knock-back or fall in mid-throw), so
// that it walks again when the body hands it back.
void ZombieProjectiles::ReleaseAgent() {
    // The mesh question is put only to an enabled agent; one that is enabled but off the mesh is
    // left as it is.
    if (nma && (!nma->enabled() || nma->isOnNavMesh())) nma->isStopped = false;
}

void ZombieProjectiles::MeleePrep() {
    if (zmb) zmb->attacking = true;
}

void ZombieProjectiles::MeleeDamageStart() {
    if (engine::TrailRenderer* t = Trail()) {
        t->SetEnabled(true);
        t->emitting = true;
    }
    // The list is filled in Start only when hasMelee is set, and a check may have been destroyed
    // since.
    for (auto& check : swingChecks)
        if (check) check->DamageStart();
}

void ZombieProjectiles::MeleeDamageEnd() {
    // Only the emission stops, so the drawn part can fade; SwingEnd switches the renderer off.
    if (engine::TrailRenderer* t = Trail()) t->emitting = false;
    for (auto& check : swingChecks)
        if (check) check->DamageStop();
    if (zmb) zmb->attacking = false;
}

// Closes the attack window but leaves swinging set; the husk decides again only after SwingEnd.
void ZombieProjectiles::DamageEnd() {
    if (!hasMelee)
        if (engine::TrailRenderer* t = Trail()) t->SetEnabled(false);
    DropHeldProjectile();
    if (zmb) zmb->attacking = false;
    aiming = false;
    // The next aim must start from its own saved rotation, so the blend goes back to zero.
    aimEase = 0;
}

void ZombieProjectiles::CancelAttack() {
    engine::Log::Info("Cancelled Attack");
    engine::Log::Info("Cancelled Attack");
    swinging = false;
    // Without this the value Swing set would take about 99 seconds to run out.
    coolDown = 0;
    ReleaseAgent();  // the attack's own end will not come
    DropHeldProjectile();
    if (engine::TrailRenderer* t = Trail()) t->SetEnabled(false);
    if (zmb) zmb->attacking = false;
}

// Clip events and stored data refer to these strings, so renaming a member must not change its
// string.
void ZombieProjectiles::Describe(engine::Schema<ZombieProjectiles>& s) {
    s.field("stationary", &ZombieProjectiles::stationary)
        .field("smallRay", &ZombieProjectiles::smallRay)
        .field("wanderer", &ZombieProjectiles::wanderer)
        .field("afraid", &ZombieProjectiles::afraid)
        .field("chaser", &ZombieProjectiles::chaser)
        .field("hasMelee", &ZombieProjectiles::hasMelee)
        .field("coolDown", &ZombieProjectiles::coolDown)
        .field("projectile", &ZombieProjectiles::projectile)
        .field("shootPos", &ZombieProjectiles::shootPos)
        .field("head", &ZombieProjectiles::head)
        .field("playerSpotted", &ZombieProjectiles::playerSpotted)
        .field("lookForPlayerMask", &ZombieProjectiles::lookForPlayerMask)
        .field("seekingPlayer", &ZombieProjectiles::seekingPlayer)
        .field("decProjectileSpawner", &ZombieProjectiles::decProjectileSpawner)
        .field("decProjectile", &ZombieProjectiles::decProjectile)
        .field("aimer", &ZombieProjectiles::aimer)
        .op("SlowUpdate", &ZombieProjectiles::SlowUpdate)
        .op("CancelAttack", &ZombieProjectiles::CancelAttack)
        .op("MeleePrep", &ZombieProjectiles::MeleePrep)
        .op("MeleeDamageStart", &ZombieProjectiles::MeleeDamageStart)
        .op("MeleeDamageEnd", &ZombieProjectiles::MeleeDamageEnd)
        .op("SwingEnd", &ZombieProjectiles::SwingEnd)
        .op("SpawnProjectile", &ZombieProjectiles::SpawnProjectile)
        .op("DamageStart", &ZombieProjectiles::DamageStart)
        .op("ThrowProjectile", &ZombieProjectiles::ThrowProjectile)
        .op("ShootProjectile", &ZombieProjectiles::ShootProjectile)
        .op("DamageEnd", &ZombieProjectiles::DamageEnd);
}
ENGINE_REGISTER(ZombieProjectiles);

}  // namespace game
