// The sandbox arm: a held tool for building test situations. "Fire1" opens the spawn menu,
// a menu button picks a catalogue entry, F then spawns it where the camera looks, deletes the
// enemy or snapped prop it looks at, or spawns an enemy with its own boss bar; "Fire2" steps
// the mode. The catalogue is a template whose entries are objects carrying SpawnableObject,
// one line each. The player's view model holds the arm; the menu builds its sections at wake.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Animator;
class AudioSource;
class Button;
class Image;
class Renderer;
class Sprite;
class Text;
}  // namespace engine

namespace game {

class CameraController;
class GoreZone;
class GunControl;
class SpawnMenu;

enum class DebugArmMode : int { SPAWN = 0, DELETE = 1, ADD_BOSS_BAR = 2 };

// One catalogue entry.
class SpawnableObject : public engine::Behaviour {
public:
    std::string objectName;
    engine::Ref<engine::GameObject> entiton;  // the template spawned
    engine::Ref<engine::GameObject> preview;  // the template held in the hand
    std::shared_ptr<engine::Sprite> gridIcon;
    engine::Color backgroundColor = engine::Color::white();

    static void Describe(engine::Schema<SpawnableObject>& s);
};

// The catalogue: entries under its children "Enemies", "Objects" and "Debug" (not shown)
// fill the lists that level data leaves empty, so an entry is one line in the template.
class SpawnableObjectsDatabase : public engine::Behaviour {
public:
    std::vector<engine::Ref<SpawnableObject>> enemies, objects, debug;

    void Awake() override;

    // Takes the entries below the group children into the lists left empty; safe to repeat.
    void Fill();

    static void Describe(engine::Schema<SpawnableObjectsDatabase>& s);
};

class SpawnMenuSectionReference : public engine::Behaviour {
public:
    engine::Ref<engine::Text> sectionName;
    engine::Ref<engine::GameObject> grid;    // the buttons go under it
    engine::Ref<engine::Button> button;      // the button template
    engine::Ref<engine::Image> buttonBackgroundImage, buttonForegroundImage;

    static void Describe(engine::Schema<SpawnMenuSectionReference>& s);
};

class DebugArm;

class SpawnMenu : public engine::Behaviour {
public:
    engine::Ref<SpawnMenuSectionReference> sectionReference;
    engine::Ref<SpawnableObjectsDatabase> objects;
    engine::Ref<DebugArm> arm;

    void Awake() override;

    void SelectObject(SpawnableObject* obj);

    static void Describe(engine::Schema<SpawnMenu>& s);

private:
    void BuildSection(const std::string& name, const std::vector<engine::Ref<SpawnableObject>>& entries);
    bool built_ = false;
    int sections_ = 0;
};

class DebugArm : public engine::Behaviour {
public:
    static constexpr float kReach = 50;  // units the aim ray reaches

    engine::Ref<GunControl> gunCtrl;
    engine::Ref<CameraController> cameraCtrl;
    engine::LayerMask raycastLayers;
    engine::Ref<engine::Transform> holder;
    engine::Ref<engine::Animator> armAnimator;
    engine::Ref<engine::AudioSource> jabSound, selectSound;
    engine::Ref<SpawnMenu> menu;
    engine::Ref<engine::GameObject> currentPreview;
    engine::Ref<SpawnableObject> currentObject;
    engine::Ref<GoreZone> goreZone;
    DebugArmMode mode = DebugArmMode::SPAWN;
    engine::Ref<engine::Renderer> arm;
    engine::Color spawn, delete_, bossbar;
    bool useable = true;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void PreviewObject(SpawnableObject* obj);
    void SetUseState(bool state);
    GoreZone* GetGoreZone();
    void ShowHolder();
    void ResetIdle();

    static void Describe(engine::Schema<DebugArm>& s);

private:
    void Use();
    void SpawnAt(engine::Vector3 point, engine::Vector3 normal, bool withBossBar);
    void Delete(engine::Collider* hit);
    void OpenMenu();
    void StepMode();
    void ShowMenu(bool on);
};

}  // namespace game
