// Installs the engine's modules; see Modules.h.
#include "engine/host/Modules.h"

#include "engine/anim/AnimationModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/data/DataLibrary.h"
#include "engine/data/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/ui/UiModule.h"

namespace engine {

// Asking for a module by type is enough to make it, so the returned references are dropped and a
// second call adds nothing. A module left out of this list would exist only once something else
// asks for it.
void InstallModules(Engine& e) {
    e.GetModule<InputSystem>();
    e.GetModule<Navigation>();
    e.GetModule<PhysicsWorld>();
    e.GetModule<AnimationModule>();
    e.GetModule<AudioModule>();
    e.GetModule<UiModule>();
    e.GetModule<SceneManager>();
    e.GetModule<RenderSystem>();
    e.GetModule<PrefsAutosave>();
    e.GetModule<DataLibrary>();
}

}  // namespace engine
