// A checkpoint: the kills in its rooms count on its statistics, and a restart calls OnRespawn.
// Copying and rebuilding its rooms come with the checkpoints' own part of the game.
#pragma once
#include "engine/scene/Behaviour.h"
#include "progress/StatsManager.h"

namespace game {

class CheckPoint : public engine::Behaviour {
public:
    engine::Ref<StatsManager> sm;
    int restartDeaths = 0;

    void OnRespawn();

    static void Describe(engine::Schema<CheckPoint>& s);
};

}  // namespace game
