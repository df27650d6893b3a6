// A diagnostics text that lists the current touches (count, then each finger's id and
// position); it takes itself away inside custom levels.
#pragma once
#include "player/LockedOrvikBehaviour.h"

namespace game {

class InputDebug : public LockedOrvikBehaviour {
public:
    void Update() override;
    static void Describe(engine::Schema<InputDebug>& s);
};

}  // namespace game
