/*
 * Carries a statue from spawn to corpse. Start gathers the components and spray points, and
 * FixedUpdate then moves the body between agent control and physics while it is knocked back or
 * falling. GetHurt turns a hit into damage, blood and style, and calls GoLimp when health runs
 * out, which strips the root and sets the part bodies loose. BloodExplosion can follow that or
 * come without it, so the wave count and the music release are guarded by flags that both paths
 * share. Once limp is set, FixedUpdate does nothing more.
 */
#include "enemies/Statue.h"
#include "bosses/StatueBoss.h"
#include "combat/Bloodsplatter.h"
#include "enemies/BodyKit.h"
#include "enemies/Deaths.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "enemies/EnemyScanner.h"
#include "enemies/EnemySimplifier.h"
#include "enemies/Gore.h"
#include "enemies/GroundCheckEnemy.h"
#include "enemies/Ragdoll.h"
#include "enemies/Services.h"
#include "enemies/Style.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "world/Names.h"

namespace game {

using bodykit::Zone;

namespace {
constexpr float kSpawnEffectHeight = 1.5f;
constexpr float kStopHealingDelay = 1;
constexpr float kShotgunWeakBloodChance = 0.5f, kNailWeakBloodChance = 0.15f;
constexpr float kWeakBloodRadiusGrowth = 1.5f;  // a weak point's burst reaches half as far again
// Both act once per physics step: the factor slows sideways speed, the wear is the share of brakes
// lost.
constexpr float kBrakeFactor = 0.95f, kBrakeWear = 0.0005f;
constexpr float kJuggleGrowth = 0.00025f;       // per physics step of knock-back
constexpr float kKnockBackRestSpeed = 1, kKnockBackRetry = 0.5f;
constexpr float kHeadBloodChance = 0.33f;       // per spray point of a blood explosion
constexpr int kExplosionGiblets = 30, kExplosionEyes = 5, kExplosionBrains = 5;

// Bodies on inactive parts are included; the root's own is left out because GoLimp destroys it.
std::vector<engine::Rigidbody*> RagdollBodies(engine::GameObject* root) {
    std::vector<engine::Rigidbody*> out;
    for (auto* body : root->GetComponentsInChildren<engine::Rigidbody>(true))
        if (body->gameObject() != root) out.push_back(body);
    return out;
}
}  // namespace

void Statue::Start() {
    // The blood explosion sprays from the statue's own hit parts.
    for (auto* link : GetComponentsInChildren<EnemyIdentifierIdentifier>(true))
        if (link->gameObject() != gameObject()) transforms.emplace_back(link->transform());
    // The return leaves the component references empty, so GetHurt fetches eid for itself. The
    // spray points are already gathered, so a statue placed dead can still burst.
    if (limp) {
        // A statue placed dead is no kill of the player's and never counts for a wave.
        noheal = true;
        countedForWave = true;
        return;
    }
    player = engine::GameObject::FindWithTag(tag::Player);
    nma = GetComponent<engine::NavMeshAgent>();
    anim = GetComponentInChildren<engine::Animator>(true);
    gc = GetComponentInChildren<GroundCheckEnemy>(true);
    rb = GetComponent<engine::Rigidbody>();
    aud = GetComponent<engine::AudioSource>();
    eid = GetComponent<EnemyIdentifier>();
    ragdoll::IgnoreSelfCollisions(gameObject());
    // Kept for GoLimp, which falls back on it when no deadMaterial is set.
    if (smr) originalMaterial = smr->sharedMaterial();
    if (spawnIn && spawnEffect) {
        engine::Instantiate(spawnEffect.get(), transform()->position() + engine::Vector3(0, kSpawnEffectHeight, 0),
                            transform()->rotation());
        spawnIn = false;
    }
    // Without a ground check there is no way to tell a fall, so FixedUpdate returns at once and
    // KnockBack is ignored.
    if (!gc) affectedByGravity = false;
    // The flag stands for one held request; ReleaseMusic gives it back.
    if (!musicRequested) {
        musicRequested = true;
        services::RequestBattleMusic();
    }
}

// A statue with no ground check counts as standing.
bool Statue::OnGround() const { return !gc || gc->onGround; }

void Statue::SetDynamic(bool dynamic) { bodykit::SetDynamic(rb.get(), dynamic); }

void Statue::FixedUpdate() {
    if (!affectedByGravity || limp) return;
    const bool onGround = OnGround();
    // During knock-back, grounded keeps the value it had before the push.
    if (!knockedBack) grounded = onGround;
    if (knockedBack && rb) {
        // All three must hold. The charge gives a fresh push time to act, so a statue that is
        // still slow and on the ground is not stopped at once.
        if (knockBackCharge <= 0 && rb->velocity().magnitude() < kKnockBackRestSpeed && onGround) {
            StopKnockBack();
        } else {
            // Takes 0.05% of the current value each step, so brakes shrinks without reaching zero
            // in a few steps: from 1 it is 0.9995 after one step and about 0.95 after a hundred.
            if (knockBackCharge <= 0) brakes = engine::Mathf::MoveTowards(brakes, 0, brakes * kBrakeWear);
            const engine::Vector3 v = rb->velocity();
            // Brakes slow only a rise, never a fall, while juggleWeight pulls down in both cases.
            // Sideways, with brakes at 1, a speed of 10 becomes 9.5 and then about 9.03.
            const float vy = v.y > 0 ? brakes * (v.y - juggleWeight) : v.y - juggleWeight;
            rb->SetVelocity(engine::Vector3(brakes * kBrakeFactor * v.x, vy, brakes * kBrakeFactor * v.z));
            juggleWeight += kJuggleGrowth;
            // An enabled agent would compete with the rigid body for the position.
            if (nma) nma->SetEnabled(false);
            SetDynamic(true);
        }
        // Also counts down the retry delay that StopKnockBack sets when it finds no mesh.
        knockBackCharge = engine::Mathf::MoveTowards(knockBackCharge, 0, engine::Time::fixedDeltaTime);
    }
    // Nothing tracks a statue's fall speed, so its landing never splatters.
    if (onGround && falling) Land();
    else if (!onGround && !falling) {
        // Runs once per fall, because falling stays set until Land clears it.
        SetDynamic(true);
        if (nma) nma->SetEnabled(false);
        if (anim) {
            // The fall animation plays at normal speed even if the animator had been slowed or
            // stopped.
            anim->speed = 1;
            anim->SetBool("Falling", true);
        }
        falling = true;
    }
}

// The animator is handed over here because the fall changed it; StopKnockBack passes none.
void Statue::Land() {
    fallSpeed = 0;
    bodykit::BackOnAgent(rb.get(), nma.get(), anim.get(), transform()->position(), true);
    falling = false;
}

// Only a statue with a StatueBoss can be pushed. A further push adds to the charge and restores
// full brakes, but juggleWeight carries over until StopKnockBack, so a statue kept in the air
// grows heavier.
void Statue::KnockBack(engine::Vector3 force) {
    if (!affectedByGravity || !GetComponent<StatueBoss>()) return;
    if (nma) nma->SetEnabled(false);
    SetDynamic(true);
    knockBackCharge += bodykit::PushBack(rb.get(), force, knockedBack, !OnGround());
    knockedBack = true;
    brakes = 1;
}

// Does nothing without an agent, which includes the time after GoLimp.
void Statue::StopKnockBack() {
    if (!nma) return;
    engine::Vector3 at;
    // With no mesh point below, the statue stays knocked back and the next try waits half a second
    // of physics time.
    if (!bodykit::MeshPointBelow(transform()->position(), lmask.value, at)) {
        knockBackCharge = kKnockBackRetry;
        return;
    }
    knockedBack = false;
    juggleWeight = 0;
    bodykit::BackOnAgent(rb.get(), nma.get(), nullptr, at, true);
}

void Statue::GetHurt(engine::GameObject* target, engine::Vector3 force, float multiplier, float critMultiplier,
                     engine::Vector3 hurtPos) {
    if (!eid) eid = GetComponent<EnemyIdentifier>();
    const Hitter h = eid ? HitterOf(eid->hitter) : Hitter::Other;
    // Read before the damage, since GoLimp sets limp. A corpse still loses health and bleeds, but
    // neither dies again nor scores.
    const bool wasAlive = !limp;
    const Zone zone = bodykit::ZoneOf(target);
    if (zone == Zone::None) return;

    float m = bodykit::ZoneDamage(zone, multiplier, critMultiplier);
    // A body hit of this kind counts only on the chest, and only if it would kill by the unscaled
    // multiplier. With a multiplier of 4, a chest hit at health 5 does nothing (5 - 4 = 1), while
    // at health 3 it goes through.
    if (zone == Zone::Body && h == Hitter::ShotgunZone && !(chest && target == chest.get() && health - multiplier <= 0))
        m = 0;

    bool weakPoint = false;
    for (auto& z : extraDamageZones)
        if (z && z.get() == target) weakPoint = true;
    if (weakPoint) {
        // Judged on the damage before the weak-point factor below. Smaller shotgun and nail hits
        // burst only by chance.
        const bool burst = m >= 1 || (h == Hitter::Shotgun && engine::Random::value() < kShotgunWeakBloodChance) ||
                           (h == Hitter::Nail && engine::Random::value() < kNailWeakBloodChance);
        if (burst)
            if (engine::GameObject* blood = bodykit::Burst(headBlood, hurtPos, gameObject(), h, noheal))
                if (auto* sphere = blood->GetComponent<engine::SphereCollider>())
                    sphere->SetRadius(sphere->radius() * kWeakBloodRadiusGrowth);
        // Raises the damage for the blood choice below as well as for health: 0.6 with a factor of
        // 2 becomes 1.2, which counts as a big hit.
        m *= extraDamageMultiplier;
    }
    health -= m;

    if (h != Hitter::Fire) {
        const bool big = m >= 1 || health <= 0;
        // The head bleeds on every hit that gets here; for other zones HitBlood may answer None.
        if (zone == Zone::Head) {
            bodykit::Burst(big ? headBlood : smallBlood, hurtPos, gameObject(), h, noheal);
        } else {
            const auto blood = bodykit::HitBlood(big, h, target->CompareTag(tag::EndLimb));
            const auto& bigBlood = zone == Zone::Body ? bodyBlood : limbBlood;
            if (blood != bodykit::Blood::None)
                bodykit::Burst(blood == bodykit::Blood::Big ? bigBlood : smallBlood, hurtPos, gameObject(), h, noheal);
        }
    }

    if (health <= 0 && wasAlive) {
        // Must come before the push, as a kinematic part would ignore the force. It also destroys
        // the root's body, hence the pendingDestroy check.
        GoLimp();
        if (zone == Zone::Body)
            if (auto* body = target->GetComponentInParent<engine::Rigidbody>(true))
                if (!body->pendingDestroy()) body->AddForce(force);
    }
    // Only a hit that leaves health gets a hurt sound; GoLimp plays the death sound.
    if (health > 0) bodykit::PlayOneOf(aud.get(), hurtSounds, 0.75f, 0.85f, 1.35f, 12);
    if (wasAlive && eid && h != Hitter::Enemy && h != Hitter::Secret)
        enemystyle::HitCalculator(eid->hitter, "spider", bodykit::ZoneName(zone), health <= 0, gameObject());
}

void Statue::CountForWaveOnce() {
    if (countedForWave) return;
    countedForWave = true;
    deaths::CountForWave(gameObject());
}

// The flag is cleared so that a burst after death does not release a second request.
void Statue::ReleaseMusic() {
    if (!musicRequested) return;
    musicRequested = false;
    services::ReleaseBattleMusic();
}

// May run again on a statue already limp; firstDeath keeps the kill count, the wave count and the
// loosening of the bodies to the first time.
void Statue::GoLimp() {
    const bool firstDeath = !limp;
    engine::Log::Info("Instakill Phase 1");
    // Blood spawned during the next second is still created with noheal false.
    Invoke("StopHealing", kStopHealingDelay);
    // A statue's kill counts once: going limp counts it, a later burst into gibs does not.
    if (firstDeath) deaths::CountKill(gameObject());
    if (auto* simplifier = GetComponent<EnemySimplifier>()) simplifier->Begone();
    if (smr) smr->SetSharedMaterial(deadMaterial ? deadMaterial : originalMaterial);
    if (nma) engine::Destroy(nma.get());
    // Destruction is deferred, so the reference is cleared by hand to make later checks see no
    // agent at once.
    nma = nullptr;
    if (anim) engine::Destroy(anim.get());
    if (auto* own = GetComponent<engine::Collider>()) engine::Destroy(own);
    if (rb) engine::Destroy(rb.get());
    if (firstDeath) {
        for (auto* body : RagdollBodies(gameObject())) {
            if (body->pendingDestroy()) continue;
            body->SetKinematic(false);
            body->SetUseGravity(true);
        }
        CountForWaveOnce();
    }
    ReleaseMusic();
    bodykit::Play(aud.get(), deathSound, 1, 0.85f, 1.35f, 11);
    limp = true;
    for (EnemyScanner* scanner : GetComponentsInChildren<EnemyScanner>(true)) engine::Destroy(scanner->gameObject());
}

// The body bursts: head blood at some of its parts and forty gibs among them. With no part
// left to spray from there is nothing to place; the statue still counts and goes.
void Statue::BloodExplosion() {
    // Parts may have been destroyed since Start. Dropping them first keeps the loop and the random
    // pick below from using a dead reference.
    std::erase_if(transforms, [](const auto& t) { return !t; });
    if (!transforms.empty()) {
        // Each part is rolled separately, so twelve parts give about four bursts.
        for (auto& point : transforms)
            if (engine::Random::value() < kHeadBloodChance)
                bodykit::Burst(headBlood, point->position(), gameObject(), Hitter::Other, noheal);
        auto spray = [&](const engine::Ref<engine::GameObject>* tmpl, float minScale, float maxScale) {
            // Covers both an empty giblet list and a template left unset.
            if (!tmpl || !*tmpl) return;
            // Relies on the integer Range leaving out its upper bound: four parts give an index
            // from 0 to 3.
            const auto& at = transforms[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(transforms.size())))];
            engine::GameObject* gib = engine::Instantiate(tmpl->get(), at->position(), engine::Quaternion::identity());
            if (!gib) return;
            if (engine::Transform* zone = gore::Container(gameObject(), false)) gib->transform()->SetParent(zone, true);
            // Scaled after parenting, since keeping the world pose can rewrite the local scale;
            // the factor then multiplies the final value.
            gib->transform()->SetLocalScale(gib->transform()->localScale() * engine::Random::Range(minScale, maxScale));
        };
        for (int i = 0; i < kExplosionGiblets; ++i) spray(bodykit::PickOne(giblet), 4, 7);
        for (int i = 0; i < kExplosionEyes; ++i) spray(&eyeBall, 3, 6);
        for (int i = 0; i < kExplosionBrains; ++i) spray(&brainChunk, 3, 4);
    }
    // These matter when a living statue bursts; after GoLimp both find their flags already settled
    // and do nothing.
    CountForWaveOnce();
    ReleaseMusic();
    gameObject()->SetActive(false);
}

