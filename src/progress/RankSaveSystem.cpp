// Reading the rank record for the statistics manager and the level selection.
#include "progress/RankSaveSystem.h"

#include "engine/core/Log.h"
#include "progress/GameProgressSaver.h"

namespace game {

bool RankSaveSystem::ReadRank(int levelNumber, RankData& out) {
    const std::string path = GameProgressSaver::RankPath(levelNumber);
    std::string error;
    // Reading goes into a local record, so out keeps its old contents on every path that returns
    // false.
    RankData record;
    switch (saves::Read(path, record, error)) {
        case saves::ReadResult::Missing: return false;
        case saves::ReadResult::Failed:
            engine::Log::DeveloperWarning("Load Failed");
            engine::Log::Info("rank record " + path + ": " + error);
            GameProgressSaver::ReportToChecker();
            return false;
        case saves::ReadResult::Read: break;
    }
    // The number stored in the record must agree with the one the path was built from: a level 3
    // record found at level 5's path counts as no record.
    if (record.levelNumber != levelNumber) return false;
    out = std::move(record);
    return true;
}

}  // namespace game
