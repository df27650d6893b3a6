// The progress store's gear and money queries.
#include "progress/GameProgressSaver.h"
#include "menus/Settings.h"
#include <algorithm>
#include <iterator>
#include "progress/ProgressChecker.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr const char* kArmCodes[] = {"arm1", "arm2", "arm3"};
}  // namespace

bool GameProgressSaver::IsGearCode(const std::string& gear) {
    const auto weapons = settings::WeaponGear();
    return std::any_of(weapons.begin(), weapons.end(), [&](const settings::IntSetting& s) { return gear == s.key; }) ||
           std::any_of(std::begin(kArmCodes), std::end(kArmCodes), [&](const char* code) { return gear == code; });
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

void GameProgressSaver::LoadGear() {
    ReportLoadFailure();
    for (const settings::IntSetting& code : settings::WeaponGear()) code.Set(1);
}

}  // namespace game
