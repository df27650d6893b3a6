// The results panel under the player: the statistics hand it the level's figures and rank
// letters at the level's end and start its count-up. This much of it so far: it keeps what
// it was given; the panel's drawing and count-up come with the results screen.
#pragma once
#include <string>
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace game {

class FinalRank : public engine::Behaviour {
public:
    // Set per panel: the rank letter texts, whose sources play the letter sounds; the total
    // rank's parent carries the image tinted for P and major assists.
    engine::Ref<engine::GameObject> timeRank, killsRank, styleRank, totalRank;

    // What the statistics handed over.
    float seconds = 0;
    int kills = 0, stylePoints = 0, restarts = 0, secrets = 0, maxSecrets = 0;
    bool tookDamage = false, majorUsed = false;
    std::string timeLetter, killsLetter, styleLetter, totalLetter;
    std::vector<engine::Ref<engine::GameObject>> levelSecrets;
    std::vector<int> prevSecrets;
    bool appeared = false, levelLoadStarted = false;

    void SetTime(float time, const std::string& rank);
    void SetKills(int count, const std::string& rank);
    void SetStyle(int points, const std::string& rank);
    void SetInfo(int restartCount, bool damage, bool major);
    void SetSecrets(int found, int max);
    void SetRank(const std::string& rank);
    void Appear() { appeared = true; }
    void StartLevelLoad() { levelLoadStarted = true; }

    static void Describe(engine::Schema<FinalRank>& s);
};

}  // namespace game
