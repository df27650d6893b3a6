// Told when a save file cannot be read or written, so the game goes on without saving. It
// sits on the object tagged "OptionsManager" and lives across scene loads.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class ProgressChecker : public engine::Behaviour {
public:
    bool continueWithoutSaving = false;

    void Awake() override;

    void SaveLoadError();

    static void Describe(engine::Schema<ProgressChecker>& s);
};

}  // namespace game
