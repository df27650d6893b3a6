// Told when a saved record cannot be read, so the game goes on without saving.
// The error dialog comes with the save files' own part of the game.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class ProgressChecker : public engine::Behaviour {
public:
    bool continueWithoutSaving = false;

    void SaveLoadError();

    static void Describe(engine::Schema<ProgressChecker>& s);
};

}  // namespace game
