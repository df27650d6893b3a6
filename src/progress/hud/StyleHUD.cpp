// The style meter: ranks, drain, rank changes and the bonus feed.
#include "progress/hud/StyleHUD.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "progress/DiscordController.h"
#include "progress/StatsManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr float kFeedDelay = 0.1f;          // s between two names entering the feed
constexpr float kFeedDelayFall = 2.0f;      // per second
constexpr float kFeedLineLife = 3.0f;       // s a feed line stays
constexpr float kDrainPerSecond = 20.0f;    // meter units per second at drain factor 1
constexpr int kComboStartMeter = 43;        // a fresh combo never starts nearly empty
constexpr int kFirstRankMax = 175;
constexpr int kNoComboMax = 9999;           // no rank-up until the next combo starts
constexpr float kFreshWeaponBonus = 1.25f;
constexpr float kPulseOnPoints = 0.2f;
constexpr float kPulseOnRankUp = 1.0f;
constexpr float kPulseFall = 1.0f;          // per second
constexpr float kShakeOnLoss = 5.0f;
constexpr float kShakeFall = 5.0f;          // per second
// The panel grows with the feed, so it never covers more of the view than it has to say:
// the rank and the meter take this much from its top, and a margin stays below the feed
// (canvas units).
constexpr float kPanelHeader = 128.0f;
constexpr float kPanelMargin = 8.0f;
}  // namespace

// The step per rank doubles after rank 3: ranks 0 to 3 give 175, 190, 205 and 220, rank 4 jumps to
// 295 and rank 7 ends at 385.
int StyleHUD::MaxMeterOf(int rank) { return rank <= 3 ? kFirstRankMax + rank * 15 : kFirstRankMax + rank * 30; }

float StyleHUD::DrainSpeedOf(int rank) {
    // Rank 0 gives 1, rank 3 gives 1.75 and rank 7 about 3.33. Multiplied by kDrainPerSecond, that
    // is 20 units per second at the bottom and about 67 at the top.
    return rank <= 3 ? 1.0f + rank * 0.25f : 1.0f + static_cast<float>(rank) / 3.0f;
}

void StyleHUD::Start() {
    if (!styleHud && transform()->childCount() > 0) styleHud = transform()->GetChild(0)->gameObject();
    // The widgets come first, because FitPanel measures styleInfo and ComboOver sends the maximum
    // to styleMeter. This also records the icon's rest position before any shake moves it.
    FindWidgets();
    if (!sman)
        if (engine::GameObject* rm = engine::GameObject::FindWithTag(tag::RoomManager)) sman = rm->GetComponent<StatsManager>();
    FitPanel();
    ComboOver();
}

void StyleHUD::Update() {
    const float dt = engine::Time::deltaTime;

    // The wait of 0.1 runs down at 2 per second, so queued names enter the feed about 0.05 s
    // apart, one per frame at most.
    if (styleNameTime > 0) styleNameTime = engine::Mathf::MoveTowards(styleNameTime, 0, kFeedDelayFall * dt);
    if (styleNameTime <= 0 && !styleNames.empty()) {
        styleNameTime = kFeedDelay;
        // New lines go on top, which leaves the oldest at the bottom. The "+" is also the mark
        // RemoveText looks for when it cuts a line off.
        ShowFeed("+ " + styleNames.front() + "\n" + feedText);
        styleNames.erase(styleNames.begin());
        // One removal is scheduled for each line added. The delays are equal, so the lines leave
        // in the order they came.
        Invoke("RemoveText", kFeedLineLife);
        PlayFeedSound();
    }

    // The hidden panel stands for "no combo". AddPoints only raises the meter; the combo itself
    // opens here, before this frame's drain.
    if (currentMeter > 0 && styleHud && !styleHud->activeSelf()) ComboStart();

    if (currentMeter > 0) currentMeter -= kDrainPerSecond * drainSpeed * dt;
    if (currentMeter < 0) {
        // An empty meter at rank 0 ends the combo, while at a higher rank it costs one rank and
        // DescendRank refills the meter.
        if (currentRank == 0) {
            ComboOver();
        } else if (!ascending) {
            // Despite its name, the flag covers rank changes in both directions. DescendRank and
            // AscendRank clear it once the meter fits the new rank.
            ascending = true;
            DescendRank();
        }
    }

    ShowMeter();

    if (currentMeter > maxMeter && !ascending) {
        if (currentRank == kTopRank) {
            // There is no rank above the top one, so the surplus is dropped and the meter stays at
            // its maximum.
            currentMeter = static_cast<float>(maxMeter);
        } else {
            ascending = true;
            AscendRank();
        }
    }

    if (rankShaking > 0) {
        // The offset is taken from the rest position, not from the current one, so the icon cannot
        // wander off. A loss sets 5 and it falls by 5 per second, so the shake fades out within a
        // second.
        PlaceIcon(defaultPos + engine::Vector3(rankShaking * engine::Random::Range(-3, 3),
                                                           rankShaking * engine::Random::Range(-3, 3), 0));
        rankShaking = engine::Mathf::MoveTowards(rankShaking, 0, kShakeFall * dt);
    }
    if (rankScale > 0) {
        // The icon rests at twice its width, (2, 1, 1). The pulse adds the same amount to each
        // axis, so a rank-up starts at (3, 2, 2).
        ScaleIcon(engine::Vector3(2 + rankScale, 1 + rankScale, 1 + rankScale));
        rankScale = engine::Mathf::MoveTowards(rankScale, 0, kPulseFall * dt);
    }
}

