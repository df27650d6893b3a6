#include "progress/FinalRank.h"
#include "engine/scene/Schema.h"

namespace game {

void FinalRank::SetTime(float time, const std::string& rank) {
    seconds = time;
    timeLetter = rank;
}

void FinalRank::SetKills(int count, const std::string& rank) {
    kills = count;
    killsLetter = rank;
}

void FinalRank::SetStyle(int points, const std::string& rank) {
    stylePoints = points;
    styleLetter = rank;
}

void FinalRank::SetInfo(int restartCount, bool damage, bool major) {
    restarts = restartCount;
    tookDamage = damage;
    majorUsed = major;
}

void FinalRank::SetSecrets(int found, int max) {
    secrets = found;
    maxSecrets = max;
}

void FinalRank::SetRank(const std::string& rank) { totalLetter = rank; }

void FinalRank::Describe(engine::Schema<FinalRank>& s) {
    s.field("timeRank", &FinalRank::timeRank)
        .field("killsRank", &FinalRank::killsRank)
        .field("styleRank", &FinalRank::styleRank)
        .field("totalRank", &FinalRank::totalRank)
        .op("Appear", &FinalRank::Appear)
        .op("StartLevelLoad", &FinalRank::StartLevelLoad);
}

ENGINE_REGISTER(FinalRank);

}  // namespace game
