/*
 * Shared helpers for hitting, pushing and landing enemy bodies; they keep no state of their own,
 * and callers pass in the parts to act on. ZoneOf turns a hit object's tag into a zone, which
 * ZoneDamage and ZoneName then read. HitBlood picks the blood size, and Burst and Gibs spawn the
 * effects under the gore container. PushBack, SetDynamic, MeshPointBelow and BackOnAgent cover the
 * way from being pushed to standing on the navigation mesh again. Most of them accept missing
 * parts and then do nothing.
 */
#include "enemies/BodyKit.h"
#include "combat/Bloodsplatter.h"
#include "combat/Punch.h"
#include "enemies/EnemyScanner.h"
#include "enemies/Gore.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/World.h"
#include "world/Names.h"

namespace game::bodykit {

namespace {
constexpr float kNoStainChance = 0.5f;  // a spread hit paints only half its bursts
// A splatter with hpAmount 20 gives 5 after a spread hit.
constexpr float kSpreadHealShare = 0.25f;
constexpr float kKnockBackVelocityScale = 10;         // a push's force over its velocity change
constexpr float kKnockBackChargePerForce = 1.0f / 1500;  // seconds of knock-back per unit of force
constexpr float kAirborneHop = 1;                       // upward velocity change when pushed in the air
constexpr float kRayLift = 0.1f;           // the ground ray starts this far above the body (metres)
constexpr float kLandSampleRadius = 4;     // how far from the ground a mesh point may be (metres)
}  // namespace

// End limbs count as limbs here; a caller that must tell them apart, as for HitBlood's endLimb,
// has to check the tag itself. A null target or another tag gives None.
Zone ZoneOf(const engine::GameObject* target) {
    if (!target) return Zone::None;
    if (target->CompareTag(tag::Head)) return Zone::Head;
    if (target->CompareTag(tag::Limb) || target->CompareTag(tag::EndLimb)) return Zone::Limb;
    if (target->CompareTag(tag::Body)) return Zone::Body;
    return Zone::None;
}

// Null for None, so test the result before using it as a string.
const char* ZoneName(Zone zone) {
    switch (zone) {
        case Zone::Head: return "head";
        case Zone::Limb: return "limb";
        case Zone::Body: return "body";
        case Zone::None: break;
    }
    return nullptr;
}

// The crit share is added on top of the base: with multiplier 2 and critMultiplier 1 a head hit
// gives 4, a limb 3 and a body 2. None gives 0.
float ZoneDamage(Zone zone, float multiplier, float critMultiplier) {
    switch (zone) {
        case Zone::Head: return multiplier + multiplier * critMultiplier;
        case Zone::Limb: return multiplier + multiplier * 0.5f * critMultiplier;
        case Zone::Body: return multiplier;
        case Zone::None: break;
    }
    return 0;
}

// These hitters can strike many times at once, so Burst thins out their stains and healing.
bool SpreadHitter(Hitter h) { return h == Hitter::Shotgun || h == Hitter::ShotgunZone || h == Hitter::Explosion; }

// For a blast bigHit is ignored and endLimb decides; for other hitters it is the other way round.
Blood HitBlood(bool bigHit, Hitter h, bool endLimb) {
    const bool explosion = h == Hitter::Explosion;
    if (bigHit && !explosion) return Blood::Big;
    // A blast tears end limbs open but only scorches the rest.
    if (explosion) return endLimb ? Blood::Big : Blood::None;
    return Blood::Small;
}

engine::GameObject* Burst(const engine::Ref<engine::GameObject>& tmpl, engine::Vector3 point,
                          const engine::GameObject* from, Hitter h, bool noheal) {
    if (!tmpl) return nullptr;
    engine::GameObject* burst = engine::Instantiate(tmpl.get(), point, engine::Quaternion::identity());
    if (!burst) return nullptr;
    // The burst keeps its world position when it is put under the container. Without a container
    // it stays where it was spawned.
    if (engine::Transform* zone = gore::Container(from, false)) burst->transform()->SetParent(zone, true);
    auto* particles = burst->GetComponent<engine::ParticleSystem>();
    if (SpreadHitter(h)) {
        // Collision is what lets the particles leave stains, so it is switched off before Play
        // below.
        if (particles && engine::Random::value() < kNoStainChance) particles->collision = false;
        if (auto* splatter = burst->GetComponent<Bloodsplatter>())
            splatter->hpAmount = engine::Mathf::RoundToInt(static_cast<float>(splatter->hpAmount) * kSpreadHealShare);
    }
    // With noheal the burst is not made ready, but it is still played and returned.
    if (!noheal) gore::Ready(burst);
    if (particles) particles->Play();
    return burst;
}

void Gibs(const engine::Ref<engine::GameObject>& tmpl, int count, engine::Vector3 point,
          const engine::GameObject* from) {
    if (!tmpl) return;
    engine::Transform* container = gore::Container(from, false);
    // A count of zero or less spawns nothing.
    for (int i = 0; i < count; ++i) {
        engine::GameObject* gib = engine::Instantiate(tmpl.get(), point, engine::Random::rotation());
        if (gib && container) gib->transform()->SetParent(container, true);
    }
}

// The result points into the caller's list, so it holds only until that list changes. An empty
// list gives null.
const engine::Ref<engine::GameObject>* PickOne(const std::vector<engine::Ref<engine::GameObject>>& list) {
    if (list.empty()) return nullptr;
    // The integer Range leaves out its upper end, so the size itself is never drawn as an index.
    return &list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

void Play(engine::AudioSource* aud, const std::shared_ptr<engine::AudioClip>& clip, float volume, float pitchMin,
          float pitchMax, int priority) {
    if (!aud || !clip) return;
    aud->clip = clip;
    aud->volume = volume;
    aud->pitch = engine::Random::Range(pitchMin, pitchMax);
    aud->priority = priority;
    aud->Play();
}

void PlayOneOf(engine::AudioSource* aud, const std::vector<std::shared_ptr<engine::AudioClip>>& clips, float volume,
               float pitchMin, float pitchMax, int priority) {
    if (clips.empty()) return;
    Play(aud, clips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))], volume, pitchMin,
         pitchMax, priority);
}

