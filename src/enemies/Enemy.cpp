/*
 * Walks an enemy after the player on the navigation mesh, carries it over links, swings at the
 * player and finally turns it into a ragdoll. FixedUpdate steers while grounded is set and
 * otherwise waits for the ground check; Update handles the lunge, the facing and the animation
 * speed. Swing and DamageStart raise the flags track and damaging that Update reads, and the agent
 * stands still from Swing until SwingEnd. GoLimp destroys the agent, animator and main body, so
 * their uses are guarded by null checks.
 */
#include "enemies/Enemy.h"
#include "enemies/SwingCheck.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "player/GroundCheck.h"
#include "world/ActivateNextWave.h"
#include "world/Names.h"

using engine::Vector3;

namespace game {

namespace {
// With the upper bound excluded, the whole-number draw gives a radius of 2, 3 or 4.
constexpr int kMinRadius = 2, kMaxRadius = 5;  // whole units, upper bound excluded
constexpr float kSpawnEffectHeight = 1.5f;
constexpr float kLinkSpeed = 8;                // agent speed while leaping a link
constexpr float kLungeSpeed = 18;              // units per second forward during a swing
constexpr float kSwingCoolDown = 1.5f;         // seconds between swings
}  // namespace

void Enemy::Start() {
    player = engine::GameObject::FindWithTag(tag::Player);
    nma = GetComponent<engine::NavMeshAgent>();
    anim = GetComponent<engine::Animator>();
    rb = GetComponent<engine::Rigidbody>();
    gc = GetComponentInChildren<GroundCheck>();
    if (SwingCheck* swing = GetComponentInChildren<SwingCheck>()) aud = swing->GetComponent<engine::AudioSource>();
    // The search also returns the main body, which is left out because GoLimp destroys it and
    // frees just the bodies in this list.
    for (engine::Rigidbody* body : GetComponentsInChildren<engine::Rigidbody>(true))
        if (body != rb.get()) rbs.emplace_back(body);
    if (engine::NavMeshAgent* agent = nma.get()) {
        agent->radius = static_cast<float>(engine::Random::Range(kMinRadius, kMaxRadius));
        // Kept because a leap overwrites the agent's speed; landing puts this value back.
        defaultSpeed = agent->speed;
    }
    if (spawnIn && spawnEffect)
        engine::Instantiate(spawnEffect.get(), transform()->position() + Vector3::up() * kSpawnEffectHeight,
                            transform()->rotation());
}

void Enemy::FixedUpdate() {
    engine::NavMeshAgent* agent = nma.get();
    if (grounded) {
        if (agent && agent->isActiveAndEnabled() && player) {
            agent->SetDestination(player->transform()->position());
            if (anim) anim->SetBool("Running", agent->velocity().magnitude() > 0);
            if (agent->isOnOffMeshLink()) {
                // Leaving the mesh: a leap up and ahead, the body carried by its own speed.
                grounded = false;
                agent->speed = kLinkSpeed;
                transform()->SetPosition(transform()->position() + transform()->up() + transform()->forward());
                if (rb) rb->AddForce(transform()->up() + agentVelocity * 10, engine::ForceMode::VelocityChange);
            }
        }
    } else if (gc && gc->onGround) {
        // Reached only after a leap cleared grounded; until then no new destination is set.
        grounded = true;
        if (agent) agent->speed = defaultSpeed;
    }
}

void Enemy::Update() {
    const float dt = engine::Time::deltaTime;
    // The move is along its own forward axis, on top of what the agent does: 0.2 s of damaging
    // covers 3.6 units.
    if (damaging) transform()->Translate(Vector3::forward() * kLungeSpeed * dt);
    engine::NavMeshAgent* agent = nma.get();
    engine::Animator* animator = anim.get();
    if (grounded && agent && agent->isActiveAndEnabled() && animator) {
        const float moving = agent->velocity().magnitude();
        // The animation follows the real pace: moving at 4 with an agent speed of 8 plays it at
        // half speed. Standing still gives 1, so the idle pose is not frozen.
        animator->speed = moving > 0 && agent->speed > 0 ? moving / agent->speed : 1;
    }
    coolDown = coolDown > dt ? coolDown - dt : 0;
    if (animator) animator->SetFloat("Speed", animator->speed);
    if (track && player) {
        Vector3 target = player->transform()->position();
        // Looking at the player on its own height turns it without tilting.
        target.y = transform()->position().y;
        transform()->LookAt(target);
    }
}

engine::TrailRenderer* Enemy::Trail() {
    // Looked up on first use and then kept, inactive children included.
    if (!tr) tr = GetComponentInChildren<engine::TrailRenderer>(true);
    return tr.get();
}

void Enemy::Swing() {
    track = true;
    // The cool-down is set here but not tested, so a caller that wants the pause must check it
    // before calling.
    coolDown = kSwingCoolDown;
    if (nma) nma->isStopped = true;
    if (anim) anim->SetTrigger("Swing");
}

void Enemy::SwingEnd() {
    if (nma) nma->isStopped = false;
    if (engine::TrailRenderer* t = Trail()) t->emitting = false;
}

void Enemy::DamageStart() {
    damaging = true;
    if (aud) aud->Play();
    if (engine::TrailRenderer* t = Trail()) t->emitting = true;
}

void Enemy::GoLimp() {
    track = false;
    // The agent and animator go before the parts are freed, as they would otherwise keep moving
    // the body against the physics.
    if (engine::NavMeshAgent* agent = nma.get()) engine::Destroy(agent);
    nma = nullptr;
    if (anim) engine::Destroy(anim.get());
    if (auto* own = GetComponent<engine::Collider>()) engine::Destroy(own);
    if (SwingCheck* swing = GetComponentInChildren<SwingCheck>()) engine::Destroy(swing);
    if (rb) engine::Destroy(rb.get());
    // A repeated call skips this block, so the wave counts this enemy once.
    if (!limp) {
        for (auto& part : rbs)
            if (engine::Rigidbody* body = part.get()) {
                // Kinematic parts ignore forces and gravity; clearing that lets them fall.
                body->SetKinematic(false);
                body->SetUseGravity(true);
            }
        if (ActivateNextWave* wave = GetComponentInParent<ActivateNextWave>()) ++wave->deadEnemies;
    }
    limp = true;
}

void Enemy::Describe(engine::Schema<Enemy>& s) {
    s.field("spawnIn", &Enemy::spawnIn)
        .field("spawnEffect", &Enemy::spawnEffect)
        .field("agentVelocity", &Enemy::agentVelocity)
        .op("GoLimp", &Enemy::GoLimp)
        .op("Swing", &Enemy::Swing)
        .op("SwingEnd", &Enemy::SwingEnd)
        .op("DamageStart", &Enemy::DamageStart)
        .op("DamageEnd", &Enemy::DamageEnd)
        .op("StopTracking", &Enemy::StopTracking);
}
ENGINE_REGISTER(Enemy);

}  // namespace game
