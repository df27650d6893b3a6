// The progress store that the weapons, the shop and the menus ask about owned gear and
// money. Its queries answer fixed values that unlock everything; each answer is logged as
// a failed load and reported to the progress checker, as every store query is.
#pragma once
#include <string>
#include <vector>

namespace game {

// A level's rank record: its best final rank per difficulty, the secrets found and whether
// its challenge was done.
struct RankData {
    std::vector<int> ranks;
    int levelNumber = 0;
    std::vector<int> secretsFound;  // 0 or 1 per secret index
    bool challenge = false;
};

class GameProgressSaver {
public:
    static constexpr int kMoney = 999999999;

    static int GetMoney();
    // 1 for each of the nineteen gear codes, 0 for any other text.
    static int CheckGear(const std::string& gear);
    // Equips every owned weapon variation in the settings (the arm codes are left alone).
    static void LoadGear();

    static bool IsGearCode(const std::string& gear);

    // The rank record of a mission, when one was saved; false when there is none (until
    // save files exist, always).
    static bool GetRank(int levelNumber, RankData& out);

private:
    static void ReportLoadFailure();
};

}  // namespace game
