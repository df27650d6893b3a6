/*
 * Collects a scene's roots by scanning all the engine's objects on each call, skipping empty
 * slots, objects pending destruction and children.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Engine.h"

namespace engine {

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (auto& go : Engine::current().objects())
        if (go && !go->pendingDestroy() && go->scene() == this && !go->transform()->parent()) out.push_back(go.get());
    return out;
}

}  // namespace engine
