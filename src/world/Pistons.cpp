// Pistons and the small world triggers. The piston runs its strike cycle each frame; the
// triggers answer the physics' contact hooks; the rest follow their life cycle.
#include "world/Pistons.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Slider.h"
#include "world/DeathZone.h"
#include "world/Lights.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
constexpr float kPistonClock = 2;              // the timer runs at twice real time
// The 7 units of the default retract take about 0.09 s at this speed (7 / 75).
constexpr float kHeadSpeed = 75;               // units per second, both ways
constexpr float kWarningAt = 1;                // timer value at which the hiss starts
const Vector3 kDefaultRetract{0, -7, 0};       // below the floor, out of the way
// A marker, not a place: Update does not move the head while targetPos equals it, so a piston
// rests from Awake until its timer first runs out. No real end position may have this value.
const Vector3 kNotMoving{1, 1, 1};
constexpr float kDecalLift = 0.1f;             // toward the camera, clear of the surface
constexpr float kSpawnPitchJitter = 0.1f;
constexpr float kBubbleShrinkRate = 2;         // scale per second
constexpr float kSpawnLightShrinkRate = 50;    // range per second

// Gives the collider that sits on the same object as the DeathZone, since switching that collider
// is how the piston arms and disarms the zone. Null when there is no zone or it has no collider.
Collider* DeathVolumeBelow(GameObject* go) {
    if (!go) return nullptr;
    DeathZone* dz = go->GetComponentInChildren<DeathZone>(true);
    return dz ? dz->gameObject()->GetComponent<Collider>() : nullptr;
}

void SetOn(const Ref<Collider>& c, bool on) {
    if (Collider* col = c.get()) col->SetEnabled(on);
}
}  // namespace

// ---- Piston ----

void Piston::Awake() {
    // A zero minPos counts as not set: the head's placed position becomes the struck end and the
    // default becomes the rest end. With minPos set, maxPos is taken as given.
    if (minPos == Vector3::zero()) {
        maxPos = transform()->localPosition();
        minPos = kDefaultRetract;
    }
    transform()->SetLocalPosition(minPos);
    dzone = DeathVolumeBelow(gameObject());
    if (Transform* parent = transform()->parent())
        if (Transform* base = parent->Find("Base")) basedzone = DeathVolumeBelow(base->gameObject());
    // Both volumes start disabled; Update then enables dzone for the strike and basedzone at rest.
    SetOn(dzone, false);
    SetOn(basedzone, false);
    targetPos = kNotMoving;
    if (ParticleSystem* p = gameObject()->GetComponentInChildren<ParticleSystem>(true)) {
        part = p;
        partAud = p->gameObject()->GetComponent<AudioSource>();
    }
    aud = gameObject()->GetComponent<AudioSource>();
    // Steam comes from the parent's first child, so the order of the children under the parent
    // matters.
    steamParts.clear();
    if (Transform* parent = transform()->parent(); parent && parent->childCount() > 0)
        for (ParticleSystem* p : parent->GetChild(0)->gameObject()->GetComponentsInChildren<ParticleSystem>(true))
            steamParts.emplace_back(p);
}

void Piston::Steam(bool on) {
    for (const Ref<ParticleSystem>& p : steamParts) {
        if (!p) continue;
        if (on) p->Play();
        else p->Stop();
    }
}

// One timer drives both halves of the cycle, and each half's time includes the head's travel. With
// returnTime 4 and attackTime 6, the head strikes, starts back 2 s later and strikes again 3 s
// after that, because the timer loses 2 per second. While off is set nothing advances, so the head
// and timer stay as they were.
void Piston::Update() {
    if (off) return;
    timer -= kPistonClock * Time::deltaTime;
    Transform* t = transform();
    if (timer <= 0) {
        if (t->localPosition() == minPos) {
            targetPos = maxPos;
            timer = returnTime;
            SetOn(dzone, true);
            SetOn(basedzone, false);
        } else {
            targetPos = minPos;
            timer = attackTime;
        }
    }
    AudioSource* hiss = aud.get();
    // The warning covers the last half second before a strike (timer 1 at 2 per second). The
    // isPlaying test keeps it from restarting the sound and steam each frame.
    if (timer <= kWarningAt && hiss && !hiss->isPlaying() && t->localPosition() == minPos) {
        hiss->Play();
        Steam(true);
    }
    // The end tests in this method compare positions for equality, so the step has to land on the
    // target itself and not overshoot it.
    if (t->localPosition() != targetPos && targetPos != kNotMoving)
        t->SetLocalPosition(Vector3::MoveTowards(t->localPosition(), targetPos, kHeadSpeed * Time::deltaTime));
    // The enabled dzone doubles as the sign that this strike has not landed yet. Disabling it here
    // makes the impact effects run once, though the head stays at maxPos for many frames.
    if (t->localPosition() == maxPos && dzone && dzone->enabled()) {
        SetOn(dzone, false);
        if (part) part->Play();
        if (partAud) partAud->Play();
        if (hiss && hiss->isPlaying()) {
            hiss->Stop();
            Steam(false);
        }
    }
    // Must follow the move: in the frame a strike starts, the head has by now left minPos, so
    // basedzone stays off as set above.
    if (t->localPosition() == minPos) SetOn(basedzone, true);
}

