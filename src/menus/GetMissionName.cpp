/*
 * Looks up a mission's title or scene in one fixed table. Both lookups share a range check, so a
 * bad number yields placeholder text instead of a read outside the table.
 */
#include "menus/GetMissionName.h"

#include <array>
#include "world/Names.h"

namespace game {

namespace {
struct Mission {
    const char* name;
    const char* scene;
};
// The position is the mission number less one: mission 6 is entry 5, the first of layer 1.
constexpr std::array<Mission, 11> kMissions = {{
    {"0-1: INTO THE FIRE", scene::Level0_1},
    {"0-2: THE MEATGRINDER", scene::Level0_2},
    {"0-3: DOUBLE DOWN", scene::Level0_3},
    {"0-4: A ONE-MACHINE ARMY", scene::Level0_4},
    {"0-5: VODAVEZI", scene::Level0_5},
    {"1-1: HEART OF THE SUNRISE", scene::Level1_1},
    {"1-2: THE BURNING WORLD", scene::Level1_2},
    {"1-3: HALLS OF SACRED REMAINS", scene::Level1_3},
    {"1-4: CLAIR DE LUNE", scene::Level1_4},
    {"2-1: BRIDGEBURNER", scene::Level2_1},
    {"2-2: DEATH AT 20,000 VOLTS", scene::Level2_2},
}};
constexpr const char* kUnknown = "???";
// Has to pass before the index is cast, since 0 - 1 would wrap to a huge size_t.
bool Known(int n) { return n >= 1 && n <= static_cast<int>(kMissions.size()); }
}  // namespace

std::string GetMissionName::GetMission(int n) { return Known(n) ? kMissions[static_cast<size_t>(n - 1)].name : kUnknown; }
std::string GetMissionName::GetSceneName(int n) {
    return Known(n) ? kMissions[static_cast<size_t>(n - 1)].scene : kUnknown;
}

}  // namespace game
