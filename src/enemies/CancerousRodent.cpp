/*
 * Turns the creature level toward the player each frame and pushes it along its forward axis, with
 * health read from the Machine or the Statue, whichever harmless selects in Start. For the armed
 * kind, Update decides when a burst begins, and FireBurst then calls itself back through Invoke
 * until currentProjectiles is used up. The harmless kind settles its death in Update, the armed
 * kind in OnDisable.
 */
#include "enemies/CancerousRodent.h"
#include "combat/Combat.h"
#include "combat/Projectile.h"
#include "enemies/Machine.h"
#include "enemies/Statue.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr float kCreepSpeed = 100;      // velocity per unit of frame time: a slow crawl at any frame rate
constexpr float kBurstCoolDown = 3;     // seconds between bursts
constexpr float kShotInterval = 0.1f;   // seconds between the shots of a burst
constexpr float kShotPush = 2;          // velocity change along the muzzle
}  // namespace

void CancerousRodent::Start() {
    rb = GetComponent<engine::Rigidbody>();
    if (engine::GameObject* p = engine::GameObject::FindWithTag(tag::Player)) player = p->transform();
    // Just the body of its own kind is looked up; the other reference stays null, so code that
    // reads health has to branch on harmless.
    if (harmless) mach = GetComponent<Machine>();
    else stat = GetComponent<Statue>();
}

// A body that was not found reads as 0, the same as a dead one.
float CancerousRodent::BodyHealth() const {
    if (harmless) return mach ? mach->health : 0;
    return stat ? stat->health : 0;
}

void CancerousRodent::Update() {
    const float dt = engine::Time::deltaTime;
    if (rb && player) {
        engine::Vector3 p = player->position();
        // Aiming at the player's position on its own height keeps the body from tipping; straight
        // above or below, no direction is left and the turn is skipped.
        p.y = transform()->position().y;
        if (engine::Vector3::Distance(p, transform()->position()) > 0.0001f) transform()->LookAt(p);
        rb->SetVelocity(transform()->forward() * (dt * kCreepSpeed));
    }
    if (harmless) {
        if (mach && mach->health <= 0) {
            ActivateDeathObjects();
            if (auto* light = GetComponentInChildren<engine::Light>(true)) engine::Destroy(light->gameObject());
            // Removing this component ends its Update, so the death objects are not switched on
            // again every frame.
            engine::Destroy(this);
        }
        return;
    }
    if (!stat || stat->health <= 0) return;
    coolDown = engine::Mathf::MoveTowards(coolDown, 0, dt);
    if (coolDown > 0 || !player || !shootPoint) return;
    const engine::Vector3 from = shootPoint->position();
    const engine::Vector3 to = player->position() - from;
    // Blocked: it keeps its aim and fires the moment the player steps into view.
    if (engine::Physics::Raycast(from, to, to.magnitude(), lmask.value, engine::QueryTriggerInteraction::Ignore)) return;
    // Set at the burst's start, so it covers the shots too: with 5 shots the last leaves 0.4 s in,
    // and about 2.6 s of waiting remain.
    coolDown = kBurstCoolDown;
    currentProjectiles = projectileAmount;
    FireBurst();
}

void CancerousRodent::FireBurst() {
    if (shootPoint) {
        engine::GameObject* shot = combat::Spawn(projectile, shootPoint->position(), shootPoint->rotation());
        if (shot) {
            if (auto* body = shot->GetComponent<engine::Rigidbody>())
                body->AddForce(shootPoint->forward() * kShotPush, engine::ForceMode::VelocityChange);
            if (auto* proj = shot->GetComponent<Projectile>()) proj->target = player;
        }
    }
    // Counted even when nothing was spawned, so the chain ends in any case. An amount of 3 fires
    // at 0, 0.1 and 0.2 s; 1 or less gives a single call.
    --currentProjectiles;
    if (currentProjectiles > 0) Invoke("FireBurst", kShotInterval);
}

void CancerousRodent::ActivateDeathObjects() {
    for (auto& go : activateOnDeath)
        if (go) go->SetActive(true);
}

void CancerousRodent::OnDisable() {
    // Being disabled is not proof of death, hence the health test.
    if (!harmless && stat && stat->health <= 0) ActivateDeathObjects();
}

void CancerousRodent::Describe(engine::Schema<CancerousRodent>& s) {
    s.field("harmless", &CancerousRodent::harmless)
        .field("activateOnDeath", &CancerousRodent::activateOnDeath)
        .field("shootPoint", &CancerousRodent::shootPoint)
        .field("projectile", &CancerousRodent::projectile)
        .field("projectileAmount", &CancerousRodent::projectileAmount)
        .field("lmask", &CancerousRodent::lmask)
        .field("coolDown", &CancerousRodent::coolDown)
        .field("currentProjectiles", &CancerousRodent::currentProjectiles)
        .op("FireBurst", &CancerousRodent::FireBurst);
}

ENGINE_REGISTER(CancerousRodent);

}  // namespace game
