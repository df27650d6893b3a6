// The progress store: fixed answers to its queries, and the read-change-rewrite of its save
// files. Every write replaces its file in one step, so a crash or power cut in the middle of
// a save leaves the last good file, never a truncated one.
#include "progress/GameProgressSaver.h"
#include "menus/Settings.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "progress/ProgressChecker.h"
#include "progress/SaveRecords.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
constexpr int kFoundMission = 1;
constexpr int kCompletedMission = 2;

void SaveFailed(const char* line, const std::string& path, const std::string& why) {
    Log::DeveloperWarning(line);
    Log::Info("save file " + path + ": " + why);
    GameProgressSaver::ReportToChecker();
}

// Read the general record (a new one when there is no file), let change alter it, write it
// back. A file that cannot be read stops the save and stays as it was.
bool ChangeGeneral(const char* failLine, const std::function<bool(GameProgressMoneyAndGear&, std::string&)>& change) {
    const std::string path = GameProgressSaver::GeneralPath();
    GameProgressMoneyAndGear record;
    std::string error;
    bool ok = saves::Read(path, record, error) != saves::ReadResult::Failed && change(record, error) &&
              saves::Write(path, record, error);
    if (!ok) SaveFailed(failLine, path, error);
    return ok;
}

bool SetMission(int missionNumber, int state, std::string& error, GameProgressMoneyAndGear& record) {
    auto& missions = record.secretMissions;
    if (!missions || missionNumber < 0 || missionNumber >= static_cast<int>(missions->size())) {
        error = "no secret mission " + std::to_string(missionNumber);
        return false;
    }
    int32_t& entry = (*missions)[static_cast<size_t>(missionNumber)];
    if (state == kCompletedMission || entry != kCompletedMission) entry = state;
    return true;
}
}  // namespace

std::string GameProgressSaver::SavePath() { return Files::Join(Paths::UserDataDir(), "Saves"); }
std::string GameProgressSaver::DifficultyPath(int difficulty) {
    return Files::Join(SavePath(), "difficulty" + std::to_string(difficulty) + "progress.bepis");
}
std::string GameProgressSaver::GeneralPath() { return Files::Join(SavePath(), "generalprogress.bepis"); }
std::string GameProgressSaver::RankPath(int levelNumber) {
    return Files::Join(SavePath(), "lvl" + std::to_string(levelNumber) + "progress.bepis");
}

bool GameProgressSaver::IsGearCode(const std::string& gear) {
    const auto& codes = GameProgressMoneyAndGear::kGearCodes;
    return std::find(codes.begin(), codes.end(), gear) != codes.end();
}

void GameProgressSaver::ReportToChecker() {
    if (!Engine::instance()) return;
    if (GameObject* options = GameObject::FindWithTag(tag::OptionsManager))
        if (auto* checker = options->GetComponent<ProgressChecker>()) checker->SaveLoadError();
}

void GameProgressSaver::ReportLoadFailure() {
    // Every level start asks; each answer is a stand-in the player cannot change: the log
    // file keeps the line, the terminal does not.
    Log::DeveloperWarning("Load Failed");
    ReportToChecker();
}

int GameProgressSaver::GetProgress(int difficulty) {
    if (!Files::Exists(DifficultyPath(difficulty))) return 1;
    ReportLoadFailure();
    return kProgressOnceSaved;
}

int GameProgressSaver::GetMoney() {
    ReportLoadFailure();
    return kMoney;
}

int GameProgressSaver::CheckGear(const std::string& gear) {
    ReportLoadFailure();
    return IsGearCode(gear) ? 1 : 0;
}

void GameProgressSaver::LoadGear() {
    ReportLoadFailure();
    for (std::string_view code : GameProgressMoneyAndGear::kGearCodes)
        if (code.substr(0, 3) != "arm") settings::SetGearEquipped(std::string(code), true);
}

void GameProgressSaver::SaveProgress(int levelnum) {
    const int difficulty = settings::Difficulty.Get();
    const std::string path = DifficultyPath(difficulty);
    GameProgressData record;
    std::string error;
    switch (saves::Read(path, record, error)) {
        case saves::ReadResult::Failed: SaveFailed("Save Failed", path, error); return;
        case saves::ReadResult::Read:
            if (record.levelNum >= levelnum && record.difficulty == difficulty) return;
            break;
        case saves::ReadResult::Missing: break;
    }
    record.levelNum = levelnum;
    record.difficulty = difficulty;
    if (!saves::Write(path, record, error)) SaveFailed("Save Failed", path, error);
}

void GameProgressSaver::AddMoney(int money) {
    ChangeGeneral("Save Failed", [money](GameProgressMoneyAndGear& r, std::string&) {
        // A sum past what the file's 32 bits hold stays at the limit instead of wrapping.
        int64_t sum = static_cast<int64_t>(r.money) + money;
        sum = std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        r.money = static_cast<int32_t>(sum);
        return true;
    });
}

void GameProgressSaver::AddGear(const std::string& gear) {
    ChangeGeneral("Save/Load Failed", [&gear](GameProgressMoneyAndGear& r, std::string&) {
        if (int32_t* owned = r.Gear(gear)) *owned = 1;
        return true;
    });
}

bool GameProgressSaver::GetIntro() {
    const std::string path = GeneralPath();
    GameProgressMoneyAndGear record;
    std::string error;
    switch (saves::Read(path, record, error)) {
        case saves::ReadResult::Read: return record.introSeen;
        case saves::ReadResult::Missing: return false;
        case saves::ReadResult::Failed: break;
    }
    // The intro plays again rather than the game refusing to start; the file stays as it is.
    Log::DeveloperWarning("Load Failed");
    Log::Info("save file " + path + ": " + error);
    ReportToChecker();
    return false;
}

void GameProgressSaver::SetIntro(bool beat) {
    Log::Info("Setting Intro");
    ChangeGeneral("Save Failed", [beat](GameProgressMoneyAndGear& r, std::string&) {
        r.introSeen = beat;
        return true;
    });
}

void GameProgressSaver::SetTutorial(bool beat) {
    Log::Info("Setting Tutorial");
    ChangeGeneral("Save Failed", [beat](GameProgressMoneyAndGear& r, std::string&) {
        r.tutorialBeat = beat;
        return true;
    });
}

void GameProgressSaver::FoundSecretMission(int missionNumber) {
    ChangeGeneral("Save Failed", [missionNumber](GameProgressMoneyAndGear& r, std::string& error) {
        return SetMission(missionNumber, kFoundMission, error, r);
    });
}

void GameProgressSaver::SetSecretMission(int missionNumber) {
    ChangeGeneral("Save Failed", [missionNumber](GameProgressMoneyAndGear& r, std::string& error) {
        return SetMission(missionNumber, kCompletedMission, error, r);
    });
}

}  // namespace game
