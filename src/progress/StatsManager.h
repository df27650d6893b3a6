// The level's score keeper on the manager object tagged "RoomManager". This much of it so
// far: it starts the level with the momentum the player carried over, runs the level clock,
// holds the counters the rest of the game feeds, and restarts the level or the last
// checkpoint (the restart key while dead, the pause menu).
#pragma once
#include <string>
#include <vector>
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace game {

class CheckPoint;
class FinalRank;
class NewMovement;

class StatsManager : public engine::Behaviour {
public:
    // Found at start.
    engine::Ref<engine::GameObject> player;
    engine::Ref<NewMovement> nm;
    engine::Vector3 spawnPos;  // the player's position at level start

    // Running state; the bodies, the style meter, the player's damage and checkpoints feed it.
    engine::Ref<CheckPoint> currentCheckPoint;
    int kills = 0;
    int stylePoints = 0;
    int restarts = 0;
    float seconds = 0;
    bool timer = false;
    bool tookDamage = false;
    int maxGlassKills = 0;  // most enemies one glass pane killed

    // Set by the level data.
    int levelNumber = 0;  // the mission number (0: not a numbered mission)
    std::vector<int> timeRanks, killRanks, styleRanks;  // four thresholds each
    bool casualFR = false;

    // The level's end: the results panel under the player, the rank record's challenge.
    engine::Ref<FinalRank> fr;
    bool challengeComplete = false;
    bool infoSent = false;
    int rankScore = -1;

    void Start() override;
    void Update() override;

    void StartTimer() { timer = true; }
    void StopTimer() { timer = false; }
    // Clears the HUD for the results.
    void HideShit();
    // Hands the level's numbers and rank letters to the results panel, once.
    void SendInfo();
    // The letter of the first of four thresholds that value does not pass (fewer is better
    // when reverse); adds its index to rankScore.
    std::string GetRanks(const std::vector<int>& ranks, float value, bool reverse);
    // Back to the last checkpoint, or the whole level again when none was reached.
    void Restart();

    static void Describe(engine::Schema<StatsManager>& s);

private:
    void TakeCarriedMomentum();
};

}  // namespace game
