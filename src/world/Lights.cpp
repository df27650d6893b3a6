// Outdoor lights, time of day, light pillars and the lamp switch. The zone and trigger
// hooks come from the physics; the time-of-day changer runs when level data enables it.
#include "world/Lights.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "world/MusicManager.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
// Ties scene lights to where the player stands and to scripted events. Outdoor zones turn player
// contact into paired requests on a shared master, which counts them and swaps the culling mask of
// its lights as the count leaves zero or returns to it. The time-of-day changer and the light
// pillar are small state machines stepped in Update: flags pick the phase, MoveTowards lands each
// value exactly on its target, and an equality test then ends the phase. Both record the authored
// values before zeroing them, because those values become the targets.
constexpr int kHeldItemLayer = 13;          // the item carried by the arm
constexpr float kSkyDegreesPerSecond = 1;   // the sky turns slowly with level time
constexpr float kPillarPitchJitter = 0.1f;  // pillars beside each other hum apart
constexpr float kPillarRangeRate = 4;       // the light's range grows this many times faster than the scale

bool IsPlayer(Collider& c) { return c.gameObject()->CompareTag(tag::Player); }

// Collects Refs, not raw pointers, because the lists outlive this call: an entry whose object is
// gone reads null, so callers test each one before use.
template <class T>
std::vector<Ref<T>> RefsBelow(GameObject* go) {
    std::vector<Ref<T>> out;
    for (T* t : go->GetComponentsInChildren<T>(true)) out.emplace_back(t);
    return out;
}
}  // namespace

// ---- Outdoor lights ----

void OutdoorLightMaster::Start() {
    outdoorLights = RefsBelow<Light>(gameObject());
    if (outdoorLights.empty()) return;
    // The first light's mask stands for the whole group. The first request writes one mask to
    // every light, so a light authored with a different mask loses it then.
    normalMask = outdoorLights.front()->cullingMask;
    // 1 << 13 is 8192. OR-ing it in adds the held item's layer and keeps the layers the lights
    // already reach.
    playerMask = LayerMask(normalMask.value | (1 << kHeldItemLayer));
}

void OutdoorLightMaster::Update() {
    // The angle is computed from level time, not accumulated, so it doesn't depend on frame rate:
    // 90 s into the level it is 90 degrees.
    if (RenderSettings::skybox) RenderSettings::skybox->SetFloat("_Rotation", Time::timeSinceLevelLoad * kSkyDegreesPerSecond);
}

void OutdoorLightMaster::SetMasks(LayerMask m) {
    for (const Ref<Light>& l : outdoorLights)
        if (l) l->cullingMask = m;
}

void OutdoorLightMaster::AddRequest() {
    // Tests the count before the increment, so overlapping zones switch the lights once. Entering
    // A then B counts 0, 1, 2 and switches at A; leaving A then B counts 2, 1, 0 and switches back
    // at B.
    if (requests++ == 0) SetMasks(inverse ? normalMask : playerMask);
}

void OutdoorLightMaster::RemoveRequest() {
    if (requests-- == 1) SetMasks(inverse ? playerMask : normalMask);
}

void OutdoorLightMaster::Describe(Schema<OutdoorLightMaster>& s) {
    s.field("inverse", &OutdoorLightMaster::inverse)
        .field("outdoorLights", &OutdoorLightMaster::outdoorLights)
        .field("normalMask", &OutdoorLightMaster::normalMask)
        .field("playerMask", &OutdoorLightMaster::playerMask)
        .field("requests", &OutdoorLightMaster::requests)
        .op("AddRequest", &OutdoorLightMaster::AddRequest)
        .op("RemoveRequest", &OutdoorLightMaster::RemoveRequest);
}

void OutdoorsZone::Start() {
    // A master set by level data wins over the search. With neither, both contact handlers return
    // early and the zone does nothing.
    if (!olm) olm = gameObject()->GetComponentInParent<OutdoorLightMaster>(true);
}

void OutdoorsZone::OnTriggerEnter(Collider& other) {
    // The flag limits this zone to one outstanding request, however many enter contacts arrive
    // before an exit.
    if (!IsPlayer(other) || hasRequested || !olm) return;
    hasRequested = true;
    olm->AddRequest();
}

