#include "progress/ProgressChecker.h"

#include "engine/scene/Schema.h"
#include "engine/scene/World.h"

namespace game {

void ProgressChecker::Awake() {
    // The first start's warning, intro and tutorial are chosen where the game starts (the
    // player's own start opens the warning until the intro is seen), so a level asked for by
    // name, or entered from the menu, is the level that plays.
    engine::DontDestroyOnLoad(gameObject());
}

void ProgressChecker::SaveLoadError() { continueWithoutSaving = true; }

void ProgressChecker::Describe(engine::Schema<ProgressChecker>& s) {
    s.field("continueWithoutSaving", &ProgressChecker::continueWithoutSaving)
        .op("SaveLoadError", &ProgressChecker::SaveLoadError);
}

ENGINE_REGISTER(ProgressChecker);

}  // namespace game