// Pushes the body and returns the seconds of knock-back to add. A force of length 300 changes the
// velocity by 30 and returns 0.2. Without a Rigidbody the time is still returned, so the caller's
// charge does not depend on there being one.
float PushBack(engine::Rigidbody* rb, engine::Vector3 force, bool alreadyKnockedBack, bool inAir) {
    if (rb) {
        const engine::Vector3 v = rb->velocity();
        // The vertical speed is cleared on the first push, and again when the body is falling, so
        // that the fall does not eat up the hop and the push. A body already knocked back and
        // rising keeps its upward speed.
        if (!alreadyKnockedBack || (inAir && v.y < 0)) rb->SetVelocity(engine::Vector3(v.x, 0, v.z));
        if (inAir) rb->AddForce(engine::Vector3::up() * kAirborneHop, engine::ForceMode::VelocityChange);
        rb->AddForce(force / kKnockBackVelocityScale, engine::ForceMode::VelocityChange);
    }
    return force.magnitude() * kKnockBackChargePerForce;
}

// Kinematic and gravity are switched together: a dynamic body falls and takes forces, a kinematic
// one is moved by code.
void SetDynamic(engine::Rigidbody* rb, bool dynamic) {
    if (!rb) return;
    rb->SetKinematic(!dynamic);
    rb->SetUseGravity(dynamic);
}

// Hands movement back from physics to the agent. Gravity goes off in either case; with kinematic
// false the body's kinematic setting is left as it was.
void BackOnAgent(engine::Rigidbody* rb, engine::NavMeshAgent* nma, engine::Animator* anim, engine::Vector3 at,
                 bool kinematic) {
    if (rb) {
        if (kinematic) rb->SetKinematic(true);
        rb->SetUseGravity(false);
    }
    if (nma) {
        nma->updatePosition = true;
        nma->updateRotation = true;
        // The agent is enabled before Warp, which places it at the landing point; otherwise it
        // could take up its path from a stale position.
        nma->SetEnabled(true);
        nma->Warp(at);
    }
    if (anim) anim->SetBool("Falling", false);
}

// Looks straight down for ground, then for the nearest mesh point around the hit. Point is written
// only on success, so on false the caller's value is untouched.
bool MeshPointBelow(engine::Vector3 from, int mask, engine::Vector3& point) {
    engine::RaycastHit hit;
    // The lift keeps the ray from starting at or just under the surface the body stands on, where
    // it would miss that ground.
    if (!engine::Physics::Raycast(from + engine::Vector3(0, kRayLift, 0), engine::Vector3::down(), hit,
                                  engine::Physics::kInfinity, mask))
        return false;
    engine::NavMeshHit nav;
    if (!engine::NavMesh::SamplePosition(hit.point, nav, kLandSampleRadius, engine::NavMesh::AllAreas)) return false;
    point = nav.position;
    return true;
}

// Scaling to zero hides the part together with its children while the objects stay in the
// hierarchy, so references to them remain valid. The part must not be null.
void ShrinkAway(engine::GameObject* part) { part->transform()->SetLocalScale(engine::Vector3::zero()); }

void SwitchOffScanners(engine::GameObject* root) {
    // Switches off the whole object of each scanner, so other components on it stop too. Inactive
    // ones are included, though their own flag is cleared as well and they will not wake with
    // their parent.
    for (auto* scanner : root->GetComponentsInChildren<game::EnemyScanner>(true)) scanner->gameObject()->SetActive(false);
}

void RewardParry() {
    // Without an active Punch in the scene there is no reward.
    if (Punch* arm = engine::FindObjectOfType<Punch>()) arm->Parry();
}

}  // namespace game::bodykit
