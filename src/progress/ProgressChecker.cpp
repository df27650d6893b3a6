#include "progress/ProgressChecker.h"

#include "engine/data/SceneManager.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "progress/GameProgressSaver.h"
#include "world/Names.h"

namespace game {

void ProgressChecker::Awake() {
    engine::DontDestroyOnLoad(gameObject());
    if (GameProgressSaver::GetTutorial() && GameProgressSaver::GetIntro()) return;
    engine::SceneManager::Get().LoadScene(scene::Tutorial);
    continueWithoutSaving = false;
}

void ProgressChecker::SaveLoadError() { continueWithoutSaving = true; }

void ProgressChecker::Describe(engine::Schema<ProgressChecker>& s) {
    s.field("continueWithoutSaving", &ProgressChecker::continueWithoutSaving)
        .op("SaveLoadError", &ProgressChecker::SaveLoadError);
}

ENGINE_REGISTER(ProgressChecker);

}  // namespace game