void StyleHUD::AddPoints(int points, const std::string& pointName) {
    float gained = static_cast<float>(points);
    // The bonus applies to gains alone: 40 points become 50 with a fresh weapon, while zero or
    // negative points pass unchanged. The meter keeps the fraction and the statistics get a
    // rounded number.
    if (points >= 1 && freshWeapon) gained *= kFreshWeaponBonus;
    currentMeter += gained;
    if (sman) sman->stylePoints += engine::Mathf::RoundToInt(gained);
    rankScale = kPulseOnPoints;
    // Points without a name still count but add no line to the feed.
    if (!pointName.empty()) styleNames.push_back(pointName);
}

void StyleHUD::RemovePoints(int points) {
    // The rank is not touched here. If the meter falls below zero, the next Update takes the rank
    // or ends the combo.
    currentMeter -= static_cast<float>(points);
    rankShaking = kShakeOnLoss;
}

void StyleHUD::ComboStart() {
    // This replaces the idle maximum of 9999 with rank 0's 175, so rank-ups become possible again.
    // A combo opened with 10 points starts at 43.
    maxMeter = kFirstRankMax;
    if (currentMeter < kComboStartMeter) currentMeter = kComboStartMeter;
    if (styleHud) styleHud->SetActive(true);
}

void StyleHUD::ComboOver() {
    currentMeter = 0;
    currentRank = 0;
    if (styleHud) styleHud->SetActive(false);
    // Set before ShowRankIcon, which passes maxMeter on to the slider.
    maxMeter = kNoComboMax;
    // The next combo starts at rank 0's drain and icon, not at those of the rank just lost.
    drainSpeed = DrainSpeedOf(0);
    ShowRankIcon();
}

void StyleHUD::DescendRank() {
    // Update handles rank 0 itself, but other callers come here directly, so the lowest rank has
    // to be caught here too.
    if (currentRank == 0) {
        ComboOver();
    } else {
        --currentRank;
        FollowRank();
        // The refill uses the maximum of the rank just entered, so FollowRank has to run first.
        // Falling from rank 4 to rank 3 gives 220 - 55 = 165, three quarters full.
        currentMeter = static_cast<float>(maxMeter - maxMeter / 4);
        ascending = false;
    }
    ReportRank();
}

void StyleHUD::AscendRank() {
    // Kept because FollowRank overwrites maxMeter, and the surplus is measured against the rank
    // being left.
    const int oldMax = maxMeter;
    ++currentRank;
    FollowRank();
    rankScale = kPulseOnRankUp;
    // The surplus carries over, with a quarter of the new maximum as the least. From rank 0 to
    // rank 1, a meter of 180 leaves 5 and is raised to 190 / 4 = 47, while 300 leaves 125. A
    // surplus above the new maximum brings another rank-up in the next Update.
    currentMeter = engine::Mathf::Max(currentMeter - static_cast<float>(oldMax), static_cast<float>(maxMeter / 4));
    ascending = false;
    if (maxReachedRank < currentRank) maxReachedRank = currentRank;
    ReportRank();
}

void StyleHUD::RemoveText() {
    // The last "+" begins the oldest line, so everything from there on is cut. An empty feed is
    // left alone.
    auto cut = feedText.rfind('+');
    if (cut != std::string::npos) ShowFeed(feedText.substr(0, cut));
}

