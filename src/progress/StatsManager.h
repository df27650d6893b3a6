// The level's score keeper on the manager object tagged "RoomManager": it starts the level
// with the momentum the player carried over and the secrets of an earlier run, runs the
// level clock, holds the counters the rest of the game feeds, restarts the level or the
// last checkpoint (the restart key while dead, the pause menu), and at the level's end
// turns the counters into rank letters for the results panel (level exits call it).
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioClip;
}

namespace game {

class CheckPoint;
class FinalRank;
class GunControl;
class NewMovement;
class StyleHUD;
struct RankData;

class StatsManager : public engine::Behaviour {
public:
    // The final rank code of a perfect run; 0..6 otherwise (1 C, 2 B, 3 A, 4 to 6 S, else D).
    static constexpr int kPerfectRank = 12;

    // Level data.
    int levelNumber = 0;  // 0: not a numbered mission
    int maxSecrets = 0;
    std::vector<engine::Ref<engine::GameObject>> secretObjects;  // the orbs by secret index
    std::vector<int> timeRanks, killRanks, styleRanks;            // the D-C, C-B, B-A, A-S limits
    std::vector<std::shared_ptr<engine::AudioClip>> rankSounds;   // B, A and S
    engine::Ref<engine::GameObject> bonusGhost;  // placed where a secret of an earlier run was
    engine::Ref<engine::GameObject> bonusGhostSupercharge;  // the same for a red orb
    bool casualFR = false;
    bool endlessMode = false;

    // Found at start.
    engine::Ref<engine::GameObject> player;
    engine::Ref<NewMovement> nm;
    engine::Vector3 spawnPos;  // the player's position at level start
    engine::Ref<FinalRank> fr;
    engine::Ref<StyleHUD> shud;
    engine::Ref<GunControl> gunc;
    engine::Ref<engine::GameObject> crosshair;  // registered by the crosshair

    // Running state; the bodies, the style meter, the player's damage and checkpoints feed it.
    engine::Ref<CheckPoint> currentCheckPoint;
    int kills = 0;
    int stylePoints = 0;
    int restarts = 0;
    int secrets = 0;
    float seconds = 0;
    bool timer = false;
    bool tookDamage = false;
    bool majorUsed = false;
    int maxGlassKills = 0;
    int rankScore = -1;  // sum of the category ranks, then the final rank code
    bool infoSent = false;
    std::vector<int> prevSecrets;  // secrets found in an earlier run
    bool challengeComplete = false;

    void Start() override;
    void Update() override;

    void StartTimer();
    void StopTimer() { timer = false; }
    void MajorUsed();
    // Back to the last checkpoint, or the whole level again when none was reached.
    void Restart();
    void HideShit();
    void SendInfo();
    // The letter of value against four thresholds (reverse: lower is better, as for time);
    // adds the category's rank, 0 for D to 4 for S, to rankScore.
    std::string GetRanks(const std::vector<int>& ranks, float value, bool reverse);
    void SetRankSound(const std::string& rank, engine::GameObject* target);
    void GetFinalRank();
    void SecretFound(engine::GameObject* orb);
    void GetCheckPoint(engine::Vector3 position) { spawnPos = position; }
    // Secrets of an earlier run of this mission: ghosts where their orbs were.
    void RestoreRecord(const RankData& record);

    // The category letter of a rank 0..4 (D to S), in its colour.
    static std::string RankLetter(int rank);

    static void Describe(engine::Schema<StatsManager>& s);

private:
    void TakeCarriedMomentum();
};

}  // namespace game
