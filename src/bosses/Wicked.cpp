/*
 * Update tests sight every frame and lets playerSpotTime decide the rest: sight refills it, lost
 * sight drains it, and while any is left the agent is sent to the player instead of its patrol
 * point. GetHit ends a chase by emptying that timer and warping the agent away. A collision goes
 * through GetHit as well, after hurting the player if he was the one touched.
 */
#include "bosses/Wicked.h"
#include "combat/Combat.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Schema.h"
#include "player/NewMovement.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr float kPatrolSpeed = 8, kChaseSpeed = 22;  // units per second
constexpr float kChaseMemory = 5;                    // seconds it hunts on after losing sight
constexpr float kEyeHeight = 2;                      // its eyes above its feet
constexpr float kPointReached = 1;                   // this near a patrol point it picks the next
constexpr int kTouchDamage = 999;                    // a touch always kills
}  // namespace

void Wicked::Start() {
    player = engine::GameObject::FindWithTag(tag::Player);
    nma = GetComponent<engine::NavMeshAgent>();
    aud = GetComponent<engine::AudioSource>();
    if (patrolPoints.empty())
        engine::Log::Info("Wicked \"" + gameObject()->name() + "\": no patrolPoints, it stands when not chasing");
    // A goal set by the level is kept as the first stop; later ones are drawn at random, and the
    // same point may come up twice running.
    if (!targetPoint) PickPatrolPoint();
}

void Wicked::PickPatrolPoint() {
    if (patrolPoints.empty()) return;
    targetPoint = patrolPoints[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(patrolPoints.size())))];
}

void Wicked::Head(engine::Vector3 to) {
    // An agent that is off or not on the mesh cannot take a destination, so the request is
    // dropped; Update asks again next frame.
    if (nma && nma->enabled() && nma->isOnNavMesh()) nma->SetDestination(to);
}

bool Wicked::SeesPlayer() const {
    if (!player) return false;
    // From its eyes straight to the player: a ray aimed over his head would see him
    // through every low wall.
    const engine::Vector3 eye = transform()->position() + engine::Vector3(0, kEyeHeight, 0);
    const engine::Vector3 to = player->transform()->position() - eye;
    // The ray ends at the player, so walls behind him do not count, and triggers never block the
    // view. No hit means he is seen.
    return !engine::Physics::Raycast(eye, to, to.magnitude(), lmask.value, engine::QueryTriggerInteraction::Ignore);
}

void Wicked::Update() {
    // This reads the timer as the last frame left it, so the first frame of a sighting still moves
    // at 8 and the next at 22.
    if (nma) nma->speed = playerSpotTime > 0 ? kChaseSpeed : kPatrolSpeed;
    if (!player) return;
    if (!SeesPlayer()) {
        lineOfSight = false;
        playerSpotTime = engine::Mathf::MoveTowards(playerSpotTime, 0, engine::Time::deltaTime);
        if (playerSpotTime > 0) {
            // During the memory time it follows where the player is now, not where he was last
            // seen.
            Head(player->transform()->position());
            return;
        }
        if (targetPoint &&
            engine::Vector3::Distance(transform()->position(), targetPoint->position()) < kPointReached)
            PickPatrolPoint();
        // With nowhere to patrol it waits where it is.
        Head(targetPoint ? targetPoint->position() : transform()->position());
    } else {
        // Only the change from unseen to seen starts the sound, and a sound still playing is not
        // restarted.
        if (!lineOfSight && aud && !aud->isPlaying()) aud->Play();
        lineOfSight = true;
        playerSpotTime = kChaseMemory;
        Head(player->transform()->position());
    }
}

void Wicked::OnCollisionEnter(const engine::Collision& c) {
    if (c.gameObject && c.gameObject->CompareTag(tag::Player))
        if (NewMovement* nm = combat::PlayerOf(c.gameObject)) nm->GetHurt(kTouchDamage, false, 1, false, false);
    GetHit();
}

// The hit sound is spawned before the warp, so it is heard where the blow landed. Without a player
// or a usable patrol point it stays in place, but the chase still ends.
void Wicked::GetHit() {
    combat::Spawn(hitSound, transform()->position(), engine::Quaternion::identity());
    engine::Transform* farthest = nullptr;
    if (player) {
        // Starting below zero lets even a point at distance 0 be chosen; of equally far points the
        // earlier one stays.
        float best = -1;
        const engine::Vector3 p = player->transform()->position();
        for (auto& point : patrolPoints) {
            if (!point) continue;
            const float d = engine::Vector3::Distance(point->position(), p);
            if (d > best) {
                best = d;
                farthest = point.get();
            }
        }
    }
    if (aud) aud->Stop();
    if (farthest && nma) nma->Warp(farthest->position());
    playerSpotTime = 0;
}

void Wicked::Describe(engine::Schema<Wicked>& s) {
    s.field("health", &Wicked::health)
        .field("patrolPoints", &Wicked::patrolPoints)
        .field("targetPoint", &Wicked::targetPoint)
        .field("lmask", &Wicked::lmask)
        .field("hitSound", &Wicked::hitSound)
        .field("playerSpotTime", &Wicked::playerSpotTime)
        .field("lineOfSight", &Wicked::lineOfSight)
        .op("GetHit", &Wicked::GetHit);
}

ENGINE_REGISTER(Wicked);

}  // namespace game
