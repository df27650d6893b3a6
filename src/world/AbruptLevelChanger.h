// Scene changes bound to level data (interface and animation events): at once, keeping the
// player's momentum or position, to a mission by number, or back to the remembered mission.
// Every scene name resolves against the build list only; one it lacks sends the player to
// the main menu.
#pragma once
#include <string>
#include "engine/scene/Behaviour.h"

namespace game {

class AbruptLevelChanger : public engine::Behaviour {
public:
    bool saveMission = false;  // remember the current mission to come back to

    void AbruptChangeLevel(const std::string& levelname);
    void NormalChangeLevel(const std::string& levelname);
    void PositionChangeLevel(const std::string& levelname);
    void GoToLevel(int missionNumber);
    void GoToSavedLevel();

    static void Describe(engine::Schema<AbruptLevelChanger>& s);

private:
    void ChangeWithCarrier(const std::string& levelname, bool keepPosition);
};

}  // namespace game
