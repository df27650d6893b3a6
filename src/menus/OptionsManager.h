// The pause hub of every scene, on the manager object tagged "RoomManager": "Cancel" opens
// and closes the pause menu, which freezes time, sound and the player's input; its buttons
// restart the checkpoint or the mission and quit; level exits change levels through it with
// the player's momentum carried over. It also holds the live copies of the options that
// components read every frame (the camera's look sensitivity, gore and blood limits).
// A game that goes out of the player's sight (a phone's app sent to the background, the
// desktop window minimised or left) pauses here and stays paused until the player resumes.
#pragma once
#include <memory>
#include <string>
#include "engine/platform/AppLifecycle.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioMixer;
class Dropdown;
class Toggle;
}  // namespace engine

namespace game {

class CameraController;
class FistControl;
class GunControl;
class NewMovement;

class OptionsManager : public engine::Behaviour, public engine::AppLifecycleListener {
public:
    // Set per scene.
    bool mainMenu = false;  // a menu scene: the pause menu is always open and time runs
    engine::Ref<engine::GameObject> pauseMenu, optionsMenu, difficultySelect, levelSelect, infoMenu, infoSettMenu,
        brimMenu;
    engine::Ref<engine::GameObject> progressChecker;  // template of the progress-error holder
    engine::Ref<engine::GameObject> playerPosInfo;    // template of the level-change carrier
    engine::Ref<engine::GameObject> loadOverlay;      // shown while a level change loads
    std::shared_ptr<engine::AudioMixer> allAudio;     // "allPitch" is 0 while paused
    engine::Ref<engine::Dropdown> resolutionDropdown;
    engine::Ref<engine::Toggle> fullScreen;

    // Running state.
    bool paused = false;
    bool inIntro = false;       // "Cancel" is ignored
    bool dontUnpause = false;   // a key is being captured: "Cancel" does not close the menu
    float originalTimeScale = 1;
    int screenWidth = 0, screenHeight = 0;
    engine::Ref<CameraController> cc, camcon;
    engine::Ref<NewMovement> nm;
    engine::Ref<GunControl> gc;
    engine::Ref<FistControl> fc;

    // Live copies of stored options.
    float mouseSensitivity = 0;
    float simplifiedDistance = 0;
    bool simplifyEnemies = false;
    bool outlinesOnly = false;
    float bloodstainChance = 0;
    float maxGore = 0;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnAppBackground() override;

    void Pause();
    void UnPause();
    void RestartCheckpoint();
    void RestartMission();
    void QuitMission();
    void QuitGame();
    void ChangeLevel(const std::string& levelname);
    void ChangeLevelWithPosition(const std::string& levelname);
    void ChangeLevelAbrupt(const std::string& levelname);
    void ResolutionChange();

    // Each shows one page and hides the other.
    void OpenOptions() { SwitchPages(optionsMenu, pauseMenu); }
    void CloseOptions() { SwitchPages(pauseMenu, optionsMenu); }
    void OpenInfo() { SwitchPages(infoMenu, pauseMenu); }
    void CloseInfo() { SwitchPages(pauseMenu, infoMenu); }
    void OpenInfoSett() { SwitchPages(infoSettMenu, pauseMenu); }
    void CloseInfoSett() { SwitchPages(pauseMenu, infoSettMenu); }
    void OpenBLS() { SwitchPages(brimMenu, pauseMenu); }
    void CloseBLS() { SwitchPages(pauseMenu, brimMenu); }
    void OpenDifficultySelect() { SwitchPages(difficultySelect, pauseMenu); }
    void CloseDifficultySelect() { SwitchPages(pauseMenu, difficultySelect); }
    void OpenLevelSelect() { SwitchPages(levelSelect, difficultySelect); }
    void CloseLevelSelect() { SwitchPages(difficultySelect, levelSelect); }

    static void Describe(engine::Schema<OptionsManager>& s);

private:
    static void SwitchPages(const engine::Ref<engine::GameObject>& show, const engine::Ref<engine::GameObject>& hide);
    void FindPlayer();
    void SetAllPitch(float pitch);
    static void HoldCursor();
    void CarryPlayer(bool noPosition);
};

// Puts a scene into menu mode on the first "Cancel": from then on its pause menu stays open
// and time runs.
class PauseFixer : public engine::Behaviour {
public:
    engine::Ref<OptionsManager> om;

    void Update() override;
    static void Describe(engine::Schema<PauseFixer>& s);
};

// In menu scenes: frees the cursor and drops a level-change carrier that no level will use.
class MouseEnable : public engine::Behaviour {
public:
    void Start() override;
    static void Describe(engine::Schema<MouseEnable>& s);
};

// Kept across scene loads; its fields are scene data that no code reads.
class MasterOptions : public engine::Behaviour {
public:
    float mouseSensitivity = 0;
    bool enemySimplifier = false;
    float enemySimplifierDistance = 0;
    float maxGore = 0;
    float bloodstainChance = 0;
    float musicVolume = 0;
    float masterVolume = 0;

    void Start() override;
    static void Describe(engine::Schema<MasterOptions>& s);
};

}  // namespace game
