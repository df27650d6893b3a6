// Removes a built-in level's precomputed visibility volumes when it starts, so nothing
// is culled by data that no longer matches the rebuilt rooms.
#pragma once
#include "player/LockedOrvikBehaviour.h"

namespace game {

class OcclusionFixer : public LockedOrvikBehaviour {
public:
    void Start() override;
    static void Describe(engine::Schema<OcclusionFixer>& s) {}
};

}  // namespace game
