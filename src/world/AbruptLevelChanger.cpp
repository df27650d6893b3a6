/*
 * Changes scenes by name or mission number, with every route ending in Load, which falls back to
 * the main menu for an unknown name. Anything the next scene needs is put on a separate object
 * before loading: the mission number on a PreviousMissionSaver, the player's motion on a
 * PlayerPosInfo. AbruptChangeLevel stores the mission when saveMission is set, and GoToSavedLevel
 * later uses it up. If no saver exists, GoToSavedLevel goes by the saved progress instead.
 */
#include "world/AbruptLevelChanger.h"
#include "menus/Settings.h"

#include "engine/core/Log.h"
#include "engine/data/SceneManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "menus/GetMissionName.h"
#include "player/PlayerPosInfo.h"
#include "progress/GameProgressSaver.h"
#include "progress/PreviousMissionSaver.h"
#include "progress/StatsManager.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
// Level data names the scene; a name the build list lacks (a typo, a path, the "???" of a
// mission past the table, the 69 of a finished save) goes to the main menu instead.
void Load(const std::string& name) {
    SceneManager& scenes = SceneManager::Get();
    if (scenes.CanLoad(name)) {
        scenes.LoadScene(name);
        return;
    }
    Log::Error("no scene \"" + name + "\" in the build list: going to the main menu");
    // Loaded without a CanLoad test, so the main menu must itself be in the build list.
    scenes.LoadScene(scene::MainMenu);
}
}  // namespace

void AbruptLevelChanger::AbruptChangeLevel(const std::string& levelname) {
    if (saveMission) {
        // An existing saver is reused, so repeated changes overwrite one remembered mission and
        // don't pile up objects.
        auto* saver = FindObjectOfType<PreviousMissionSaver>(true);
        if (!saver) saver = GameObject::Create("Previous Mission Saver")->AddComponent<PreviousMissionSaver>();
        // Has to happen before Load, or the saver would be lost with the old scene.
        DontDestroyOnLoad(saver->gameObject());
        GameObject* manager = GameObject::FindWithTag(tag::RoomManager);
        // Without a tagged manager that has a StatsManager, the saver keeps the number it already
        // had.
        if (auto* sm = manager ? manager->GetComponent<StatsManager>() : nullptr) saver->previousMission = sm->levelNumber;
    }
    Load(levelname);
}

// The player's momentum goes along (and, for PositionChangeLevel, the position too).
void AbruptLevelChanger::ChangeWithCarrier(const std::string& levelname, bool keepPosition) {
    // With no player there is nothing to carry, and the scene is loaded all the same.
    if (GameObject* player = GameObject::FindWithTag(tag::Player)) {
        GameObject* go = GameObject::Create("Player Pos Info");
        go->SetTag(tag::PlayerPosInfo);
        auto* carrier = go->AddComponent<PlayerPosInfo>();
        carrier->TakeFrom(*player);
        // The flag is the inverse of the argument: NormalChangeLevel passes false and so sets
        // noPosition.
        carrier->noPosition = !keepPosition;
    }
    Load(levelname);
}

void AbruptLevelChanger::NormalChangeLevel(const std::string& levelname) { ChangeWithCarrier(levelname, false); }
void AbruptLevelChanger::PositionChangeLevel(const std::string& levelname) { ChangeWithCarrier(levelname, true); }

void AbruptLevelChanger::GoToLevel(int missionNumber) { Load(GetMissionName::GetSceneName(missionNumber)); }

void AbruptLevelChanger::GoToSavedLevel() {
    if (auto* saver = FindObjectOfType<PreviousMissionSaver>(true)) {
        // The number is copied out before the saver is destroyed. Destroying it makes the return a
        // single use: a later call falls through to the saved progress unless a mission has been
        // remembered again.
        const int mission = saver->previousMission;
        Destroy(saver->gameObject());
        GoToLevel(mission);
        return;
    }
    // The progress is looked up for the difficulty held in the settings.
    GoToLevel(GameProgressSaver::GetProgress(settings::Difficulty.GetOther()));
}

void AbruptLevelChanger::Describe(Schema<AbruptLevelChanger>& s) {
    s.field("saveMission", &AbruptLevelChanger::saveMission)
        .op("AbruptChangeLevel", &AbruptLevelChanger::AbruptChangeLevel)
        .op("NormalChangeLevel", &AbruptLevelChanger::NormalChangeLevel)
        .op("PositionChangeLevel", &AbruptLevelChanger::PositionChangeLevel)
        .op("GoToLevel", &AbruptLevelChanger::GoToLevel)
        .op("GoToSavedLevel", &AbruptLevelChanger::GoToSavedLevel);
}

ENGINE_REGISTER(AbruptLevelChanger);

}  // namespace game
