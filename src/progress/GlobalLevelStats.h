// The running totals of a perma-death run: entering "PermaDeath" starts the run at the first
// level, the object outlives each scene change and shows time, kills and style summed over
// the levels played, and the player's first death ends the run in "Level End".
#pragma once
#include <string>
#include "player/LockedOrvikBehaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Text;
}

namespace game {

class StatsManager;

class GlobalLevelStats : public LockedOrvikBehaviour {
public:
    // Set by the scene.
    engine::Ref<engine::Text> title, time, kills, style;

    // Totals of the levels already left, and the current (or last) level's values.
    float timesofar = 0, killssofar = 0, stylesofar = 0;
    float timetemp = 0, killstemp = 0, styletemp = 0;
    std::string last_level_name;
    engine::Ref<StatsManager> sm;

    void Start() override;
    void Update() override;

    static void Describe(engine::Schema<GlobalLevelStats>& s);

private:
    void LockRestartButtons();
    void Show(const std::string& sceneName);
};

}  // namespace game
