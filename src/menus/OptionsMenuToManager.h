// The general options page and the bridge from menu buttons to the pause manager. Its
// controls are bound in the scene data to the handlers below; when the page wakes it
// restores every stored value into its controls and the live objects, and each handler
// stores one setting and pushes it into the game at once. It also loads the on-screen touch
// controls where they are wanted.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "engine/platform/Screen.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Camera;
class Dropdown;
class Slider;
class Toggle;
}  // namespace engine

namespace game {

class CameraController;
class MusicManager;
class OptionsManager;

class OptionsMenuToManager : public engine::Behaviour {
public:
    // Controls (scene data).
    engine::Ref<engine::Slider> mouseSensitivitySlider;
    engine::Ref<engine::Toggle> reverseMouseX, reverseMouseY;
    engine::Ref<engine::Slider> simplifiedDistanceSlider;
    engine::Ref<engine::Toggle> simplifyEnemies, outlinesOnly;
    engine::Ref<engine::Slider> screenShakeSlider;
    engine::Ref<engine::Toggle> cameraTilt, discordIntegration;
    engine::Ref<engine::Dropdown> resolutionDropdown;
    engine::Ref<engine::Toggle> fullScreen;
    engine::Ref<engine::Dropdown> framerateLimiter;
    engine::Ref<engine::Toggle> simplerExplosions, simplerFire, simplerSpawns, noEnviroParts, bloodAndGore, freezeGore;
    engine::Ref<engine::Slider> bloodstainChanceSlider, maxGoreSlider, masterVolume, musicVolume, fovSlider;
    engine::Ref<engine::Dropdown> weaponPosDropdown;
    // Pages handed to the pause manager.
    engine::Ref<engine::GameObject> pauseMenu, optionsMenu, difficultySelect, levelSelect;

    // Found at wake.
    engine::Ref<OptionsManager> opm;
    engine::Ref<MusicManager> muman;
    engine::Ref<engine::Camera> mainCam;
    engine::Ref<CameraController> cc;
    std::vector<engine::Resolution> resolutions;
    std::vector<engine::Resolution> availableResolutions;
    std::vector<std::string> options;

    void Awake() override;

    // Handlers.
    void ResolutionChange(int index);
    void SetFullScreen(bool on);
    void FrameRateLimiter(int index);
    void SimpleExplosions(bool on);
    void SimpleFire(bool on);
    void SimpleSpawns(bool on);
    void DisableEnviroParts(bool on);
    void BloodAndGoreOn(bool on);
    void FreezeGore(bool on);
    void SimplifyEnemies(bool on);
    void OutlinesOnly(bool on);
    void SimplifyEnemiesDistance(float value);
    void MouseSensitivity(float value);
    void ReverseMouseX(bool on);
    void ReverseMouseY(bool on);
    void ScreenShake(float value);
    void CameraTilt(bool on);
    void DiscordIntegration(bool on);
    void BloodStainChance(float value);
    void maxGore(float value);
    void MasterVolume(float value);
    void MusicVolume(float value);
    void FieldOfView(float value);
    void WeaponPosition(int index);
    void CheckEasterEgg();

    // Buttons forwarded to the pause manager.
    void UnPause();
    void RestartCheckpoint();
    void RestartMission();
    void OpenOptions();
    void CloseOptions();
    void QuitMission();
    void OpenDifficultySelect();
    void CloseDifficultySelect();
    void OpenLevelSelect();
    void CloseLevelSelect();
    void ChangeLevel(const std::string& levelname);
    void QuitGame();

    // The target frame rate of a cap choice; -1 is the platform's own (no cap), and a choice
    // outside the list gives nothing (0).
    static int FrameRateFor(int index, int refreshRate);
    // The de-duplicated list of screen modes in the order given, and the entry of the current
    // size (0 when none matches).
    static int ListResolutions(const std::vector<engine::Resolution>& modes, engine::Resolution current,
                               std::vector<engine::Resolution>& list, std::vector<std::string>& texts);
    // Whether the on-screen touch controls belong in this scene: the stored choice where the
    // player made one, else whether a touch screen is present (a desktop without one reads
    // the stored default of 1 as off).
    static bool TouchControlsWanted(const std::string& sceneName);

    static void Describe(engine::Schema<OptionsMenuToManager>& s);

private:
    CameraController* Camera();
    MusicManager* Music();
};

}  // namespace game
