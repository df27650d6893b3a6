/*
 * Passes a scene name from a control straight to the SceneManager, either as a plain load or as an
 * asynchronous one whose handle is not kept.
 */
#include "customlevels/LoadScene.h"

#include "engine/data/SceneManager.h"
#include "engine/scene/Schema.h"

namespace game {

void LoadScene::LoadSceneStr(const std::string& name) { engine::SceneManager::Get().LoadScene(name); }

void LoadScene::LoadAsyncSceneStr(const std::string& name) { engine::SceneManager::Get().LoadSceneAsync(name); }

void LoadScene::Describe(engine::Schema<LoadScene>& s) {
    s.op("LoadSceneStr", &LoadScene::LoadSceneStr).op("LoadAsyncSceneStr", &LoadScene::LoadAsyncSceneStr);
}
ENGINE_REGISTER(LoadScene);

}  // namespace game
