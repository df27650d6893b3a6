// The fixed names of the missions: the name shown for a mission number and the scene that
// plays it. The level exits, the level panels and the mission-name texts look them up.
#pragma once
#include <string>

namespace game {

class GetMissionName {
public:
    // "???" for a number outside 1 to 11.
    static std::string GetMission(int missionNumber);
    static std::string GetSceneName(int missionNumber);
};

}  // namespace game
