#include "progress/ProgressChecker.h"
#include "engine/scene/Schema.h"

namespace game {

void ProgressChecker::SaveLoadError() { continueWithoutSaving = true; }

void ProgressChecker::Describe(engine::Schema<ProgressChecker>& s) {
    s.field("continueWithoutSaving", &ProgressChecker::continueWithoutSaving)
        .op("SaveLoadError", &ProgressChecker::SaveLoadError);
}

ENGINE_REGISTER(ProgressChecker);

}  // namespace game
