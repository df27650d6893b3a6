// Pausing, restarts, level changes and the three small menu helpers.
#include "menus/OptionsManager.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/SceneManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "combat/FistControl.h"
#include "menus/Settings.h"
#include "player/CameraController.h"
#include "player/NewMovement.h"
#include "player/PlayerPosInfo.h"
#include "player/WallCheck.h"
#include "player/input/NewInput.h"
#include "progress/StatsManager.h"
#include "weapons/GunControl.h"
#include "world/Names.h"

namespace game {

using engine::GameObject;
using engine::Screen;
using engine::Time;

namespace {
// ResolutionChange's fixed list: 640 x 480, 1280 x 720, 1920 x 1080 by dropdown value.
constexpr int kResolutionWidthStep = 640;
constexpr int kResolutionChoices = 3;
constexpr int kResolutionHeights[kResolutionChoices] = {480, 720, 1080};
}  // namespace

void OptionsManager::Awake() {
    if (!GameObject::FindWithTag(tag::OptionsManager) && progressChecker) engine::Instantiate(progressChecker.get());
    if (GameObject* camObj = GameObject::FindWithTag(tag::MainCamera)) camcon = camObj->GetComponent<CameraController>();
    // The options pages keep these copies current once they are open; until then each level
    // starts from what is stored, so the camera does not read a look sensitivity of 0.
    mouseSensitivity = settings::MouseSensitivity.Get();
    simplifiedDistance = settings::SimplifiedDistance.Get();
    simplifyEnemies = settings::SimplifyEnemies.On();
    outlinesOnly = settings::OutlinesOnly.On();
    bloodstainChance = settings::BloodstainChance.Get();
    maxGore = settings::MaxGore.Get();
}

void OptionsManager::Start() {
    if (resolutionDropdown && resolutionDropdown->captionText)
        resolutionDropdown->captionText->text = std::to_string(Screen::width()) + "x" + std::to_string(Screen::height());
    if (fullScreen) fullScreen->SetIsOnWithoutNotify(Screen::fullScreen());
    // A level is played with the pointer held for looking, as it is after a resume.
    if (!mainMenu) HoldCursor();
}

// Cancel toggles the pause, except in the intro, in menu scenes (always paused) and while a
// key is being captured, when the Escape that ends the capture must not also close the menu.
void OptionsManager::OnEnable() { engine::AppLifecycle::Add(this); }

void OptionsManager::OnDisable() { engine::AppLifecycle::Remove(this); }

// Out of sight the game must not play on: the menu is where the player finds it on return.
void OptionsManager::OnAppBackground() {
    if (!paused && !mainMenu && !inIntro) Pause();
}

void OptionsManager::Update() {
    if (NewInput::GetButtonDown("Cancel") && !inIntro && !mainMenu) {
        if (!paused) {
            Pause();
        } else if (!dontUnpause) {
            CloseOptions();
            UnPause();
        }
    }
    if (mainMenu && !paused) Pause();
    if (paused) Time::timeScale = mainMenu ? 1.0f : 0.0f;
}

void OptionsManager::FindPlayer() {
    if (cc) return;
    GameObject* camObj = GameObject::FindWithTag(tag::MainCamera);
    cc = camObj ? camObj->GetComponent<CameraController>() : nullptr;
    if (cc) nm = cc->pm;
    if (!nm)
        if (GameObject* player = GameObject::FindWithTag(tag::Player)) nm = player->GetComponent<NewMovement>();
    if (nm) {
        gc = nm->GetComponentInChildren<GunControl>(true);
        fc = nm->GetComponentInChildren<FistControl>(true);
    }
    // The weapons ride on the camera in some rigs rather than on the player.
    if (!gc && camObj) gc = camObj->GetComponentInChildren<GunControl>(true);
}

void OptionsManager::Pause() {
    FindPlayer();
    if (!mainMenu) {
        if (nm) nm->SetEnabled(false);
        SetAllPitch(0);
    }
    if (cc) cc->SetEnabled(false);
    if (gc) gc->activated = false;
    if (camcon) originalTimeScale = camcon->timeScale * camcon->timeScaleModifier;
    // Without a camera the scene has no time scale of its own beyond the current one.
    else if (!paused) originalTimeScale = Time::timeScale;
    paused = true;
    Screen::SetCursorLockState(engine::CursorLockMode::None);
    Screen::SetCursorVisible(true);
    if (pauseMenu) pauseMenu->SetActive(true);
}

void OptionsManager::UnPause() {
    CloseOptions();
    HoldCursor();
    Time::timeScale = originalTimeScale;
    paused = false;
    SetAllPitch(1);
    FindPlayer();
    if (!nm || !nm->dead) {
        if (nm) nm->SetEnabled(true);
        if (cc) cc->SetEnabled(true);
        if (gc) gc->activated = true;
    }
    if (pauseMenu) pauseMenu->SetActive(false);
}

void OptionsManager::RestartCheckpoint() {
    auto* stats = GetComponent<StatsManager>();
    // Once the results are up the level is over: there is no checkpoint to go back to.
    if (!stats || stats->infoSent) return;
    stats->Restart();
    UnPause();
}

// A restart from a paused or slowed game must not carry the stopped sound into the new run:
// the mixer outlives the scene.
void OptionsManager::RestartMission() {
    SetAllPitch(1);
    engine::SceneManager& scenes = engine::SceneManager::Get();
    if (scenes.activeSceneName() == scene::CustomLevelMain) {
        scenes.LoadSceneAsync(scene::CustomLevelHost);
        return;
    }
    Time::timeScale = 1;
    scenes.LoadScene(scenes.activeSceneBuildIndex());
    engine::Destroy(gameObject());
}

void OptionsManager::QuitMission() {
    SetAllPitch(1);
    Time::timeScale = 1;
    engine::SceneManager::Get().LoadScene(scene::MainMenu);
}

void OptionsManager::QuitGame() { Screen::Quit(); }

// The carrier keeps the player's speed and the falling wind's place for the next level.
void OptionsManager::CarryPlayer(bool noPosition) {
    FindPlayer();
    if (!playerPosInfo) {
        engine::Log::DeveloperWarning(gameObject()->name() +
                                      ": no playerPosInfo template; the next level starts without momentum");
        return;
    }
    GameObject* carrierObject = engine::Instantiate(playerPosInfo.get());
    auto* carrier = carrierObject ? carrierObject->GetComponent<PlayerPosInfo>() : nullptr;
    if (!carrier) return;
    if (nm && nm->rb) carrier->velocity = nm->rb->velocity();
    if (nm && nm->wc)
        if (auto* wind = nm->wc->GetComponent<engine::AudioSource>()) carrier->wooshTime = wind->time();
    carrier->noPosition = noPosition;
}

void OptionsManager::ChangeLevel(const std::string& levelname) {
    CarryPlayer(true);
    if (loadOverlay) loadOverlay->SetActive(true);
    engine::SceneManager::Get().LoadSceneAsync(levelname);
}

void OptionsManager::ChangeLevelWithPosition(const std::string& levelname) {
    CarryPlayer(false);
    if (loadOverlay) loadOverlay->SetActive(true);
    engine::SceneManager::Get().LoadScene(levelname);
}

void OptionsManager::ChangeLevelAbrupt(const std::string& levelname) {
    if (loadOverlay) loadOverlay->SetActive(true);
    engine::SceneManager::Get().LoadScene(levelname);
}

void OptionsManager::ResolutionChange() {
    const int value = resolutionDropdown ? resolutionDropdown->value() : 0;
    engine::Log::Info("test " + std::to_string(value));
    if (value >= 0 && value < kResolutionChoices) {
        screenWidth = value * kResolutionWidthStep + kResolutionWidthStep;
        screenHeight = kResolutionHeights[value];
    }
    Screen::SetResolution(screenWidth, screenHeight, fullScreen && fullScreen->isOn());
}

void OptionsManager::SwitchPages(const engine::Ref<GameObject>& show, const engine::Ref<GameObject>& hide) {
    if (show) show->SetActive(true);
    if (hide) hide->SetActive(false);
}

// Play needs the pointer held for looking: a cursor only confined to the window would leave
// the view still once it reached the window's edge.
void OptionsManager::HoldCursor() {
    Screen::SetCursorLockState(engine::CursorLockMode::Locked);
    Screen::SetCursorVisible(false);
}

void OptionsManager::SetAllPitch(float pitch) {
    if (allAudio) allAudio->SetFloat(mixer::AllPitch, pitch);
}

void OptionsManager::Describe(engine::Schema<OptionsManager>& s) {
    s.field("mainMenu", &OptionsManager::mainMenu)
        .field("pauseMenu", &OptionsManager::pauseMenu)
        .field("optionsMenu", &OptionsManager::optionsMenu)
        .field("difficultySelect", &OptionsManager::difficultySelect)
        .field("levelSelect", &OptionsManager::levelSelect)
        .field("infoMenu", &OptionsManager::infoMenu)
        .field("infoSettMenu", &OptionsManager::infoSettMenu)
        .field("brimMenu", &OptionsManager::brimMenu)
        .field("progressChecker", &OptionsManager::progressChecker)
        .field("playerPosInfo", &OptionsManager::playerPosInfo)
        .field("loadOverlay", &OptionsManager::loadOverlay)
        .field("allAudio", &OptionsManager::allAudio)
        .field("resolutionDropdown", &OptionsManager::resolutionDropdown)
        .field("fullScreen", &OptionsManager::fullScreen)
        .field("mouseSensitivity", &OptionsManager::mouseSensitivity)
        .field("simplifiedDistance", &OptionsManager::simplifiedDistance)
        .field("simplifyEnemies", &OptionsManager::simplifyEnemies)
        .field("outlinesOnly", &OptionsManager::outlinesOnly)
        .field("inIntro", &OptionsManager::inIntro)
        .field("bloodstainChance", &OptionsManager::bloodstainChance)
        .field("maxGore", &OptionsManager::maxGore)
        .op("Pause", &OptionsManager::Pause)
        .op("UnPause", &OptionsManager::UnPause)
        .op("RestartCheckpoint", &OptionsManager::RestartCheckpoint)
        .op("RestartMission", &OptionsManager::RestartMission)
        .op("QuitMission", &OptionsManager::QuitMission)
        .op("QuitGame", &OptionsManager::QuitGame)
        .op("ChangeLevel", &OptionsManager::ChangeLevel)
        .op("ChangeLevelWithPosition", &OptionsManager::ChangeLevelWithPosition)
        .op("ChangeLevelAbrupt", &OptionsManager::ChangeLevelAbrupt)
        .op("ResolutionChange", &OptionsManager::ResolutionChange)
        .op("OpenOptions", &OptionsManager::OpenOptions)
        .op("CloseOptions", &OptionsManager::CloseOptions)
        .op("OpenInfo", &OptionsManager::OpenInfo)
        .op("CloseInfo", &OptionsManager::CloseInfo)
        .op("OpenInfoSett", &OptionsManager::OpenInfoSett)
        .op("CloseInfoSett", &OptionsManager::CloseInfoSett)
        .op("OpenBLS", &OptionsManager::OpenBLS)
        .op("CloseBLS", &OptionsManager::CloseBLS)
        .op("OpenDifficultySelect", &OptionsManager::OpenDifficultySelect)
        .op("CloseDifficultySelect", &OptionsManager::CloseDifficultySelect)
        .op("OpenLevelSelect", &OptionsManager::OpenLevelSelect)
        .op("CloseLevelSelect", &OptionsManager::CloseLevelSelect);
}

ENGINE_REGISTER(OptionsManager);

void PauseFixer::Update() {
    if (om && !om->mainMenu && NewInput::GetButtonDown("Cancel")) om->mainMenu = true;
}

void PauseFixer::Describe(engine::Schema<PauseFixer>& s) { s.field("om", &PauseFixer::om); }
ENGINE_REGISTER(PauseFixer);

void MouseEnable::Start() {
    Screen::SetCursorLockState(engine::CursorLockMode::None);
    Screen::SetCursorVisible(true);
    if (GameObject* carrier = GameObject::FindWithTag(tag::PlayerPosInfo)) engine::Destroy(carrier);
}

void MouseEnable::Describe(engine::Schema<MouseEnable>&) {}
ENGINE_REGISTER(MouseEnable);

void MasterOptions::Start() { engine::DontDestroyOnLoad(gameObject()); }

void MasterOptions::Describe(engine::Schema<MasterOptions>& s) {
    s.field("mouseSensitivity", &MasterOptions::mouseSensitivity)
        .field("enemySimplifier", &MasterOptions::enemySimplifier)
        .field("enemySimplifierDistance", &MasterOptions::enemySimplifierDistance)
        .field("maxGore", &MasterOptions::maxGore)
        .field("bloodstainChance", &MasterOptions::bloodstainChance)
        .field("musicVolume", &MasterOptions::musicVolume)
        .field("masterVolume", &MasterOptions::masterVolume);
}
ENGINE_REGISTER(MasterOptions);

}  // namespace game
