/*
 * Works in two steps: Start takes movement, weapon, body and camera from the player and closes the
 * level's statistics, then schedules Stats, which sends the results. Both steps share sm; without
 * it nothing is saved and Stats returns at once. Each part of the player is looked up on its own,
 * so a missing one does not keep the others from being stopped.
 */
#include "world/DemoEnd.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "player/CameraController.h"
#include "player/NewMovement.h"
#include "progress/FinalRank.h"
#include "progress/GameProgressSaver.h"
#include "progress/StatsManager.h"
#include "weapons/GunControl.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
constexpr float kResultsDelay = 6;  // seconds of the frozen view before the results
}  // namespace

void DemoEnd::Start() {
    img = GetComponent<Image>();
    if (GameObject* player = GameObject::FindWithTag(tag::Player)) {
        if (auto* nm = player->GetComponent<NewMovement>()) nm->activated = false;
        if (auto* gc = player->GetComponentInChildren<GunControl>(true)) gc->NoWeapon();
        if (auto* rb = player->GetComponent<Rigidbody>()) {
            rb->SetVelocity(Vector3::zero());
            rb->SetConstraints(RigidbodyConstraints::FreezeAll);
        }
        if (auto* cc = player->GetComponentInChildren<CameraController>(true)) cc->SetEnabled(false);
    }
    // Refusing the pause menu meanwhile comes with the pause menu (its inIntro flag); the
    // music's stop with the music.
    if (GameObject* manager = GameObject::FindWithTag(tag::RoomManager)) sm = manager->GetComponent<StatsManager>();
    if (sm) {
        sm->HideShit();
        sm->StopTimer();
        // Saves the number after this level: ending level 5 stores 6.
        GameProgressSaver::SaveProgress(sm->levelNumber + 1);
    }
    Invoke("Stats", kResultsDelay);
}

void DemoEnd::Stats() {
    if (!sm) return;
    // Set before SendInfo, so the results already have their next scene; without fr the info is
    // still sent.
    if (sm->fr) sm->fr->targetLevelName = scene::Credits;
    sm->SendInfo();
}

void DemoEnd::Describe(Schema<DemoEnd>& s) {
    s.field("img", &DemoEnd::img)
        .field("fade", &DemoEnd::fade)
        .field("sm", &DemoEnd::sm)
        .op("Stats", &DemoEnd::Stats)
        .op("StartFade", &DemoEnd::StartFade);
}

ENGINE_REGISTER(DemoEnd);

}  // namespace game
