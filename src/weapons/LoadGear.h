// A scene component that, when the scene starts, equips every owned weapon variation
// through the progress store. Custom levels remove it.
#pragma once
#include "player/LockedOrvikBehaviour.h"

namespace game {

class LoadGear : public LockedOrvikBehaviour {
public:
    void Start() override;
    static void Describe(engine::Schema<LoadGear>& s) {}
};

}  // namespace game
