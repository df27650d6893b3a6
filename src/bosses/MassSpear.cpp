/*
 * Moves a thrown spear through flight, impact and return by means of four flags that the trigger,
 * the timers and outside calls set and Update reads. Start launches it and sets the flight timer;
 * OnTriggerEnter stops it in the player or a wall; Return then hands it to Update, which reels it
 * to originPoint. Update tests returning before deflected and deflected before hitPlayer, so an
 * earlier state overrides a later one when several are set. The thrower is told through BackHome
 * on arrival or at the latest in OnDestroy, and only once.
 */
#include "bosses/MassSpear.h"
#include "bosses/Mass.h"
#include "combat/Combat.h"
#include "enemies/Gore.h"
#include "enemies/Services.h"
#include "enemies/Statue.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "player/NewMovement.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr float kFlightLimit = 3;      // seconds of flight that hit nothing before it is called back
constexpr float kReelSpeed = 100;      // units per second back to the tail
constexpr float kHome = 1;             // this near the tail it is back
constexpr int kImpaleDamage = 25;
constexpr float kStickDepth = 2;       // how far it sinks into a wall
constexpr float kStuckTime = 2;        // seconds in a wall before it is drawn back
constexpr float kImpaledRadius = 0.1f; // its capsule shrinks so the impaled player is not pushed about
constexpr float kParryDamage = 30;
constexpr int kParryGore = 3;

// The result is used as a velocity change, so it is in units per second whatever the body weighs:
// at difficulty 2 the spear covers up to 600 units in the 3 seconds of its flight limit.
float LaunchSpeed(int difficulty) {
    if (difficulty <= 0) return 0;
    if (difficulty == 1) return 75;
    if (difficulty == 2) return 200;
    return 250;
}

// Inactive objects are searched too, because the origin is itself inactive while the spear is out.
Mass* MassOf(engine::Transform* origin) { return origin ? origin->GetComponentInParent<Mass>(true) : nullptr; }
}  // namespace

void MassSpear::Start() {
    // The same default as the mass that threw it: a spear must not fly slower than its thrower expects.
    difficulty = services::Difficulty();
    engine::Log::Info("MassSpear: difficulty " + engine::Format::Number(difficulty));
    rb = GetComponent<engine::Rigidbody>();
    lr = GetComponentInChildren<engine::LineRenderer>();
    aud = GetComponent<engine::AudioSource>();
    // Runs once, counted from the launch; CheckForDistance itself decides whether the spear still
    // needs calling back by then.
    Invoke("CheckForDistance", kFlightLimit);
    if (rb) rb->AddForce(transform()->forward() * LaunchSpeed(difficulty), engine::ForceMode::VelocityChange);
}

void MassSpear::Play(const std::shared_ptr<engine::AudioClip>& clip, float pitch) {
    if (!aud || !clip) return;
    aud->clip = clip;
    aud->pitch = pitch;
    aud->Play();
}

void MassSpear::Update() {
    // The origin is switched off while its spear is away, so finding it active, or gone, means
    // this copy has no place left. OnDestroy still frees the player and reports.
    if (!originPoint || originPoint->gameObject()->activeSelf()) {
        engine::Destroy(gameObject());
        return;
    }
    const engine::Vector3 origin = originPoint->position();
    if (lr) {
        lr->SetPositionCount(2);
        lr->SetPosition(0, origin);
        lr->SetPosition(1, lr->transform()->position());
    }
    const float dt = engine::Time::deltaTime;
    const engine::Vector3 here = transform()->position();
    if (returning) {
        // With the tail switched off there is nothing to be drawn back to, so the spear ends here
        // instead of reeling on.
        engine::Transform* tail = originPoint->parent();
        if (tail && !tail->gameObject()->activeInHierarchy()) {
            engine::Destroy(gameObject());
            return;
        }
        // The point looked at is the origin mirrored through the spear, so the tip faces away from
        // the tail and it travels backwards: at 10 with the origin at 4 it looks at 16. Very close
        // to the origin there is no usable direction, so the turn is skipped.
        if (engine::Vector3::Distance(here, origin) > 0.0001f) transform()->LookAt(here * 2 - origin);
        transform()->SetPosition(engine::Vector3::MoveTowards(here, origin, kReelSpeed * dt));
        if (engine::Vector3::Distance(transform()->position(), origin) < kHome) {
            BackHome();
            engine::Destroy(gameObject());
        }
    } else if (deflected) {
        // A parried spear flies tip first, unlike one being reeled in.
        transform()->LookAt(origin);
        transform()->SetPosition(engine::Vector3::MoveTowards(here, origin, kReelSpeed * dt));
        if (engine::Vector3::Distance(transform()->position(), origin) < kHome) {
            Mass* mass = MassOf(originPoint.get());
            // SpearReturned goes out before the damage and SpearParried, so the mass hears of the
            // return first. The later OnDestroy finds it already reported.
            BackHome();
            if (mass) {
                engine::Transform* tail = mass->tailEnd.get();
                // The damage is aimed at the first child of the tail end, so a tail without
                // children takes none; the gore and SpearParried do not depend on that child.
                if (mass->stat && tail && tail->childCount() > 0)
                    mass->stat->GetHurt(tail->GetChild(0)->gameObject(), engine::Vector3::zero(), kParryDamage, 0, origin);
                if (tail)
                    for (int i = 0; i < kParryGore; ++i) gore::Place(gore::Head, tail->position(), mass->gameObject(), false);
                mass->SpearParried();
            }
            engine::Destroy(gameObject());
        }
    } else if (hitPlayer) {
        // Return runs before the destruction so that the slowing ends and the spear is detached
        // from the player.
        if (!nmov || nmov->hp <= 0) {
            Return();
            engine::Destroy(gameObject());
            return;
        }
        // spearHealth counts seconds here and is also cut by GetHurt, so time and gunfire use up
        // the same store.
        spearHealth -= dt;
        if (spearHealth <= 0) Return();
    }
}

