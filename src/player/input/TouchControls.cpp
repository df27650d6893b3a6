#include "player/input/TouchControls.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputModules.h"
#include "menus/Settings.h"
#include "world/Names.h"

namespace game {

void TouchControls::Enable() {
    enabled_ = true;
    engine::SceneManager& scenes = engine::SceneManager::Get();
    scenes.AddSceneLoaded([](engine::Scene& scene, engine::LoadSceneMode mode) {
        // An additive load joins a scene that has its controls already.
        if (mode == engine::LoadSceneMode::Single) ShowIn(scene);
    });
    if (engine::Scene* running = scenes.GetActiveScene()) ShowIn(*running);
}

void TouchControls::ShowIn(engine::Scene& scene) {
    if (scene.name == scene::MainMenu || settings::UseTouch.Get() <= 0) return;
    engine::GameObject* controls = engine::Resources::LoadTemplate(object::MobileInputContainer);
    if (!controls) return;  // the loader said why
    engine::Instantiate(controls);
    // The pointer-and-keyboard module reads only the mouse; the touch one reads each finger.
    for (engine::EventSystem* events : engine::FindObjectsOfType<engine::EventSystem>(true)) {
        auto* touch = events->GetComponent<engine::GamepadTouchInputModule>();
        if (!touch) touch = events->gameObject()->AddComponent<engine::GamepadTouchInputModule>();
        for (auto* pointer : events->GetComponents<engine::PointerKeyboardInputModule>()) pointer->SetEnabled(false);
        touch->SetEnabled(true);
    }
}

}  // namespace game