void Statue::StopHealing() { noheal = true; }

// GoLimp invokes StopHealing by its name as a string, so the method, that string and the op name
// here should change together.
void Statue::Describe(engine::Schema<Statue>& s) {
    s.field("spawnIn", &Statue::spawnIn)
        .field("spawnEffect", &Statue::spawnEffect)
        .field("health", &Statue::health)
        .field("bodyBlood", &Statue::bodyBlood)
        .field("limbBlood", &Statue::limbBlood)
        .field("headBlood", &Statue::headBlood)
        .field("smallBlood", &Statue::smallBlood)
        .field("eyeBall", &Statue::eyeBall)
        .field("brainChunk", &Statue::brainChunk)
        .field("giblet", &Statue::giblet)
        .field("chest", &Statue::chest)
        .field("hurtSounds", &Statue::hurtSounds)
        .field("deathSound", &Statue::deathSound)
        .field("deadMaterial", &Statue::deadMaterial)
        .field("smr", &Statue::smr)
        .field("extraDamageZones", &Statue::extraDamageZones)
        .field("extraDamageMultiplier", &Statue::extraDamageMultiplier)
        .field("juggleWeight", &Statue::juggleWeight)
        .field("lmask", &Statue::lmask)
        .field("limp", &Statue::limp)
        .field("musicRequested", &Statue::musicRequested)
        .op("GoLimp", &Statue::GoLimp)
        .op("BloodExplosion", &Statue::BloodExplosion)
        .op("StopHealing", &Statue::StopHealing)
        .op("StopKnockBack", &Statue::StopKnockBack);
}

ENGINE_REGISTER(Statue);

}  // namespace game
