/*
 * Logs a warning and destroys its own object on waking if the active scene is named "Main".
 */
#include "player/LockedOrvikBehaviour.h"

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/World.h"

namespace game {

void LockedOrvikBehaviour::Awake() {
    engine::Scene* active = engine::Engine::current().activeScene();
    // With no active scene the object stays.
    if (active && active->name == "Main") {
        engine::Log::Warning("THIS SCRIPT IS NOT SUPPORTED IN CUSTOM LEVELS!");
        engine::DestroyImmediate(gameObject());
    }
}

}  // namespace game
