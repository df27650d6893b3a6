/*
 * Takes control from a player who enters the trigger, then steers body and camera a little on each
 * physics contact until the view is exactly at its target. That equality, reached by snapping the
 * last small remainder, triggers a single hand-over. The hand-over saves progress and passes the
 * destination and pit position to the results object, or, for an unranked second pit, marks the
 * tutorial and moves straight on. Entry must come first, since it finds the movement component
 * that the later contacts depend on.
 */
#include "world/FinalPit.h"

#include <cmath>
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/data/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "player/CameraController.h"
#include "player/NewMovement.h"
#include "progress/FinalRank.h"
#include "progress/GameProgressSaver.h"
#include "progress/StatsManager.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
// The camera's pitch once settled: a value no look input leaves, so "settled" is exact.
constexpr float kSettledPitch = 0.001f;
constexpr float kPitchSnap = 1;      // degrees: closer than this to level snaps to it
constexpr float kHeadingSnap = 0.2f;  // degrees: closer than this to the heading snaps to it
}  // namespace

void FinalPit::Start() {
    if (GameObject* manager = GameObject::FindWithTag(tag::RoomManager)) sm = manager->GetComponent<StatsManager>();
    player = GameObject::FindWithTag(tag::Player);
}

// Prefers the camera below the player and falls back on a search of the scene.
CameraController* FinalPit::Camera() const {
    if (player)
        if (auto* cc = player->GetComponentInChildren<CameraController>(true)) return cc;
    return FindObjectOfType<CameraController>(true);
}

void FinalPit::OnTriggerEnter(Collider& other) {
    GameObject* entering = other.gameObject();
    if (!entering->CompareTag(tag::Player)) return;
    // The music's fade-out comes with the music's own part of the game (musicFadeOut).
    nmov = entering->GetComponent<NewMovement>();
    rb = entering->GetComponent<Rigidbody>();
    if (nmov) nmov->activated = false;
    if (CameraController* cc = Camera()) cc->activated = false;
    if (sm) {
        sm->HideShit();
        sm->StopTimer();
    }
}

void FinalPit::OnTriggerStay(Collider& other) {
    GameObject* inside = other.gameObject();
    // A player who is dead or out of health is no longer steered, so dying in the pit before the
    // hand-over saves no progress.
    if (!inside->CompareTag(tag::Player) || !nmov || nmov->dead || nmov->hp <= 0) return;
    const float step = Time::fixedDeltaTime;

    // Only the horizontal motion is taken over; the fall goes on.
    Transform* body = inside->transform();
    const Vector3 at = body->position();
    const Vector3 pit = transform()->position();
    if (at.x != pit.x || at.z != pit.z) {
        const Vector3 centre{pit.x, at.y, pit.z};
        // The step grows with distance but is at least 1 unit, so the body lands exactly on the
        // centre line and the test above turns false. With a 0.02 s physics step, 5 units away
        // moves 5 * 0.02 + 1 = 1.1.
        body->SetPosition(Vector3::MoveTowards(at, centre, Vector3::Distance(at, centre) * step + 1));
        if (rb) rb->SetVelocity({0, rb->velocity().y, 0});
    }

    if (CameraController* cc = Camera()) {
        // Eases towards level, then snaps. With a 0.02 s step, a pitch of 2.5 goes to 1.43, then
        // to about 0.38, which is within kPitchSnap and becomes kSettledPitch.
        if (cc->rotationX != kSettledPitch) {
            cc->rotationX = Mathf::MoveTowards(cc->rotationX, 0, (std::fabs(cc->rotationX) + 1) * step + 1);
            if (cc->rotationX > -kPitchSnap && cc->rotationX < kPitchSnap) cc->rotationX = kSettledPitch;
        }
        // The heading is first brought within 180 degrees of the target so the view turns the
        // short way: from 350 to a target of 10, it becomes -10 and turns 20 degrees, not 340.
        if (cc->rotationY != rotation) {
            while (cc->rotationY - rotation > 180) cc->rotationY -= 360;
            while (cc->rotationY - rotation < -180) cc->rotationY += 360;
            const float difference = std::fabs(rotation - cc->rotationY);
            cc->rotationY = Mathf::MoveTowards(cc->rotationY, rotation, difference * step + 1);
            if (std::fabs(rotation - cc->rotationY) < kHeadingSnap) cc->rotationY = rotation;
        }
        // Only the view is tested; the body may still be short of the centre line.
        if (cc->rotationX == kSettledPitch && cc->rotationY == rotation) rotationReady = true;
    }
    if (rotationReady && !infoSent) HandOver();
}

// "null" is returned unchanged when a next scene exists, leaving the receiver to resolve it. With
// scene 4 active, an empty name at index 5 gives the main menu instead.
std::string FinalPit::LoadableOrMainMenu(const std::string& sceneName) {
    SceneManager& scenes = SceneManager::Get();
    if (sceneName == "null") {
        if (!scenes.GetSceneNameByBuildIndex(scenes.activeSceneBuildIndex() + 1).empty()) return sceneName;
    } else if (scenes.CanLoad(sceneName)) {
        return sceneName;
    }
    return scene::MainMenu;
}

void FinalPit::HandOver() {
    // Contacts repeat every physics step, so this flag keeps the save and hand-over to one run.
    infoSent = true;
    FinalRank* fr = sm ? sm->fr.get() : nullptr;
    if (!fr && player) fr = player->GetComponentInChildren<FinalRank>(true);
    if (!rankless) {
        // The stats manager's number replaces the level data's. Finishing level 3 saves 4.
        if (sm) levelNumber = sm->levelNumber;
        GameProgressSaver::SaveProgress(levelNumber + 1);
        const std::string target = LoadableOrMainMenu(targetLevelName);
        if (fr) {
            // The destination and position are filled in before SendInfo hands the run over.
            fr->targetLevelName = target;
            fr->finalPitPos = transform()->position();
        }
        if (sm) sm->SendInfo();
        if (secondPit && fr) fr->reachedSecondPit = true;
    } else if (secondPit) {
        // A rankless first pit reaches neither branch and saves nothing; the second marks the
        // tutorial even when no results object is found.
        GameProgressSaver::SetTutorial(true);
        if (fr) {
            fr->gameObject()->SetActive(true);
            fr->finalPitPos = transform()->position();
            fr->RanklessNextLevel(targetLevelName);
        }
    }
}

void FinalPit::Describe(Schema<FinalPit>& s) {
    s.field("rotation", &FinalPit::rotation)
        .field("rankless", &FinalPit::rankless)
        .field("secondPit", &FinalPit::secondPit)
        .field("targetLevelName", &FinalPit::targetLevelName)
        .field("musicFadeOut", &FinalPit::musicFadeOut)
        .field("levelNumber", &FinalPit::levelNumber)
        .field("rotationReady", &FinalPit::rotationReady)
        .field("infoSent", &FinalPit::infoSent);
}

ENGINE_REGISTER(FinalPit);

}  // namespace game
