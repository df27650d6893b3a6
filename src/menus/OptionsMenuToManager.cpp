// The general options: restoring them at wake, each handler's store and live push, the
// resolution list and the frame-rate cap, and the forwarders to the pause manager.
#include "menus/OptionsMenuToManager.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "combat/GoreSplatter.h"
#include "combat/GoreZone.h"
#include "menus/OptionsManager.h"
#include "menus/Settings.h"
#include "player/CameraController.h"
#include "player/NewMovement.h"
#include "player/input/TouchControls.h"
#include "progress/DiscordController.h"
#include "progress/GameProgressSaver.h"
#include "world/MusicManager.h"
#include "world/Names.h"

namespace game {

using engine::GameObject;

namespace {
// Restores stored options into a page's widgets and carries later changes back to the store and
// into the running game. On waking it looks up the manager object first, because the page
// references and several option values are copied into it afterwards. The restore uses the setters
// that do not notify, so filling in a widget does not run its handler. A handler writes the store
// before it touches live objects, since some of those are only told to check again and are passed
// no value. Camera and music lookups may come back empty, and their callers then skip the live
// part.
constexpr float kPercent = 100;        // volumes are stored 0 to 1 and shown 0 to 100
// The factor works in both directions: a stored limit of 3000 is shown as 30, and moving the
// slider to 25 stores 2500. Changing it alters the meaning of the slider, not of limits already
// stored.
constexpr float kGorePerSliderUnit = 100;  // the gore slider shows the limit in hundreds
constexpr int kLeftHanded = 2;         // "HoldPos": 2 holds the weapons on the left
constexpr int kMiddleHanded = 1;
// Passed as the default of the read, so a key that was never written can be told apart from a
// stored 0, which is a real "off".
constexpr int kUnknownTouchChoice = -1;  // read as "the player made no choice"

// Accepts an empty reference, so a page may leave out controls and still restore the others.
void SetToggle(const engine::Ref<engine::Toggle>& t, bool on) {
    if (t) t->SetIsOnWithoutNotify(on);
}
void SetSlider(const engine::Ref<engine::Slider>& s, float v) {
    if (s) s->SetValueWithoutNotify(v);
}
}  // namespace

// The main menu is refused before anything is read. The setting is read through Prefs and not
// through its own Get, whose default would hide that nothing was stored. A stored 1 gives true
// even with no touch screen and a stored 0 gives false even with one; the screen is asked about
// only when the key is absent.
bool OptionsMenuToManager::TouchControlsWanted(const std::string& sceneName) {
    if (sceneName == scene::MainMenu) return false;
    const int stored = engine::Prefs::GetInt(settings::UseTouch.key, kUnknownTouchChoice);
    if (stored != kUnknownTouchChoice) return stored > 0;
    return settings::UseTouch.defaultValue > 0 && engine::InputSystem::Get().touchscreen() != nullptr;
}

// Index 1 doubles the refresh rate, so 60 Hz gives 120. The table starts at index 2, hence the
// subtraction: index 4 reads kFixed[2], which is 120, and index 7 reads the last entry, 288. A new
// entry in the table needs the upper bound raised with it.
int OptionsMenuToManager::FrameRateFor(int index, int refreshRate) {
    constexpr int kFixed[] = {30, 60, 120, 144, 240, 288};  // indices 2 to 7
    if (index == 0) return -1;
    if (index == 1) return 2 * refreshRate;
    if (index >= 2 && index <= 7) return kFixed[index - 2];
    return 0;
}

// Fills two parallel lists, so a dropdown position is also a position in list. With 1280 x 720 at
// 60 Hz, 1280 x 720 at 144 Hz and 1920 x 1080 at 60 Hz, the second mode is dropped because its
// text was seen, and a current size of 1920 x 1080 selects 1, not 2. The modes must not be the
// same vector as list, which is emptied before they are read.
int OptionsMenuToManager::ListResolutions(const std::vector<engine::Resolution>& modes, engine::Resolution current,
                                          std::vector<engine::Resolution>& list, std::vector<std::string>& texts) {
    list.clear();
    texts.clear();
    int selected = 0;
    for (const engine::Resolution& r : modes) {
        std::string text = std::to_string(r.width) + " x " + std::to_string(r.height);
        bool seen = false;
        for (const std::string& t : texts) seen = seen || t == text;
        if (seen) continue;
        // Taken before the push, so the size of the list is the index this mode is about to get.
        if (r.width == current.width && r.height == current.height) selected = static_cast<int>(list.size());
        list.push_back(r);
        texts.push_back(std::move(text));
    }
    return selected;
}

void OptionsMenuToManager::Awake() {
    // With `--touch` every scene gets its controls as it loads; otherwise the level's options
    // decide, by the touch screen and the stored choice.
    if (!TouchControls::enabled() && TouchControlsWanted(engine::SceneManager::Get().activeSceneName()))
        if (engine::Scene* scene = gameObject()->scene()) TouchControls::ShowIn(*scene);

    // Both references come from the same tagged object. If it is absent they keep what they held,
    // and the blocks below that need opm are skipped.
    if (GameObject* rm = GameObject::FindWithTag(tag::RoomManager)) {
        opm = rm->GetComponent<OptionsManager>();
        muman = rm->GetComponentInChildren<MusicManager>(true);
    }
    // Only references that are set here are handed over, so a page without a given menu or control
    // leaves the manager's own reference as it was.
    if (opm) {
        if (pauseMenu) opm->pauseMenu = pauseMenu;
        if (optionsMenu) opm->optionsMenu = optionsMenu;
        // These two travel as a pair: difficultySelect alone decides, and levelSelect is copied
        // with it whatever it holds.
        if (difficultySelect) {
            opm->difficultySelect = difficultySelect;
            opm->levelSelect = levelSelect;
        }
        if (resolutionDropdown) opm->resolutionDropdown = resolutionDropdown;
        if (fullScreen) opm->fullScreen = fullScreen;
    }

    // The stored number is the position in the dropdown, not a rate; FrameRateFor does the
    // translation.
    if (framerateLimiter) framerateLimiter->SetValueWithoutNotify(settings::FrameRateLimit.Get());
    SetToggle(simplerExplosions, settings::SimpleExplosions.On());
    SetToggle(simplerFire, settings::SimpleFire.On());
    SetToggle(simplerSpawns, settings::SimpleSpawns.On());
    SetToggle(noEnviroParts, settings::EnvironmentParticlesOff.On());
    SetToggle(bloodAndGore, settings::BloodOn.Get() != 0);
    SetToggle(freezeGore, settings::FreezeGore.On());
    SetToggle(simplifyEnemies, settings::SimplifyEnemies.On());
    SetToggle(outlinesOnly, settings::OutlinesOnly.On());
    // The distance slider's parent object is what gets shown or hidden, so everything under it
    // follows. The parent is tested first because a root object has none. SimplifyEnemies repeats
    // this when the toggle changes.
    if (simplifiedDistanceSlider && simplifiedDistanceSlider->transform()->parent())
        simplifiedDistanceSlider->transform()->parent()->gameObject()->SetActive(settings::SimplifyEnemies.On());

    // These four are read once and used twice, so the manager's live copy and the slider start
    // from the same number.
    const float distance = settings::SimplifiedDistance.Get();
    const float sensitivity = settings::MouseSensitivity.Get();
    const float stainChance = settings::BloodstainChance.Get();
    const float goreLimit = settings::MaxGore.Get();
    if (opm) {
        opm->simplifyEnemies = settings::SimplifyEnemies.On();
        opm->outlinesOnly = settings::OutlinesOnly.On();
        opm->simplifiedDistance = distance;
        opm->mouseSensitivity = sensitivity;
        opm->bloodstainChance = stainChance;
        opm->maxGore = goreLimit;
    }
    SetSlider(simplifiedDistanceSlider, distance);
    SetSlider(mouseSensitivitySlider, sensitivity);
    SetToggle(reverseMouseX, settings::ReverseMouseX.On());
    SetToggle(reverseMouseY, settings::ReverseMouseY.On());
    SetSlider(screenShakeSlider, settings::ScreenShake.Get());
    SetToggle(cameraTilt, settings::CameraTilt.Get() != 0);
    SetToggle(discordIntegration, settings::RichPresence.Get() != 0);
    SetSlider(bloodstainChanceSlider, stainChance);
    SetSlider(maxGoreSlider, goreLimit / kGorePerSliderUnit);

    // Before the first-run intro ends, the intro owns both volumes.
    if (GameProgressSaver::GetIntro()) {
        // The listener's volume is static and so shared by the whole game. A stored 0.75 is
        // applied as it is and shown as 75.
        engine::AudioListener::volume = settings::MasterVolume.Get();
        SetSlider(masterVolume, engine::AudioListener::volume * kPercent);
        const float music = settings::MusicVolume.Get();
        // The slider below is set from the stored value, not from the music manager, so it is
        // right even when no manager is found.
        if (MusicManager* m = Music()) m->volume = music;
        SetSlider(musicVolume, music * kPercent);
    }

    resolutions = engine::Screen::resolutions();
    // Keeps the shortened list in availableResolutions, which ResolutionChange later indexes with
    // the dropdown's choice. The texts put into the dropdown must stay in that same order.
    const int selected = ListResolutions(resolutions, engine::Screen::currentResolution(), availableResolutions, options);
    if (resolutionDropdown) {
        // Entries already in the dropdown would shift the new ones and break the match with
        // availableResolutions, so they go first. The selection is set last, once the entry it
        // points to exists.
        resolutionDropdown->ClearOptions();
        resolutionDropdown->AddOptions(options);
        resolutionDropdown->SetValueWithoutNotify(selected);
    }

    // The controller's defaultFov is updated even when it has no camera to change. Without a
    // controller the slider still shows the stored angle.
    if (CameraController* cam = Camera()) {
        cam->defaultFov = settings::FieldOfView.Get();
        if (cam->cam) cam->cam->fieldOfView = cam->defaultFov;
        SetSlider(fovSlider, cam->defaultFov);
    } else {
        SetSlider(fovSlider, settings::FieldOfView.Get());
    }
    if (weaponPosDropdown) weaponPosDropdown->SetValueWithoutNotify(settings::HoldPosition.Get());
}

// Looks the controller up on first use and keeps it, along with the camera on the same object. A
// failed search is not remembered, so the next call tries again. The result is null when there is
// no tagged object or it has no controller, and callers must test it.
CameraController* OptionsMenuToManager::Camera() {
    if (!cc)
        if (GameObject* camObj = GameObject::FindWithTag(tag::MainCamera)) {
            cc = camObj->GetComponent<CameraController>();
            mainCam = camObj->GetComponent<engine::Camera>();
        }
    return cc.get();
}

// Awake normally fills muman already; this searches again only while it is empty, and can still
// return null.
MusicManager* OptionsMenuToManager::Music() {
    if (!muman)
        if (GameObject* rm = GameObject::FindWithTag(tag::RoomManager)) muman = rm->GetComponentInChildren<MusicManager>(true);
    return muman.get();
}

void OptionsMenuToManager::ResolutionChange(int index) {
    // The index comes from the widget, and the list may be empty if the platform reported no
    // modes, in which case every index is refused here.
    if (index < 0 || index >= static_cast<int>(availableResolutions.size())) {
        engine::Log::Info("Resolution choice " + std::to_string(index) + " is not in the list");
        return;
    }
    const engine::Resolution r = availableResolutions[static_cast<size_t>(index)];
    // Only the size changes: the present full-screen state is passed back in. No refresh rate is
    // passed, which is why one list entry per size is enough.
    engine::Screen::SetResolution(r.width, r.height, engine::Screen::fullScreen());
    engine::Log::Info(std::to_string(engine::Screen::width()) + " x " + std::to_string(engine::Screen::height()));
    if (CameraController* cam = Camera()) cam->CheckAspectRatio();
}

void OptionsMenuToManager::SetFullScreen(bool on) { engine::Screen::SetFullScreen(on); }

void OptionsMenuToManager::FrameRateLimiter(int index) {
    settings::FrameRateLimit.Set(index);
    const int target = FrameRateFor(index, engine::Screen::currentResolution().refreshRate);
    // A result of 0 means there is no rate to apply, so the current target stays. The -1 of index
    // 0 does go through, since it is what removes the cap.
    if (target != 0) engine::Screen::SetTargetFrameRate(target);
}

// These three only store. No live copy is kept in the manager, so a reader sees the change the
// next time it reads the setting.
void OptionsMenuToManager::SimpleExplosions(bool on) { settings::SimpleExplosions.SetOn(on); }
void OptionsMenuToManager::SimpleFire(bool on) { settings::SimpleFire.SetOn(on); }
void OptionsMenuToManager::SimpleSpawns(bool on) { settings::SimpleSpawns.SetOn(on); }

void OptionsMenuToManager::DisableEnviroParts(bool on) {
    settings::EnvironmentParticlesOff.SetOn(on);
    // The check takes no argument, so the new choice has to be in the store before this loop runs.
    for (EnviroParticle* p : engine::FindObjectsOfType<EnviroParticle>(true)) p->CheckEnviroParticles();
}

void OptionsMenuToManager::BloodAndGoreOn(bool on) { settings::BloodOn.SetOn(on); }
void OptionsMenuToManager::FreezeGore(bool on) { settings::FreezeGore.SetOn(on); }

// Three places follow the toggle: the store, the manager's live copy and the visibility of the
// distance slider's group.
void OptionsMenuToManager::SimplifyEnemies(bool on) {
    settings::SimplifyEnemies.SetOn(on);
    if (opm) opm->simplifyEnemies = on;
    if (simplifiedDistanceSlider && simplifiedDistanceSlider->transform()->parent())
        simplifiedDistanceSlider->transform()->parent()->gameObject()->SetActive(on);
}

void OptionsMenuToManager::OutlinesOnly(bool on) {
    settings::OutlinesOnly.SetOn(on);
    if (opm) opm->outlinesOnly = on;
}

void OptionsMenuToManager::SimplifyEnemiesDistance(float value) {
    settings::SimplifiedDistance.Set(value);
    if (opm) opm->simplifiedDistance = value;
}

// The slider's number is stored unscaled, and the manager's copy takes it at once, so a new
// sensitivity does not wait for the page to wake again.
void OptionsMenuToManager::MouseSensitivity(float value) {
    settings::MouseSensitivity.Set(value);
    if (opm) opm->mouseSensitivity = value;
}

void OptionsMenuToManager::ReverseMouseX(bool on) {
    settings::ReverseMouseX.SetOn(on);
    // The controller is told to check again without being given the value, so the Set above must
    // stay first. ReverseMouseY and CameraTilt depend on the same order.
    if (CameraController* cam = Camera()) cam->CheckMouseReverse();
}

void OptionsMenuToManager::ReverseMouseY(bool on) {
    settings::ReverseMouseY.SetOn(on);
    if (CameraController* cam = Camera()) cam->CheckMouseReverse();
}

void OptionsMenuToManager::ScreenShake(float value) { settings::ScreenShake.Set(value); }

void OptionsMenuToManager::CameraTilt(bool on) {
    settings::CameraTilt.SetOn(on);
    if (CameraController* cam = Camera()) cam->CheckTilt();
}

void OptionsMenuToManager::DiscordIntegration(bool on) {
    settings::RichPresence.SetOn(on);
    // Both calls are static, so this works without any object in the scene.
    if (on) DiscordController::Enable();
    else DiscordController::Disable();
}

void OptionsMenuToManager::BloodStainChance(float value) {
    settings::BloodstainChance.Set(value);
    if (opm) opm->bloodstainChance = value;
}

// Converts the slider's hundreds back to the real limit, so 30 becomes 3000, and uses that one
// number for the store, the manager and the zones.
void OptionsMenuToManager::maxGore(float value) {
    const float limit = value * kGorePerSliderUnit;
    settings::MaxGore.Set(limit);
    if (opm) opm->maxGore = limit;
    // A zone has a maxGore field of its own, so those already in the scene are written directly as
    // well.
    for (GoreZone* z : engine::FindObjectsOfType<GoreZone>(true)) z->maxGore = limit;
}

// The inverse of the restore in Awake: a slider at 75 stores and applies 0.75. Both lines must
// divide by the same factor, or the volume would jump at the next wake.
void OptionsMenuToManager::MasterVolume(float value) {
    settings::MasterVolume.Set(value / kPercent);
    engine::AudioListener::volume = value / kPercent;
}

void OptionsMenuToManager::MusicVolume(float value) {
    settings::MusicVolume.Set(value / kPercent);
    if (MusicManager* m = Music()) m->volume = value / kPercent;
}

// The camera's angle changes at once, and defaultFov is moved with it so that the two agree.
void OptionsMenuToManager::FieldOfView(float value) {
    settings::FieldOfView.Set(value);
    if (CameraController* cam = Camera()) {
        if (cam->cam) cam->cam->fieldOfView = value;
        cam->defaultFov = value;
    }
}

// The weapons' and HUD parts' own placement re-checks come with the view model's part of
// the game; the choice is stored here and the middle position's jump follows it.
void OptionsMenuToManager::WeaponPosition(int index) {
    settings::HoldPosition.Set(index);
    // Reads the position back from the store, so it has to come after the Set.
    CheckEasterEgg();
}

void OptionsMenuToManager::CheckEasterEgg() {
    GameObject* player = GameObject::FindWithTag(tag::Player);
    NewMovement* nm = player ? player->GetComponent<NewMovement>() : nullptr;
    // Assigned in both cases, so leaving the middle position also switches the jump off. Position
    // 1 with an AltHud of 2 turns it on; position 1 with an AltHud of 1, or position 2 with any
    // AltHud, turns it off.
    if (nm) nm->quakeJump = settings::HoldPosition.Get() == kMiddleHanded && settings::AltHud.Get() >= 2;
}

// This and the forwarders below let a button be bound to the page and still reach the manager
// found in Awake. Without a manager a press does nothing.
void OptionsMenuToManager::UnPause() {
    if (opm) opm->UnPause();
}
void OptionsMenuToManager::RestartCheckpoint() {
    if (opm) opm->RestartCheckpoint();
}
void OptionsMenuToManager::RestartMission() {
    if (opm) opm->RestartMission();
}
void OptionsMenuToManager::OpenOptions() {
    if (opm) opm->OpenOptions();
}
void OptionsMenuToManager::CloseOptions() {
    if (opm) opm->CloseOptions();
}
void OptionsMenuToManager::QuitMission() {
    if (opm) opm->QuitMission();
}
void OptionsMenuToManager::OpenDifficultySelect() {
    // Until the tutorial is recorded as done, this button loads the tutorial scene and the
    // difficulty page does not open. The test comes before the one for opm, so it works without a
    // manager too.
    if (!GameProgressSaver::GetTutorial()) {
        engine::SceneManager::Get().LoadScene(scene::Tutorial);
        return;
    }
    if (opm) opm->OpenDifficultySelect();
}
void OptionsMenuToManager::CloseDifficultySelect() {
    if (opm) opm->CloseDifficultySelect();
}
// In the manager this page replaces the difficulty page, not the pause menu, and closing it leads
// back to the difficulty page.
void OptionsMenuToManager::OpenLevelSelect() {
    if (opm) opm->OpenLevelSelect();
}
void OptionsMenuToManager::CloseLevelSelect() {
    if (opm) opm->CloseLevelSelect();
}
void OptionsMenuToManager::ChangeLevel(const std::string& levelname) {
    if (opm) opm->ChangeLevel(levelname);
}
// Goes straight to the platform and not through opm, so quitting works in a scene that has no
// manager.
void OptionsMenuToManager::QuitGame() { engine::Screen::Quit(); }

void OptionsMenuToManager::Describe(engine::Schema<OptionsMenuToManager>& s) {
    using O = OptionsMenuToManager;
    // Scene data refers to fields and handlers by these strings, so renaming one breaks the scenes
    // that use it, while the C++ member behind it can be renamed freely. The members found at wake
    // are left out because Awake fills them.
    s.field("mouseSensitivitySlider", &O::mouseSensitivitySlider)
        .field("reverseMouseX", &O::reverseMouseX)
        .field("reverseMouseY", &O::reverseMouseY)
        .field("simplifiedDistanceSlider", &O::simplifiedDistanceSlider)
        .field("simplifyEnemies", &O::simplifyEnemies)
        .field("outlinesOnly", &O::outlinesOnly)
        .field("screenShakeSlider", &O::screenShakeSlider)
        .field("cameraTilt", &O::cameraTilt)
        .field("discordIntegration", &O::discordIntegration)
        .field("resolutionDropdown", &O::resolutionDropdown)
        .field("fullScreen", &O::fullScreen)
        .field("framerateLimiter", &O::framerateLimiter)
        .field("simplerExplosions", &O::simplerExplosions)
        .field("simplerFire", &O::simplerFire)
        .field("simplerSpawns", &O::simplerSpawns)
        .field("noEnviroParts", &O::noEnviroParts)
        .field("bloodAndGore", &O::bloodAndGore)
        .field("freezeGore", &O::freezeGore)
        .field("bloodstainChanceSlider", &O::bloodstainChanceSlider)
        .field("maxGoreSlider", &O::maxGoreSlider)
        .field("masterVolume", &O::masterVolume)
        .field("musicVolume", &O::musicVolume)
        .field("fovSlider", &O::fovSlider)
        .field("weaponPosDropdown", &O::weaponPosDropdown)
        .field("pauseMenu", &O::pauseMenu)
        .field("optionsMenu", &O::optionsMenu)
        .field("difficultySelect", &O::difficultySelect)
        .field("levelSelect", &O::levelSelect)
        .op("ResolutionChange", &O::ResolutionChange)
        .op("SetFullScreen", &O::SetFullScreen)
        .op("FrameRateLimiter", &O::FrameRateLimiter)
        .op("SimpleExplosions", &O::SimpleExplosions)
        .op("SimpleFire", &O::SimpleFire)
        .op("SimpleSpawns", &O::SimpleSpawns)
        .op("DisableEnviroParts", &O::DisableEnviroParts)
        .op("BloodAndGoreOn", &O::BloodAndGoreOn)
        .op("FreezeGore", &O::FreezeGore)
        .op("SimplifyEnemies", &O::SimplifyEnemies)
        .op("OutlinesOnly", &O::OutlinesOnly)
        .op("SimplifyEnemiesDistance", &O::SimplifyEnemiesDistance)
        .op("MouseSensitivity", &O::MouseSensitivity)
        .op("ReverseMouseX", &O::ReverseMouseX)
        .op("ReverseMouseY", &O::ReverseMouseY)
        .op("ScreenShake", &O::ScreenShake)
        .op("CameraTilt", &O::CameraTilt)
        .op("DiscordIntegration", &O::DiscordIntegration)
        .op("BloodStainChance", &O::BloodStainChance)
        .op("maxGore", &O::maxGore)
        .op("MasterVolume", &O::MasterVolume)
        .op("MusicVolume", &O::MusicVolume)
        .op("FieldOfView", &O::FieldOfView)
        .op("WeaponPosition", &O::WeaponPosition)
        .op("CheckEasterEgg", &O::CheckEasterEgg)
        .op("UnPause", &O::UnPause)
        .op("RestartCheckpoint", &O::RestartCheckpoint)
        .op("RestartMission", &O::RestartMission)
        .op("OpenOptions", &O::OpenOptions)
        .op("CloseOptions", &O::CloseOptions)
        .op("QuitMission", &O::QuitMission)
        .op("OpenDifficultySelect", &O::OpenDifficultySelect)
        .op("CloseDifficultySelect", &O::CloseDifficultySelect)
        .op("OpenLevelSelect", &O::OpenLevelSelect)
        .op("CloseLevelSelect", &O::CloseLevelSelect)
        .op("ChangeLevel", &O::ChangeLevel)
        .op("QuitGame", &O::QuitGame);
}

ENGINE_REGISTER(OptionsMenuToManager);

}  // namespace game