void Piston::Describe(Schema<Piston>& s) {
    s.field("off", &Piston::off)
        .field("minPos", &Piston::minPos)
        .field("maxPos", &Piston::maxPos)
        .field("timer", &Piston::timer)
        .field("returnTime", &Piston::returnTime)
        .field("attackTime", &Piston::attackTime)
        .field("targetPos", &Piston::targetPos);
}

// ---- Script activator ----

void ScriptActivator::OnTriggerEnter(Collider& other) {
    if (!other.gameObject()->CompareTag(tag::Player)) return;
    // A piston that was off kept its timer untouched, so its first strike comes after whatever
    // time was left on it.
    for (const Ref<Piston>& p : pistons)
        if (p) p->off = false;
    for (const Ref<LightPillar>& l : lightpillars)
        if (l) l->ActivatePillar();
    // Removes only this component, which makes the activation a one-off; contacts by anything but
    // the player returned earlier and leave it armed.
    Destroy(this);
}

void ScriptActivator::Describe(Schema<ScriptActivator>& s) {
    s.field("pistons", &ScriptActivator::pistons).field("lightpillars", &ScriptActivator::lightpillars);
}

// ---- Slider combination ----

void ActivateOnSliderValues::Start() { Check(); }
void ActivateOnSliderValues::Update() { Check(); }

// Runs every frame and sets the objects each time, so a change made to them elsewhere lasts only
// until the next check.
void ActivateOnSliderValues::Check() {
    // A slider without a value at its index never matches.
    size_t matching = 0;
    for (size_t i = 0; i < sliders.size() && i < values.size(); ++i)
        if (sliders[i] && sliders[i]->value() == values[i]) ++matching;
    // Compared with the number of sliders, not values: three sliders with two values reach at most
    // 2 and stay closed, while an empty slider list gives 0 == 0 and opens. An unset slider also
    // keeps it closed.
    const bool open = matching == sliders.size();
    for (const Ref<GameObject>& go : activateOnValues)
        if (go) go->SetActive(open);
    for (const Ref<GameObject>& go : deactivateOnValues)
        if (go) go->SetActive(!open);
}

void ActivateOnSliderValues::Describe(Schema<ActivateOnSliderValues>& s) {
    s.field("sliders", &ActivateOnSliderValues::sliders)
        .field("values", &ActivateOnSliderValues::values)
        .field("activateOnValues", &ActivateOnSliderValues::activateOnValues)
        .field("deactivateOnValues", &ActivateOnSliderValues::deactivateOnValues);
}

// ---- Runtime event ----

void RuntimeEvent::OnEnable() { enabledEvent.Invoke(); }
// The four hooks only pass on to their own lists and keep no state, so listeners must cope with
// repeats, above all those on frameEvent.
void RuntimeEvent::Start() { startedEvent.Invoke(); }
void RuntimeEvent::Update() { frameEvent.Invoke(); }
void RuntimeEvent::OnDisable() { disabledEvent.Invoke(); }

void RuntimeEvent::Describe(Schema<RuntimeEvent>& s) {
    s.field("enabledEvent", &RuntimeEvent::enabledEvent)
        .field("disabledEvent", &RuntimeEvent::disabledEvent)
        .field("startedEvent", &RuntimeEvent::startedEvent)
        .field("frameEvent", &RuntimeEvent::frameEvent);
}

// ---- Player distance decal ----

