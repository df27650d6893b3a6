// The level's tally for the kill-with-hitter challenge: marked enemies (KillHitterTarget)
// count here once each when killed by a hitter they accept; a checkpoint respawn takes a
// kill back.
#pragma once
#include <vector>
#include "engine/scene/Behaviour.h"

namespace game {

class KillHitterCache : public engine::Behaviour {
public:
    int neededScore = 0;  // set by the level data
    int currentScore = 0;
    std::vector<int> eids;  // the ids counted

    void OneDone(int enemyId);
    void RemoveId(int enemyId);

    static void Describe(engine::Schema<KillHitterCache>& s);
};

}  // namespace game
