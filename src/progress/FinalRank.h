// The end-of-level results panel under the player's HUD. The statistics manager hands it
// the level's numbers (SetTime, SetKills, SetStyle, SetInfo, SetRank, SetSecrets) and starts
// it (Appear); it reveals its items one by one, counts up, awards points, credits them as
// money, and meanwhile loads the next scene with its activation held until the player goes.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Text;
class Image;
class SceneLoadOperation;
}  // namespace engine

namespace game {

class FinalRank : public engine::Behaviour {
public:
    // Set by the level data.
    std::vector<engine::Ref<engine::GameObject>> toAppear;  // the items in reveal order
    bool casual = false;
    bool dontWobble = false;
    bool dontSavePos = false;
    engine::Ref<engine::Text> time, timeRank;
    engine::Ref<engine::Text> kills, killsRank;
    engine::Ref<engine::Text> style, styleRank;
    engine::Ref<engine::Text> extraInfo, totalRank, secrets, pointsText;
    std::vector<engine::Ref<engine::Image>> secretsInfo;  // one icon per secret index
    engine::Ref<engine::GameObject> playerPosInfo;       // template of the level-change carrier
    std::string targetLevelName;  // "null": the next scene in build order

    // Running state.
    int i = 0;
    float timeBetween = 0.25f;
    bool reachedSecondPit = false;
    float savedTime = 0;
    bool countTime = false;
    int minutes = 0;
    float seconds = 0;
    float checkedSeconds = 0;
    int savedKills = 0;
    bool countKills = false;
    float checkedKills = 0;
    int savedStyle = 0;
    bool countStyle = false;
    float checkedStyle = 0;
    int secretsFound = 0;
    int allSecrets = 0;
    std::vector<engine::Ref<engine::GameObject>> levelSecrets;  // an empty slot is a found secret
    std::vector<int> prevSecrets;
    int checkedSecrets = 0;
    int secretsCheckProgress = 0;
    int totalPoints = 0;
    bool noRestarts = false;
    bool noDamage = false;
    bool majorAssists = false;
    bool flashFade = false;
    engine::Ref<engine::Image> flashPanel;
    engine::Color flashColor;
    float flashMultiplier = 1;
    engine::Vector3 startingPos, maxPos, goalPos;
    bool complete = false;
    bool skipping = false;
    engine::Ref<engine::GameObject> ppiObject;
    engine::Vector3 finalPitPos;
    std::shared_ptr<engine::SceneLoadOperation> asyncLoad;
    bool rankless = false;

    // Before anything is handed over: the statistics show the panel and fill it at once.
    void Awake() override;
    void Update() override;

    void SetTime(float seconds, const std::string& rank);
    void SetKills(int kills, const std::string& rank);
    void SetStyle(int style, const std::string& rank);
    void SetInfo(int restarts, bool tookDamage, bool majorUsed);
    void SetRank(const std::string& rank);
    void SetSecrets(int found, int total);
    void SetSecretsAmnt(int amount);
    void SetSecretsMax(int max);
    void StartLevelLoad();
    void AddPoints(int points);
    void Appear();
    void CountSecrets();
    void FlashPanel(engine::GameObject* panel);
    void PointsShow();
    void LevelChange();
    void RanklessNextLevel(const std::string& sceneName);

    // "+27,000" and the orange P: one separator at most, as the panel has always shown it.
    static std::string PointsText(int points);
    // 125.5 -> "2:05.500".
    static std::string TimeText(int minutes, float seconds);
    // A level clock in seconds as whole minutes and the rest, the way TimeText writes them.
    static std::string ClockText(float totalSeconds);

    static void Describe(engine::Schema<FinalRank>& s);

private:
    void EndCount(bool& counting, const engine::Ref<engine::Text>& item, const std::string& final, bool silently);
    void FinishTime(bool silently);
    void FinishKills(bool silently);
    void FinishStyle(bool silently);
    void ShowSecretsLine(int found);
    void Count();
    void Flash();
    void Wobble();
};

}  // namespace game