void PlayerDistanceDecal::OnTriggerStay(Collider& other) { Touching(*other.gameObject()); }
void PlayerDistanceDecal::OnCollisionStay(const Collision& c) {
    if (c.gameObject) Touching(*c.gameObject);
}
void PlayerDistanceDecal::OnTriggerExit(Collider&) { Untouched(); }
void PlayerDistanceDecal::OnCollisionExit(const Collision&) { Untouched(); }

// Called for as long as contact lasts: the first call by the player creates the decal, later ones
// move the same one to follow the camera.
void PlayerDistanceDecal::Touching(GameObject& other) {
    if (!other.CompareTag(tag::Player)) return;
    if (!col) col = gameObject()->GetComponent<Collider>();
    if (!camObj) camObj = GameObject::FindWithTag(tag::MainCamera);
    if (!col || !camObj) return;
    if (!currentDecal && decal)
        currentDecal = Instantiate(decal.get(), transform()->position(), Quaternion::identity());
    GameObject* d = currentDecal.get();
    if (!d) return;
    const Vector3 cam = camObj->transform()->position();
    Transform* t = d->transform();
    // The order matters: LookAt needs the new position, and the lift needs the new forward. With
    // the point at (0,0,0) and the camera at (0,0,5), the decal ends at (0,0,0.1). The point lies
    // on the collider's bounds, which may differ from its real shape.
    t->SetPosition(col->ClosestPointOnBounds(cam));
    t->LookAt(cam);
    t->SetPosition(t->position() + t->forward() * kDecalLift);
}

// Runs whichever collider leaves. If the player is still touching, the next stay call creates a
// new decal, since the reference is cleared here.
void PlayerDistanceDecal::Untouched() {
    if (currentDecal) Destroy(currentDecal.get());
    currentDecal = nullptr;
}

void PlayerDistanceDecal::Describe(Schema<PlayerDistanceDecal>& s) {
    s.field("decal", &PlayerDistanceDecal::decal).field("currentDecal", &PlayerDistanceDecal::currentDecal);
}

// ---- Spawn effect ----

void SpawnEffect::Start() {
    simple = Prefs::GetInt("SimSpa", 0) == 1;
    if (!aud) aud = gameObject()->GetComponent<AudioSource>();
    if (AudioSource* a = aud.get()) {
        // A pitch of 1 gives a value between 0.9 and 1.1, so repeated spawns do not sound
        // identical.
        a->pitch = Random::Range(pitch - kSpawnPitchJitter, pitch + kSpawnPitchJitter);
        a->Play();
    }
    if (transform()->childCount() > 0) bubble = transform()->GetChild(0);
    // The simple setting drops the light and particles only; the sound has already started and the
    // bubble still shrinks in Update.
    if (simple) return;
    if (!light) light = gameObject()->GetComponentInChildren<Light>(true);
    if (light) light->SetEnabled(true);
    if (auto* ps = gameObject()->GetComponent<ParticleSystem>()) ps->Play();
}

void SpawnEffect::Update() {
    const float dt = Time::deltaTime;
    if (Transform* b = bubble.get()) {
        // Only x is tested, so the bubble is expected to have an even scale. From 1 it takes half
        // a second; a last step from 0.01 to below zero is set to exactly zero, so it never turns
        // inside out.
        if (b->localScale().x > 0) {
            const float step = kBubbleShrinkRate * dt;
            b->SetLocalScale(b->localScale() - Vector3{step, step, step});
        }
        if (b->localScale().x <= 0) b->SetLocalScale(Vector3::zero());
    }
    if (!simple && light && light->range > 0) light->range -= kSpawnLightShrinkRate * dt;
}

void SpawnEffect::Describe(Schema<SpawnEffect>& s) {
    s.field("pitch", &SpawnEffect::pitch).field("simple", &SpawnEffect::simple);
}

void DeleteBlock::Describe(Schema<DeleteBlock>&) {}

// Lookups by type name depend on this registration; without it they answer null for the class.
ENGINE_REGISTER(Piston);
ENGINE_REGISTER(ScriptActivator);
ENGINE_REGISTER(ActivateOnSliderValues);
ENGINE_REGISTER(RuntimeEvent);
ENGINE_REGISTER(PlayerDistanceDecal);
ENGINE_REGISTER(SpawnEffect);
ENGINE_REGISTER(DeleteBlock);

}  // namespace game
