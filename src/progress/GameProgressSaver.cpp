// The progress store's gear and money queries.
#include "progress/GameProgressSaver.h"
#include <algorithm>
#include <iterator>
#include "progress/ProgressChecker.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr const char* kWeaponCodes[] = {"rev0", "rev1", "rev2", "rev3", "sho0", "sho1", "sho2", "sho3",
                                        "nai0", "nai1", "nai2", "nai3", "rai0", "rai1", "rai2", "rai3"};
constexpr const char* kArmCodes[] = {"arm1", "arm2", "arm3"};
}  // namespace

bool GameProgressSaver::IsGearCode(const std::string& gear) {
    auto is = [&](const char* code) { return gear == code; };
    return std::any_of(std::begin(kWeaponCodes), std::end(kWeaponCodes), is) ||
           std::any_of(std::begin(kArmCodes), std::end(kArmCodes), is);
}

void GameProgressSaver::ReportLoadFailure() {
    // Every level start asks; until save files exist each answer is a stand-in, which the
    // player cannot change: the log file keeps the line, the terminal does not.
    engine::Log::DeveloperWarning("Load Failed");
    if (engine::GameObject* options = engine::GameObject::FindWithTag(tag::OptionsManager))
        if (auto* checker = options->GetComponent<ProgressChecker>()) checker->SaveLoadError();
}

int GameProgressSaver::GetMoney() {
    ReportLoadFailure();
    return kMoney;
}

int GameProgressSaver::CheckGear(const std::string& gear) {
    ReportLoadFailure();
    return IsGearCode(gear) ? 1 : 0;
}

bool GameProgressSaver::GetRank(int, RankData&) { return false; }

void GameProgressSaver::LoadGear() {
    ReportLoadFailure();
    for (const char* code : kWeaponCodes) engine::Prefs::SetInt(code, 1);
}

}  // namespace game