void MassSpear::OnTriggerEnter(engine::Collider& other) {
    // The first hit on a player or wall is final; without this, a spear carried by the player
    // would stick again in the next wall he passes.
    if (beenStopped) return;
    engine::GameObject* go = other.gameObject();
    if (go->CompareTag(tag::Player)) {
        NewMovement* nm = combat::PlayerOf(go);
        if (!nm) return;
        nmov = nm;
        nm->GetHurt(kImpaleDamage, true, 1, false, false);
        nm->slowMode = true;
        // Placed on the player first, then parented with its world pose kept, so it follows him
        // from where he was hit.
        transform()->SetPosition(nm->transform()->position());
        transform()->SetParent(nm->transform(), true);
        // The body is made kinematic so that physics no longer moves it away from its new parent.
        if (rb) {
            rb->SetVelocity(engine::Vector3::zero());
            rb->SetUseGravity(false);
            rb->SetKinematic(true);
        }
        beenStopped = true;
        hitPlayer = true;
        if (auto* capsule = GetComponent<engine::CapsuleCollider>()) capsule->SetRadius(capsule->radius() * kImpaledRadius);
        Play(hit, 1);
    } else if (layer::IsEnvironment(go->layer())) {
        beenStopped = true;
        if (rb) {
            rb->SetVelocity(engine::Vector3::zero());
            rb->SetUseGravity(false);
            rb->SetKinematic(true);
        }
        // Pushed on along its own heading, so the tip ends up inside the surface.
        transform()->SetPosition(transform()->position() + transform()->forward() * kStickDepth);
        // Hitting a wall at 2.5 seconds means the flight timer at 3 does nothing, since
        // beenStopped is set, and the return starts at 4.5.
        Invoke("Return", kStuckTime);
        Play(stop, 1);
    }
}

// Reached when the impaling ends, when the wall time is over or when the flight limit calls it
// back. The player is released before anything else, and clearing hitPlayer keeps Update and
// OnDestroy from releasing him again.
void MassSpear::Return() {
    if (hitPlayer) {
        if (nmov) nmov->slowMode = false;
        hitPlayer = false;
        transform()->SetParent(nullptr, true);
    }
    if (rb) rb->SetKinematic(false);
    Play(stop, 1);
    returning = true;
}

// A spear that has hit, been deflected or started back is left alone. Any other is put at the tail
// at once, not reeled in over the whole distance.
void MassSpear::CheckForDistance() {
    if (returning || beenStopped || hitPlayer || deflected || !originPoint) return;
    transform()->SetPosition(originPoint->position());
    Return();
}

// Half the damage is taken off as seconds: 4 damage frees the player 2 seconds sooner. Update
// notices the empty store and starts the return.
void MassSpear::GetHurt(float damage) {
    combat::Spawn(breakMetalSmall, transform()->position(), transform()->rotation());
    spearHealth -= damage * 0.5f;
}

// With the collider off, the spear does not catch on the player or a wall on its way home.
void MassSpear::Deflected() {
    deflected = true;
    if (auto* col = GetComponent<engine::Collider>()) col->SetEnabled(false);
}

// The flag is set before the call, so a destruction that follows cannot report the same spear
// twice.
void MassSpear::BackHome() {
    if (reported_) return;
    reported_ = true;
    if (Mass* mass = MassOf(originPoint.get())) mass->SpearReturned();
}

void MassSpear::OnDestroy() {
    engine::Scene* scene = gameObject()->scene();
    // While the scene unloads, the player and the mass may be going too, so neither is touched.
    if (scene && scene->unloading) return;
    // However it ends, the player walks free and the mass may throw again: a spear that never
    // came home used to leave the tail empty and the mass waiting for good.
    if (hitPlayer && nmov) nmov->slowMode = false;
    BackHome();
}

// Return and CheckForDistance are also passed to Invoke as strings; a rename has to change both
// places.
void MassSpear::Describe(engine::Schema<MassSpear>& s) {
    s.field("originPoint", &MassSpear::originPoint)
        .field("spearHealth", &MassSpear::spearHealth)
        .field("hit", &MassSpear::hit)
        .field("stop", &MassSpear::stop)
        .field("breakMetalSmall", &MassSpear::breakMetalSmall)
        .field("hitPlayer", &MassSpear::hitPlayer)
        .field("beenStopped", &MassSpear::beenStopped)
        .field("returning", &MassSpear::returning)
        .field("deflected", &MassSpear::deflected)
        .op("Return", &MassSpear::Return)
        .op("CheckForDistance", &MassSpear::CheckForDistance)
        .op("GetHurt", &MassSpear::GetHurt)
        .op("Deflected", &MassSpear::Deflected);
}

ENGINE_REGISTER(MassSpear);

}  // namespace game
