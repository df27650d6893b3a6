// The level's rank record (lvl<n>progress.bepis): the statistics manager reads it at level
// start to restore found secrets and the challenge; the statistics manager and the
// challenge manager call its hooks, which write nothing.
#pragma once
#include "progress/SaveRecords.h"

namespace game {

class StatsManager;

class RankSaveSystem {
public:
    // True when the record of this level exists and reads; a record of another level number
    // is ignored. A file that does not read logs "Load Failed" and reports to the progress
    // checker; the level starts as if there were none.
    static bool ReadRank(int levelNumber, RankData& out);

    static void SaveRank(StatsManager&) {}
    static void ChallengeComplete() {}
    static void SecretFound(int) {}
};

}  // namespace game