void StyleHUD::FollowRank() {
    maxMeter = MaxMeterOf(currentRank);
    drainSpeed = DrainSpeedOf(currentRank);
    ShowRankIcon();
}

// Ranks change many times a second in a crowded fight; the presence keeps its one live
// controller itself, so asking it costs nothing and no scene search is made.
void StyleHUD::ReportRank() {
    if (DiscordController* presence = DiscordController::Instance.get(); presence && presence->gameObject()->activeInHierarchy())
        DiscordController::UpdateRank(currentRank);
}

void StyleHUD::ShowFeed(const std::string& text) {
    feedText = text;
    // The text has to be in the widget before FitPanel, which reads the height the widget then
    // asks for.
    if (styleInfo) styleInfo->text = feedText;
    FitPanel();
}

void StyleHUD::FitPanel() {
    engine::RectTransform* panel = styleHud ? styleHud->GetComponent<engine::RectTransform>() : nullptr;
    if (!panel) return;
    const bool empty = feedText.find_first_not_of(" \n") == std::string::npos;
    // With an empty feed the panel is 128 high; text 40 high makes it 128 + 40 + 8 = 176.
    panel->sizeDelta.y = kPanelHeader + (empty || !styleInfo ? 0.0f : styleInfo->preferredHeight() + kPanelMargin);
}

void StyleHUD::FindWidgets() {
    if (!styleMeter) styleMeter = GetComponentInChildren<engine::Slider>(true);
    if (!styleInfo) styleInfo = GetComponentInChildren<engine::Text>(true);
    if (!aud) aud = GetComponent<engine::AudioSource>();
    if (!freshWeaponSlider && freshWeaponObj) freshWeaponSlider = freshWeaponObj->GetComponentInChildren<engine::Slider>(true);
    if (styleRank)
        if (auto* rt = styleRank->rectTransform()) defaultPos = engine::Vector3(rt->anchoredPosition);
}

void StyleHUD::ShowMeter() {
    if (styleMeter) styleMeter->SetValueWithoutNotify(currentMeter);
}

void StyleHUD::ShowRankIcon() {
    if (styleMeter) styleMeter->SetMaxValue(static_cast<float>(maxMeter));
    // Exactly the icon whose index equals the rank is switched on. Unset entries are skipped, and
    // a list shorter than the ranks just shows no icon.
    for (size_t r = 0; r < ranks.size(); ++r)
        if (ranks[r]) ranks[r]->SetActive(static_cast<int>(r) == currentRank);
}

void StyleHUD::PlaceIcon(engine::Vector3 localPosition) {
    if (!styleRank) return;
    if (auto* rt = styleRank->rectTransform()) rt->anchoredPosition = engine::Vector2(localPosition.x, localPosition.y);
}

void StyleHUD::ScaleIcon(engine::Vector3 scale) {
    if (styleRank) styleRank->transform()->SetLocalScale(scale);
}

void StyleHUD::PlayFeedSound() {
    if (aud) aud->Play();
}

// Update passes "RemoveText" to Invoke as a string, so renaming that operation means changing both
// places.
void StyleHUD::Describe(engine::Schema<StyleHUD>& s) {
    s.field("styleHud", &StyleHUD::styleHud)
        .field("styleRank", &StyleHUD::styleRank)
        .field("ranks", &StyleHUD::ranks)
        .field("styleMeter", &StyleHUD::styleMeter)
        .field("styleInfo", &StyleHUD::styleInfo)
        .field("aud", &StyleHUD::aud)
        .field("freshWeaponObj", &StyleHUD::freshWeaponObj)
        .field("freshWeaponSlider", &StyleHUD::freshWeaponSlider)
        .field("currentRank", &StyleHUD::currentRank)
        .field("currentMeter", &StyleHUD::currentMeter)
        .field("maxMeter", &StyleHUD::maxMeter)
        .field("drainSpeed", &StyleHUD::drainSpeed)
        .field("maxReachedRank", &StyleHUD::maxReachedRank)
        .field("freshWeapon", &StyleHUD::freshWeapon)
        .field("sman", &StyleHUD::sman)
        .op("RemovePoints", &StyleHUD::RemovePoints)
        .op("DescendRank", &StyleHUD::DescendRank)
        .op("ComboOver", &StyleHUD::ComboOver)
        .op("RemoveText", &StyleHUD::RemoveText);
}

ENGINE_REGISTER(StyleHUD);

}  // namespace game
