/*
 * Runs the opening of a level's exit as a chain of delayed calls. Opening gives the light, sound
 * and material changes at once, then schedules the doors, which may in turn schedule the level
 * name. The opener component starts that chain on the group above it and schedules the clock and
 * music alongside. The names passed to Invoke match ops listed in Describe, so a rename has to
 * change both.
 */
#include "world/FinalDoor.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Schema.h"
#include "progress/StatsManager.h"
#include "world/Door.h"
#include "world/MusicManager.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
constexpr float kDoorsDelay = 1;  // s: the light and the sound come first, then the doors move
constexpr float kNameDelay = 1;   // s after the doors
// Equal to kDoorsDelay and counted from the same moment, so the clock and music start about when
// the doors begin to move.
constexpr float kGoDelay = 1;     // s from the opening to the clock and the music
}  // namespace

void FinalDoor::Start() {
    if (!doorLight)
        if (auto* light = GetComponentInChildren<Light>(true)) doorLight = light->gameObject();
    if (doorLight) doorLight->SetActive(false);
    if (startOpen) Open();
}

void FinalDoor::Open() {
    if (MusicManager* music = MusicManager::Find()) music->ArenaMusicEnd();
    Invoke("OpenDoors", kDoorsDelay);
    if (auto* aud = GetComponent<AudioSource>(); aud && aud->isActiveAndEnabled()) aud->Play();
    if (doorLight) doorLight->SetActive(true);
    for (MeshRenderer* renderer : GetComponentsInChildren<MeshRenderer>(true)) {
        auto material = renderer->sharedMaterial();
        // Pairs are matched by index and the shorter list sets the limit: with two off materials
        // and one on material, only the first is swapped. The first match wins, and a renderer
        // without a material never matches an empty entry.
        for (size_t k = 0; k < offMaterials.size() && k < onMaterials.size(); ++k)
            if (material && material == offMaterials[k]) {
                renderer->SetSharedMaterial(onMaterials[k]);
                break;
            }
    }
}

void FinalDoor::OpenDoors() {
    // Ordinary counted requests, neither an enemy's nor forced.
    for (auto& door : doors)
        if (door) door->Open(false, false);
    if (levelNameOnOpen) Invoke("LevelNameGo", kNameDelay);
}

// The level title popup comes with the mission names; until then the call has nothing to show.
void FinalDoor::LevelNameGo() {}

void FinalDoor::Describe(Schema<FinalDoor>& s) {
    s.field("doors", &FinalDoor::doors)
        .field("doorLight", &FinalDoor::doorLight)
        .field("startOpen", &FinalDoor::startOpen)
        .field("offMaterials", &FinalDoor::offMaterials)
        .field("onMaterials", &FinalDoor::onMaterials)
        .field("levelNameOnOpen", &FinalDoor::levelNameOnOpen)
        .op("Open", &FinalDoor::Open)
        .op("OpenDoors", &FinalDoor::OpenDoors)
        .op("LevelNameGo", &FinalDoor::LevelNameGo);
}

// With no FinalDoor above there is no opening to wait for, so the clock and music go at once.
void FinalDoorOpener::Awake() {
    if (auto* door = GetComponentInParent<FinalDoor>(true)) {
        door->Open();
        Invoke("GoTime", kGoDelay);
    } else {
        GoTime();
    }
}

// The two switches are independent, and a missing manager is passed over.
void FinalDoorOpener::GoTime() {
    if (startTimer)
        if (GameObject* rm = GameObject::FindWithTag(tag::RoomManager))
            if (auto* stats = rm->GetComponent<StatsManager>()) stats->StartTimer();
    if (startMusic)
        if (MusicManager* music = MusicManager::Find()) music->StartMusic();
}

void FinalDoorOpener::Describe(Schema<FinalDoorOpener>& s) {
    s.field("startTimer", &FinalDoorOpener::startTimer)
        .field("startMusic", &FinalDoorOpener::startMusic)
        .op("GoTime", &FinalDoorOpener::GoTime);
}

ENGINE_REGISTER(FinalDoor);
ENGINE_REGISTER(FinalDoorOpener);

}  // namespace game