void OutdoorsZone::OnTriggerExit(Collider& other) {
    // Gives back only a request this zone made, which keeps the master's count matched to the
    // zones that hold one.
    if (!IsPlayer(other) || !hasRequested || !olm) return;
    hasRequested = false;
    olm->RemoveRequest();
}

void OutdoorsZone::Describe(Schema<OutdoorsZone>& s) {
    s.field("olm", &OutdoorsZone::olm).field("hasRequested", &OutdoorsZone::hasRequested);
}

void OutdoorsChecker::Describe(Schema<OutdoorsChecker>&) {}
void Lantern::Describe(Schema<Lantern>&) {}

// ---- Time of day ----

void TimeOfDayChanger::Awake() {
    origIntensities.clear();
    for (const Ref<Light>& l : newLights) {
        // A missing light still pushes a 0, so that origIntensities[i] keeps belonging to
        // newLights[i].
        origIntensities.push_back(l ? l->intensity : 0);
        if (!l) continue;
        // Zeroed before it is enabled, so the light doesn't show at full strength before the old
        // ones have faded.
        l->intensity = 0;
        l->SetEnabled(true);
    }
}

void TimeOfDayChanger::OnEnable() {
    // allDone starts true, so Update idles until this clears it. allOff is left alone: once the
    // old lights are out, a later enable goes straight to the brightening phase.
    allDone = false;
    if (!musicWaitsUntilChange) ChangeMusic();
}

void TimeOfDayChanger::ChangeMusic() {
    if (!toBattleMusic && !toBossMusic) return;
    MusicManager* mm = FindObjectOfType<MusicManager>();
    if (!mm) return;
    // The boss theme is not among the music manager's calls yet; battle music stands in.
    mm->PlayBattleMusic();
}

void TimeOfDayChanger::Update() {
    if (allDone) return;
    const float step = Time::deltaTime;
    if (!allOff) {
        // Assumes darkness until a light is still above zero after its step. Missing and already
        // dark lights don't count, so an empty list passes at once.
        bool dark = true;
        for (const Ref<Light>& l : oldLights) {
            if (!l || l->intensity == 0) continue;
            // One unit of intensity per second for each light: one at 2 takes two seconds, one at
            // 0.5 takes half a second.
            l->intensity = Mathf::MoveTowards(l->intensity, 0, step);
            if (l->intensity != 0) dark = false;
        }
        if (dark) {
            // Set once all old lights are out, so Update swaps the materials a single time, while
            // the scene is dark. The new lights start on the next frame.
            allOff = true;
            ChangeMaterials();
        }
        return;
    }
    bool lit = true;
    for (size_t i = 0; i < newLights.size(); ++i) {
        Light* l = newLights[i].get();
        if (!l || i >= origIntensities.size() || l->intensity == origIntensities[i]) continue;
        l->intensity = Mathf::MoveTowards(l->intensity, origIntensities[i], step);
        if (l->intensity != origIntensities[i]) lit = false;
    }
    if (lit) allDone = true;
}

void TimeOfDayChanger::ChangeMaterials() {
    for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>(true)) {
        // Compares by pointer, so only renderers sharing the very same material object match. Slot
        // 0 alone is replaced; other slots keep their materials.
        std::shared_ptr<Material> m = r->sharedMaterial();
        if (!m) continue;
        if (oldWalls && m == oldWalls) r->sharedMaterials[0] = newWalls;
        else if (oldSky && m == oldSky) r->sharedMaterials[0] = newSky;
    }
    if (musicWaitsUntilChange) ChangeMusic();
}

void TimeOfDayChanger::Describe(Schema<TimeOfDayChanger>& s) {
    s.field("oldLights", &TimeOfDayChanger::oldLights)
        .field("newLights", &TimeOfDayChanger::newLights)
        .field("oldWalls", &TimeOfDayChanger::oldWalls)
        .field("newWalls", &TimeOfDayChanger::newWalls)
        .field("oldSky", &TimeOfDayChanger::oldSky)
        .field("newSky", &TimeOfDayChanger::newSky)
        .field("toBattleMusic", &TimeOfDayChanger::toBattleMusic)
        .field("toBossMusic", &TimeOfDayChanger::toBossMusic)
        .field("musicWaitsUntilChange", &TimeOfDayChanger::musicWaitsUntilChange)
        .field("allOff", &TimeOfDayChanger::allOff)
        .field("allDone", &TimeOfDayChanger::allDone)
        .op("ChangeMaterials", &TimeOfDayChanger::ChangeMaterials);
}

