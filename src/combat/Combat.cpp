// Shared combat helpers: finding the player and camera, hit-stops, effect spawns, impact
// sounds and trails.
#include "combat/Combat.h"
#include <algorithm>
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/World.h"
#include "player/CameraController.h"
#include "player/NewMovement.h"
#include "world/Names.h"

namespace game::combat {

namespace {
// A released trail outlives its shot by its own point lifetime, then goes (seconds).
constexpr float kTrailGrace = 0.1f;
}  // namespace

// The tagged object may sit below the one that holds NewMovement, so the search goes up through
// the parents. The lookup is repeated on each call and nothing is cached, so callers must test for
// null each time.
NewMovement* Player() {
    engine::GameObject* p = engine::GameObject::FindWithTag(tag::Player);
    return p ? p->GetComponentInParent<NewMovement>(true) : nullptr;
}

// Unlike Player, this looks only on the tagged object itself.
CameraController* Camera() {
    engine::GameObject* c = engine::GameObject::FindWithTag(tag::MainCamera);
    return c ? c->GetComponent<CameraController>() : nullptr;
}

// Without a camera the hit-stop is skipped, and so is the shake below.
void HitStop(float seconds) {
    if (CameraController* cc = Camera()) cc->HitStop(seconds);
}

void Shake(float amount) {
    if (CameraController* cc = Camera()) cc->CameraShake(amount);
}

engine::GameObject* Spawn(const engine::Ref<engine::GameObject>& tmpl, engine::Vector3 position,
                          engine::Quaternion rotation) {
    return tmpl ? engine::Instantiate(tmpl.get(), position, rotation) : nullptr;
}

void ReleaseTrail(engine::GameObject* go) {
    if (!go) return;
    engine::TrailRenderer* trail = go->GetComponentInChildren<engine::TrailRenderer>(true);
    if (!trail) return;
    engine::GameObject* t = trail->gameObject();
    // Detaching works only for a trail on a child object.
    if (t == go) return;  // a trail on the shot itself goes with it
    t->transform()->SetParent(nullptr, true);
    // No new points are laid after the release. With a trail time of 0.4 s the object is destroyed
    // after 0.5 s, once the last point has faded.
    trail->emitting = false;
    engine::Destroy(t, trail->time + kTrailGrace);
}

bool Holds(const std::vector<engine::Ref<engine::Collider>>& hit, const engine::Collider* c) {
    return std::any_of(hit.begin(), hit.end(), [&](const engine::Ref<engine::Collider>& h) { return h.get() == c; });
}

// Records c and returns true, or returns false if it is null or already listed. Callers can
// therefore use the result alone to decide whether to hit.
bool FirstHit(std::vector<engine::Ref<engine::Collider>>& hit, engine::Collider* c) {
    if (!c || Holds(hit, c)) return false;
    hit.emplace_back(c);
    return true;
}

void PlayClip(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip, float volume,
              float pitchMin, float pitchMax) {
    if (!source || !clip) return;
    source->clip = clip;
    source->volume = volume;
    // Equal bounds give a fixed pitch.
    source->pitch = engine::Random::Range(pitchMin, pitchMax);
    source->Play();
}

// Null for a null object or one that is not part of the player.
NewMovement* PlayerOf(const engine::GameObject* other) {
    return other ? other->GetComponentInParent<NewMovement>(true) : nullptr;
}

}  // namespace game::combat
