// The replay statistics panel: when it is offered, the Tab key, and the lines it shows.
#include "progress/LevelStats.h"

#include <cmath>
#include "engine/core/Format.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "player/input/KeyCode.h"
#include "player/input/NewInput.h"
#include "progress/DiscordController.h"
#include "progress/FinalRank.h"
#include "progress/GameProgressSaver.h"
#include "progress/HudTip.h"
#include "progress/StatsManager.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
// A second Tab within this many seconds of the first keeps the panel open.
constexpr float kDoubleTapWindow = 0.5f;
// The tip waits until the level has settled in, and shows once per device.
constexpr float kTutorialDelay = 1.5f;  // seconds
constexpr const char* kTutorialKey = "LevStaTut";
constexpr const char* kTutorialText =
    "Hold <color=orange>TAB</color> to see current stats when <color=orange>REPLAYING</color> a level.\n"
    "<color=orange>DOUBLE TAP</color> to keep open.";
constexpr const char* kUnknownLevel = "???";
constexpr const char* kChallengeDone = "<color=#FFAF00>YES</color>";
constexpr const char* kAssistsUsed = "<color=#4C99E6>YES</color>";
constexpr const char* kNo = "NO";

// The tagged room manager is asked first; the wider search covers a scene where it is missing or
// has no StatsManager. The result can still be null, so callers check it.
StatsManager* FindStats() {
    GameObject* manager = GameObject::FindWithTag(tag::RoomManager);
    if (StatsManager* stats = manager ? manager->GetComponent<StatsManager>() : nullptr) return stats;
    return FindObjectOfType<StatsManager>();
}

void SetText(const Ref<Text>& t, const std::string& value) {
    if (Text* text = t.get()) text->text = value;
}

void Show(const Ref<GameObject>& panel, bool shown) {
    if (GameObject* p = panel.get()) p->SetActive(shown);
}
}  // namespace

// GetProgress answers 1 until the difficulty has a file, so level 1 fails 1 < 1 and is not a
// replay; afterwards it answers 69, and levels 1 to 68 pass. With a file present, each call also
// logs and reports a load failure, so this belongs in Start, not in a per-frame path.
bool IsReplayedLevel(const StatsManager& stats) {
    return stats.levelNumber != 0 && stats.levelNumber < GameProgressSaver::GetProgress(Prefs::GetInt("Diff", 0));
}

void LevelStatsEnabler::Start() {
    StatsManager* stats = FindStats();
    if (!stats || !IsReplayedLevel(*stats)) {
        gameObject()->SetActive(false);
    } else if (Prefs::GetInt(kTutorialKey, 0) == 0) {
        // The string is the name Describe registers with op, so a rename has to change both.
        Invoke("LevelStatsTutorial", kTutorialDelay);
    }
    // Runs even when the object has just been switched off, so the panel is found and hidden in
    // either case.
    if (transform()->childCount() > 0) levelStats = transform()->GetChild(0)->gameObject();
    Show(levelStats, false);
}

// Two states: held and kept open. A first tap shows the panel and sets doubleTap to 0.5; releasing
// hides it. A second tap 0.3 s later finds 0.2 left and sets keepOpen, after which releases are
// ignored and the next press closes the panel.
void LevelStatsEnabler::Update() {
    if (!keepOpen) {
        if (NewInput::GetKeyDown(key::Tab)) {
            Show(levelStats, true);
            if (doubleTap > 0) keepOpen = true;
            else doubleTap = kDoubleTapWindow;
        }
        // keepOpen is tested again because the press above may just have set it; a press and
        // release within one frame would otherwise hide the panel it was meant to keep.
        if (!keepOpen && NewInput::GetKeyUp(key::Tab)) Show(levelStats, false);
    } else if (NewInput::GetKeyDown(key::Tab)) {
        keepOpen = false;
        Show(levelStats, false);
    }
    doubleTap = Mathf::MoveTowards(doubleTap, 0, Time::deltaTime);
}

void LevelStatsEnabler::LevelStatsTutorial() {
    // The flag is stored when the tip fires, not when it is scheduled, so a tip that never got to
    // show is still due next time.
    Prefs::SetInt(kTutorialKey, 1);
    ShowHudTip(kTutorialText, 0, true);
}

void LevelStatsEnabler::Describe(Schema<LevelStatsEnabler>& s) {
    s.field("levelStats", &LevelStatsEnabler::levelStats)
        .field("keepOpen", &LevelStatsEnabler::keepOpen)
        .field("doubleTap", &LevelStatsEnabler::doubleTap)
        .op("LevelStatsTutorial", &LevelStatsEnabler::LevelStatsTutorial);
}

void LevelStats::Start() {
    sman = FindStats();
    if (!sman || !IsReplayedLevel(*sman)) {
        // Returning here leaves ready false, so Update fills nothing even if the object is
        // switched on again.
        gameObject()->SetActive(false);
        return;
    }
    auto* activity = FindObjectOfType<LevelActivity>(true);
    SetText(levelName, activity ? activity->LargeText : kUnknownLevel);
    ready = true;
    Fill();
}

void LevelStats::Update() {
    if (ready) Fill();
}

void LevelStats::Fill() {
    StatsManager* stats = sman.get();
    // Without a manager the texts keep their last values.
    if (!stats) return;
    // Whole minutes come off first and the rest keeps its fraction: 125.5 seconds gives 2 and 5.5.
    minutes = std::floor(stats->seconds / 60);
    seconds = stats->seconds - minutes * 60;
    SetText(time, FinalRank::TimeText(static_cast<int>(minutes), seconds));
    SetText(timeRank, stats->GetRanks(stats->timeRanks, stats->seconds, true));
    SetText(kills, Format::Number(stats->kills));
    SetText(killsRank, stats->GetRanks(stats->killRanks, static_cast<float>(stats->kills), false));
    SetText(style, Format::Number(stats->stylePoints));
    SetText(styleRank, stats->GetRanks(stats->styleRanks, static_cast<float>(stats->stylePoints), false));
    // Adds this run's secrets to those listed from before: 1 new and 2 earlier out of 5 reads
    // "3/5". The sum is right only while no secret is in both.
    const int found = stats->secrets + static_cast<int>(stats->prevSecrets.size());
    SetText(secrets, std::to_string(found) + "/" + std::to_string(stats->maxSecrets));
    SetText(challenge, stats->challengeComplete ? kChallengeDone : kNo);
    SetText(majorAssists, stats->majorUsed ? kAssistsUsed : kNo);
}

// sman, seconds and minutes are left out, as Start and Fill work them out afresh.
void LevelStats::Describe(Schema<LevelStats>& s) {
    s.field("ready", &LevelStats::ready)
        .field("levelName", &LevelStats::levelName)
        .field("time", &LevelStats::time)
        .field("timeRank", &LevelStats::timeRank)
        .field("kills", &LevelStats::kills)
        .field("killsRank", &LevelStats::killsRank)
        .field("style", &LevelStats::style)
        .field("styleRank", &LevelStats::styleRank)
        .field("secrets", &LevelStats::secrets)
        .field("challenge", &LevelStats::challenge)
        .field("majorAssists", &LevelStats::majorAssists);
}

ENGINE_REGISTER(LevelStatsEnabler);
ENGINE_REGISTER(LevelStats);

}  // namespace game