// ---- Light pillar ----

void LightPillar::Start() {
    if (activated || completed) return;
    lights = RefsBelow<Light>(gameObject());
    if (!aud) aud = gameObject()->GetComponentInChildren<AudioSource>(true);
    if (!gotValues) {
        // The targets are captured once. Reading them again after the zeroing below would record a
        // range of 0 as the full one.
        gotValues = true;
        origScale = transform()->localScale();
        if (aud) origPitch = aud->pitch + Random::Range(-kPillarPitchJitter, kPillarPitchJitter);
        if (!lights.empty() && lights.front()) lightRange = lights.front()->range;
        for (const Ref<Light>& l : lights)
            if (l) l->range = 0;
    }
    if (aud) aud->pitch = 0;
    // Height stays at its full value, so the pillar starts as a line without width and grows
    // outward, not upward.
    transform()->SetLocalScale({0, origScale.y, 0});
}

void LightPillar::Update() {
    if (!activated) return;
    const float dt = Time::deltaTime;
    // Speed applies to the straight-line distance, not to each axis: widening x and z from 0 to 3
    // covers about 4.24 units, so it takes 4.24 s at speed 1.
    const Vector3 scale = Vector3::MoveTowards(transform()->localScale(), origScale, speed * dt);
    transform()->SetLocalScale(scale);
    bool rangesThere = true;
    for (const Ref<Light>& l : lights) {
        if (!l) continue;
        l->range = Mathf::MoveTowards(l->range, lightRange, speed * kPillarRangeRate * dt);
        if (l->range != lightRange) rangesThere = false;
    }
    if (AudioSource* a = aud.get(); a && a->pitch != origPitch) {
        // Scaling the step by origPitch makes the rise last 3 / speed seconds whatever the target:
        // 3 s at speed 1, 1.5 s at speed 2. The return holds completion back until a later frame,
        // after the pitch has arrived.
        a->pitch = Mathf::MoveTowards(a->pitch, origPitch, dt * origPitch * speed / 3);
        return;
    }
    if (scale == origScale && rangesThere) {
        // Clearing activated stops the per-frame work; completed keeps Start from collapsing the
        // finished pillar.
        activated = false;
        completed = true;
    }
}

void LightPillar::ActivatePillar() {
    activated = true;
    // Playback starts at whatever pitch the source has, 0 after Start, and Update raises it. A
    // source already playing isn't restarted.
    if (aud && !aud->isPlaying()) aud->Play();
}

void LightPillar::Describe(Schema<LightPillar>& s) {
    s.field("speed", &LightPillar::speed)
        .field("activated", &LightPillar::activated)
        .field("completed", &LightPillar::completed)
        .field("gotValues", &LightPillar::gotValues)
        .field("origScale", &LightPillar::origScale)
        .field("lightRange", &LightPillar::lightRange)
        .field("origPitch", &LightPillar::origPitch)
        .op("ActivatePillar", &LightPillar::ActivatePillar);
}

// ---- Light off ----

void LightOff::Start() {
    if (!light) light = gameObject()->GetComponentInChildren<Light>(true);
    aud = RefsBelow<AudioSource>(gameObject());
    if (otherLamp && !otherLight) otherLight = otherLamp->GetComponent<Light>();
}

void LightOff::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other)) return;
    for (const Ref<AudioSource>& a : aud)
        if (a) a->Play();
    if (light) light->SetEnabled(false);
    // Only the intensity changes here; whether the other lamp is enabled is left as it was. Later
    // entries replay the sounds but set the same light state again.
    if (otherLight) otherLight->intensity = oLIntensity;
}

void LightOff::Describe(Schema<LightOff>& s) {
    s.field("otherLamp", &LightOff::otherLamp)
        .field("oLIntensity", &LightOff::oLIntensity)
        .field("light", &LightOff::light)
        .field("otherLight", &LightOff::otherLight);
}

ENGINE_REGISTER(OutdoorLightMaster);
ENGINE_REGISTER(OutdoorsZone);
ENGINE_REGISTER(OutdoorsChecker);
ENGINE_REGISTER(Lantern);
ENGINE_REGISTER(TimeOfDayChanger);
ENGINE_REGISTER(LightPillar);
ENGINE_REGISTER(LightOff);

}  // namespace game
