// Rich presence: shows the scene's picture and caption, the difficulty or the main menu, the
// style total and the style rank on the player's desktop chat client while "DisImp" is on.
// One controller lives for the whole run (kept across scene loads); the style meter reports
// rank changes, the statistics manager the style total, the options toggle turns it on and off.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "progress/PresenceClient.h"

namespace game {

struct RankIcon {
    std::string Image;  // small picture key
    std::string Text;   // small caption
};

struct SerializedActivityAssets {
    std::string LargeImage, LargeText;
    // The activity's assets: these two, and no small picture or caption.
    DiscordActivity Deserialize() const;
};

// Names a level's picture and caption; the replay statistics panel reads the caption as the
// level's name.
class LevelActivity : public engine::Behaviour {
public:
    std::string LargeImage, LargeText;
    SerializedActivityAssets Assets() const { return {LargeImage, LargeText}; }

    static void Describe(engine::Schema<LevelActivity>& s);
};

class DiscordController : public engine::Behaviour {
public:
    static inline engine::Ref<DiscordController> Instance;

    // Set in the scene. Records come as parallel lists: rank i is (rankImages[i], rankTexts[i]).
    std::string discordClientId;  // the application id, in decimal
    std::string missingLargeImage, missingLargeText;
    std::vector<std::string> rankImages, rankTexts;
    std::vector<std::string> diffNames;  // by the stored "Diff"

    SerializedActivityAssets missingActivityAssets;  // for scenes without a LevelActivity
    std::vector<RankIcon> rankIcons;                 // style ranks 0 to 7
    std::unique_ptr<PresenceClient> discord;
    int lastPoints = 0;
    bool disabled = false;
    DiscordActivity cachedActivity;

    void Awake() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // Each does nothing while no controller exists.
    static void Enable();
    static void Disable();
    static void UpdateStyle(int points);
    static void UpdateRank(int rank);
    static void UpdateWave(int wave);

    void FetchSceneActivity(const std::string& sceneName);

    static void Describe(engine::Schema<DiscordController>& s);

private:
    void ResetActivityCache();
    void SendActivity();
    void UpdateDetails(const std::string& label, int value);
};

}  // namespace game
