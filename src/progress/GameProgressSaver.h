// The progress store that the shop, the weapons, the level exits, the menus and the intro
// call: level reached per difficulty, money, owned gear, the intro and tutorial flags and
// the secret missions, kept in save files under the user data folder's "Saves". Its
// queries answer fixed values that unlock everything (each logged as a failed load and
// reported to the progress checker), except the intro flag, which is read from its file;
// its writers read, change and rewrite the files.
#pragma once
#include <string>

namespace game {

class GameProgressSaver {
public:
    static constexpr int kMoney = 999999999;
    static constexpr int kProgressOnceSaved = 69;  // level count once a difficulty's file exists

    // The save folder and its files.
    static std::string SavePath();
    static std::string DifficultyPath(int difficulty);
    static std::string GeneralPath();
    static std::string RankPath(int levelNumber);

    // 1 for a difficulty never finished, 69 once its file exists (its contents unread).
    static int GetProgress(int difficulty);
    static int GetMoney();
    // 1 for each of the nineteen gear codes, 0 for any other text.
    static int CheckGear(const std::string& gear);
    // Equips every owned weapon variation in the settings (the arm codes are left alone).
    static void LoadGear();
    // Whether the first start's intro has been seen: the general file's flag; a missing file
    // (a new player) or one that does not read (logged) counts as not seen.
    static bool GetIntro();
    static bool GetTutorial() { return true; }

    // Records levelnum as reached on the stored difficulty; progress never goes backwards.
    static void SaveProgress(int levelnum);
    static void AddMoney(int money);
    static void AddGear(const std::string& gear);
    static void SetIntro(bool beat);
    static void SetTutorial(bool beat);
    static void FoundSecretMission(int missionNumber);
    static void SetSecretMission(int missionNumber);

    static bool IsGearCode(const std::string& gear);

    // Reports a failed read or write to the progress checker, when the scene has one.
    static void ReportToChecker();

private:
    static void ReportLoadFailure();
};

}  // namespace game
