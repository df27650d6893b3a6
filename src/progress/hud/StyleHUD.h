// The style meter on the HUD object tagged "StyleHUD": eight ranks that drain over time,
// the rank icon's shake and pulse, and the feed of bonus names. Every named bonus in the
// game arrives through AddPoints; the player's damage handler takes style away through
// RemovePoints and DescendRank; checkpoints and the level end close the combo.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Slider;
class Text;
class Image;
class AudioSource;
}  // namespace engine

namespace game {

class StatsManager;

class StyleHUD : public engine::Behaviour {
public:
    static constexpr int kTopRank = 7;

    // Set per HUD.
    engine::Ref<engine::GameObject> styleHud;  // the panel shown while a combo runs; first child by default
    engine::Ref<engine::Image> styleRank;
    std::vector<engine::Ref<engine::GameObject>> ranks;  // icon of each rank 0 to 7; the current one is shown
    engine::Ref<engine::GameObject> freshWeaponObj;
    engine::Ref<engine::Slider> freshWeaponSlider;  // found among freshWeaponObj's children when unset

    // Running state.
    int currentRank = 0;
    float currentMeter = 0;
    int maxMeter = 0;
    float drainSpeed = 1;
    int maxReachedRank = 0;
    engine::Ref<engine::Slider> styleMeter;
    engine::Ref<engine::Text> styleInfo;
    std::vector<std::string> styleNames;
    float styleNameTime = 0.1f;
    float rankShaking = 0;
    float rankScale = 0;
    engine::Vector3 defaultPos;
    bool ascending = false;
    engine::Ref<StatsManager> sman;  // the statistics on the "RoomManager" object
    engine::Ref<engine::AudioSource> aud;
    bool freshWeapon = false;  // written by the weapon slots

    void Start() override;
    void Update() override;

    void AddPoints(int points, const std::string& pointName);
    void RemovePoints(int points);
    void DescendRank();
    void AscendRank();
    void ComboStart();
    void ComboOver();
    void RemoveText();

    // Meter value at which rank r is left upward, and its drain factor.
    static int MaxMeterOf(int rank);
    static float DrainSpeedOf(int rank);

    // The bonus feed as shown, newest line first.
    const std::string& feed() const { return feedText; }

    static void Describe(engine::Schema<StyleHUD>& s);

private:
    void FollowRank();
    void ReportRank();
    void ShowFeed(const std::string& text);
    void FitPanel();  // the panel's height to the rank, the meter and the feed's lines
    // The widgets; each does nothing while its widget is missing.
    void FindWidgets();
    void ShowMeter();
    void ShowRankIcon();
    void PlaceIcon(engine::Vector3 localPosition);
    void ScaleIcon(engine::Vector3 scale);
    void PlayFeedSound();
    std::string feedText;  // what the feed shows; mirrored into styleInfo
};

}  // namespace game
