// The replay statistics panel: while the player replays a numbered level already passed,
// holding Tab shows the level's running statistics with the rank each would earn now, and a
// double tap keeps it open. LevelStatsEnabler (the panel is its first child) decides whether
// the panel is offered and handles the key; LevelStats fills the panel every frame.
#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Text;
}

namespace game {

class StatsManager;

// A level counts as replayed when it is numbered and below the progress reached on the
// stored difficulty.
bool IsReplayedLevel(const StatsManager& stats);

class LevelStatsEnabler : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> levelStats;  // the panel: the first child
    bool keepOpen = false;
    float doubleTap = 0;  // seconds left for a second tap to keep the panel open

    void Start() override;
    void Update() override;

    void LevelStatsTutorial();

    static void Describe(engine::Schema<LevelStatsEnabler>& s);
};

class LevelStats : public engine::Behaviour {
public:
    engine::Ref<StatsManager> sman;
    bool ready = false;
    engine::Ref<engine::Text> levelName, time, timeRank, kills, killsRank, style, styleRank, secrets, challenge,
        majorAssists;
    float seconds = 0, minutes = 0;  // the level clock, split

    void Start() override;
    void Update() override;

    static void Describe(engine::Schema<LevelStats>& s);

private:
    void Fill();
};

}  // namespace game
