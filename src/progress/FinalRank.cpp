// The results panel: reveal, count-ups, points, money, and the held load of the next scene.
#include "progress/FinalRank.h"

#include <algorithm>
#include <cmath>
#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/data/SceneManager.h"
#include "engine/scene/Schema.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/PlayerPosInfo.h"
#include "player/input/NewInput.h"
#include "progress/GameProgressSaver.h"
#include "progress/RankLetters.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
constexpr float kWobbleDrop = 0.15f;     // how far below its start the panel bobs (units)
constexpr float kWobbleSpeed = 0.01f;    // units per second
constexpr float kSkipDelay = 0.01f;      // the delay between items once the player skips
constexpr float kTimeCountBase = 20;     // seconds counted per second, plus...
constexpr float kTimeCountCatchUp = 1.5f;  // ...this share of what is left, per second
constexpr float kKillsPerSecond = 45;
constexpr float kStylePerSecond = 4500;
constexpr int kNoRestartsBonus = 500;
constexpr int kNoDamageBonus = 5000;
constexpr int kSecretPoints = 1000;
constexpr float kTotalRankFlashRate = 0.5f;  // the final letter's flash fades slower
constexpr float kLoadedProgress = 0.9f;      // a held background load stops here
// How far the next level puts the player from its own origin, along z, relative to where
// the player fell through this level's pit.
constexpr float kCarriedZOffset = 990;
const Color kPrevSecretTint{0.5f, 0.5f, 0.5f};
constexpr const char* kOrangeP = "<color=orange>P</color>";

// An unset text matches no item, so Appear reveals such an item through its plain last branch.
bool Is(const GameObject* item, const Ref<Text>& text) { return text && text->gameObject() == item; }

AudioSource* SoundOf(const Ref<Text>& text) { return text ? text->GetComponent<AudioSource>() : nullptr; }

// The n-th child of an object's parent: the panels beside an item that flash with it.
GameObject* Sibling(const GameObject* item, int n) {
    // Children count from 0, so n = 1 asks for the second child. Too few children, or no parent,
    // gives null and the caller skips the flash.
    Transform* parent = item->transform()->parent();
    if (!parent || parent->childCount() <= n) return nullptr;
    return parent->GetChild(n)->gameObject();
}

void SetText(const Ref<Text>& t, const std::string& s) {
    if (t) t->text = s;
}

std::string Whole(float v) { return std::to_string(Mathf::RoundToInt(v)); }
}  // namespace

// Hides the items for Appear to reveal and records the two ends of the bob. The parent is what
// moves: from a local height of 1 it sinks to 0.85 and comes back.
void FinalRank::Awake() {
    for (auto& item : toAppear)
        if (item) item->SetActive(false);
    if (Transform* parent = transform()->parent()) {
        startingPos = parent->localPosition();
        maxPos = startingPos - Vector3{0, kWobbleDrop, 0};
        goalPos = maxPos;
    }
}

// Counts and flashes advance before input is read, so a skip pressed now ends a running count on
// the next frame. The same buttons skip while items are still coming and leave once complete, the
// latter only after reachedSecondPit is set. Neither works at time scale 0.
void FinalRank::Update() {
    Count();
    Flash();
    if (!dontWobble) Wobble();

    const bool signal = NewInput::GetButtonDown("Fire1") || NewInput::touchCount() >= 2;
    if (signal && complete && Time::timeScale != 0 && reachedSecondPit) LevelChange();
    else if (signal && !complete && Time::timeScale != 0) {
        skipping = true;
        timeBetween = kSkipDelay;
    }
    // A rankless exit waits for the load instead of a button. Nothing clears the flag, so
    // LevelChange may run on several frames until the scene goes.
    if (rankless && asyncLoad && asyncLoad->progress >= kLoadedProgress) LevelChange();
}

// One count at a time, in the order the items are revealed.
void FinalRank::Count() {
    const float dt = Time::deltaTime;
    if (countTime) {
        if (checkedSeconds < savedTime && !skipping) {
            // The rate falls as the count nears its end, and the fixed part keeps it from
            // stalling. With 120 seconds left and a frame of 0.02, the step is 0.4 + 3.6 = 4
            // seconds.
            float step = kTimeCountBase * dt + (savedTime - checkedSeconds) * kTimeCountCatchUp * dt;
            // checkedSeconds holds the whole time counted and decides the end; seconds holds only
            // what is shown beside the minutes. Both must grow by the same step.
            checkedSeconds += step;
            seconds += step;
        }
        if (checkedSeconds >= savedTime || skipping) FinishTime(false);
        // A loop, because one step can pass a minute more than once on a long time. After
        // FinishTime the seconds are already split and it has nothing to do.
        while (seconds >= 60) {
            seconds -= 60;
            ++minutes;
        }
        SetText(time, TimeText(minutes, seconds));
    } else if (countKills) {
        checkedKills = std::min(checkedKills + kKillsPerSecond * dt, static_cast<float>(savedKills));
        SetText(kills, Whole(checkedKills));
        if (checkedKills >= static_cast<float>(savedKills) || skipping) FinishKills(false);
    } else if (countStyle) {
        checkedStyle = std::min(checkedStyle + kStylePerSecond * dt, static_cast<float>(savedStyle));
        SetText(style, Whole(checkedStyle));
        // Only a preview: totalPoints stays as it is until FinishStyle adds the style once. With
        // 1500 points and 2250 counted it reads "+3,750".
        SetText(pointsText, PointsText(totalPoints + Mathf::RoundToInt(checkedStyle)));
        if (checkedStyle >= static_cast<float>(savedStyle) || skipping) FinishStyle(false);
    }
}

// A count ends: the final text shows, its sound stops (or, skipped, never starts) and the
// next item follows.
void FinalRank::EndCount(bool& counting, const Ref<Text>& item, const std::string& final, bool silently) {
    counting = false;
    SetText(item, final);
    // The silent case comes from Appear before the item is active, so clearing playOnAwake keeps
    // the sound from starting on activation. Otherwise the sound is already playing and is
    // stopped.
    if (AudioSource* sound = SoundOf(item)) silently ? void(sound->playOnAwake = false) : sound->Stop();
    // Appear schedules nothing itself for an item that counts, so this call is what keeps the
    // reveal going.
    Invoke("Appear", timeBetween * 2);
}

void FinalRank::FinishTime(bool silently) {
    checkedSeconds = savedTime;
    minutes = static_cast<int>(std::floor(savedTime / 60));
    seconds = savedTime - 60.0f * static_cast<float>(minutes);
    EndCount(countTime, time, TimeText(minutes, seconds), silently);
}

void FinalRank::FinishKills(bool silently) {
    checkedKills = static_cast<float>(savedKills);
    EndCount(countKills, kills, std::to_string(savedKills), silently);
}

void FinalRank::FinishStyle(bool silently) {
    checkedStyle = static_cast<float>(savedStyle);
    // Of the three counts only style is worth points in itself. The sum is made before PointsShow
    // so that the exact total replaces the running preview.
    totalPoints += savedStyle;
    PointsShow();
    EndCount(countStyle, style, std::to_string(savedStyle), silently);
}

void FinalRank::SetTime(float levelSeconds, const std::string& rank) {
    savedTime = levelSeconds;
    SetText(timeRank, rank);
    // The load takes its scene name here, so targetLevelName must be set before the time is handed
    // over.
    StartLevelLoad();
}

void FinalRank::SetKills(int levelKills, const std::string& rank) {
    savedKills = levelKills;
    SetText(killsRank, rank);
}

void FinalRank::SetStyle(int levelStyle, const std::string& rank) {
    savedStyle = levelStyle;
    SetText(styleRank, rank);
}

// Only writes the text and notes which bonuses were earned; the points join the total when Appear
// reaches extraInfo. The +500 and +5,000 written here repeat kNoRestartsBonus and kNoDamageBonus
// and must change with them.
void FinalRank::SetInfo(int restarts, bool tookDamage, bool majorUsed) {
    std::string info;
    if (restarts != 0) info += "- <color=red>" + std::to_string(restarts) + "</color> RESTARTS\n";
    else {
        info += "+ NO RESTARTS\n  (+500<color=orange>P</color>)\n";
        noRestarts = true;
    }
    if (!tookDamage) {
        info += "+ <color=orange>NO DAMAGE\n  (</color>+5,000<color=orange>P)</color>\n";
        noDamage = true;
    }
    if (majorUsed) {
        info += "- <color=#4C99E6>MAJOR ASSISTS USED</color>";
        majorAssists = true;
    }
    SetText(extraInfo, info);
}

void FinalRank::SetRank(const std::string& rank) { SetText(totalRank, rank); }

void FinalRank::SetSecrets(int found, int total) {
    // Starts at 0 whatever was found, because the reveal counts it up. From then on
    // ShowSecretsLine takes the second number from levelSecrets, so total should equal its size.
    SetText(secrets, "0 / " + std::to_string(total));
    allSecrets = total;
    secretsFound = found;
}

void FinalRank::SetSecretsAmnt(int amount) { secretsFound = amount; }

void FinalRank::SetSecretsMax(int max) {
    SetText(secrets, "0 / " + std::to_string(max));
    allSecrets = max;
}

// Points added before complete is set are part of the money credited; later ones change only the
// number shown.
void FinalRank::AddPoints(int points) {
    totalPoints += points;
    PointsShow();
}

void FinalRank::PointsShow() { SetText(pointsText, PointsText(totalPoints)); }

std::string FinalRank::PointsText(int points) {
    // Negative totals leave here too, so the remainder below never carries a minus sign.
    if (points < 1000) return "+" + std::to_string(points) + kOrangeP;
    std::string rest = std::to_string(points % 1000);
    // Pads the remainder to three digits: 27005 splits into 27 and "5", which becomes "005" and
    // gives "+27,005".
    rest.insert(0, 3 - rest.size(), '0');
    return "+" + std::to_string(points / 1000) + "," + rest + kOrangeP;
}

std::string FinalRank::TimeText(int shownMinutes, float shownSeconds) {
    std::string s = Format::Fixed(shownSeconds, 3);
    // A point at position 1 means a single digit before it, so "5.500" becomes "05.500".
    if (s.find('.') < 2) s.insert(0, "0");
    return std::to_string(shownMinutes) + ":" + s;
}

std::string FinalRank::ClockText(float totalSeconds) {
    const int minutes = static_cast<int>(std::floor(totalSeconds / 60));
    return TimeText(minutes, totalSeconds - 60.0f * static_cast<float>(minutes));
}

void FinalRank::ShowSecretsLine(int found) {
    SetText(secrets, std::to_string(found) + " / " + std::to_string(levelSecrets.size()));
}

// Each call reveals one item, moves i on and arranges the next call, directly or through
// CountSecrets or EndCount. The call that reveals the last item falls through to the completion
// below, as does the first call when the list is empty. In casual mode items are only shown,
// without counts or points.
void FinalRank::Appear() {
    if (i < static_cast<int>(toAppear.size())) {
        GameObject* item = toAppear[static_cast<size_t>(i)].get();
        if (casual || !item) {
            // An item the level lost is passed over so the results still complete.
            Invoke("Appear", timeBetween);
        } else if (Is(item, time)) {
            // When skipping, the finish runs before the item is activated, so it appears with its
            // final text and no sound.
            if (skipping) FinishTime(true);
            else countTime = true;
        } else if (Is(item, kills)) {
            if (skipping) FinishKills(true);
            else countKills = true;
        } else if (Is(item, style)) {
            if (skipping) FinishStyle(true);
            else countStyle = true;
        } else if (Is(item, secrets)) {
            int shown = 0;
            // Secrets of earlier runs are counted at once, tinted grey and worth no points. With 5
            // slots and two earlier secrets the line reads "2 / 5" before CountSecrets adds the
            // new ones.
            for (int index : prevSecrets) {
                if (index >= 0 && index < static_cast<int>(secretsInfo.size()) && secretsInfo[static_cast<size_t>(index)])
                    secretsInfo[static_cast<size_t>(index)]->color = kPrevSecretTint;
                ShowSecretsLine(++shown);
            }
            Invoke("CountSecrets", timeBetween);
        } else if (Is(item, timeRank) || Is(item, killsRank) || Is(item, styleRank)) {
            // The points are read from the letter on display, so the rank texts must be handed
            // over before their items are revealed.
            const std::string& letter = item->GetComponent<Text>()->text;
            totalPoints += rank::Points(letter);
            PointsShow();
            if (GameObject* panel = Sibling(item, 1)) FlashPanel(panel);
            if (skipping)
                for (AudioSource* sound : item->GetComponentsInChildren<AudioSource>(true)) sound->playOnAwake = false;
            Invoke("Appear", timeBetween * 2);
        } else if (Is(item, totalRank)) {
            // Halves the fade speed, so a full flash takes 2 seconds where the default rate of 1
            // takes 1 second. The slower rate stays for later flashes.
            flashMultiplier = kTotalRankFlashRate;
            if (GameObject* panel = Sibling(item, 1)) FlashPanel(panel);
            Invoke("Appear", timeBetween * 4);
        } else if (Is(item, extraInfo)) {
            if (noRestarts) totalPoints += kNoRestartsBonus;
            if (noDamage) totalPoints += kNoDamageBonus;
            PointsShow();
            Invoke("Appear", timeBetween);
        } else {
            Invoke("Appear", timeBetween);
        }
        // Activated only after its branch has run, so texts and playOnAwake are settled before the
        // item wakes.
        if (item) item->SetActive(true);
        ++i;
        if (i < static_cast<int>(toAppear.size())) return;
    }
    // The last item has usually scheduled one more Appear, which ends here; without this test the
    // money would be credited twice.
    if (complete) return;
    complete = true;
    // What a still-running count adds later is shown but not credited.
    GameProgressSaver::AddMoney(casual ? 0 : totalPoints);
}

// Handles one newly found secret per call and comes back through Invoke for the next. A slot is
// new when it is empty and not in prevSecrets. If slot 0 still holds its object, slot 1 is from an
// earlier run and slot 2 is empty, the first call stops at 2, shows "2 / 5" for five slots and
// adds 1000 points.
void FinalRank::CountSecrets() {
    const auto isPrev = [&](int index) {
        return std::find(prevSecrets.begin(), prevSecrets.end(), index) != prevSecrets.end();
    };
    const int slots = static_cast<int>(levelSecrets.size());
    while (secretsCheckProgress < slots &&
           (levelSecrets[static_cast<size_t>(secretsCheckProgress)] || isPrev(secretsCheckProgress)))
        ++secretsCheckProgress;
    // Nothing new is left, so the reveal moves on without a sound or points.
    if (secretsCheckProgress >= slots) {
        Invoke("Appear", timeBetween);
        return;
    }
    ++checkedSecrets;
    ShowSecretsLine(checkedSecrets + static_cast<int>(prevSecrets.size()));
    if (AudioSource* sound = SoundOf(secrets)) sound->Play();
    if (secretsCheckProgress < static_cast<int>(secretsInfo.size()) && secretsInfo[static_cast<size_t>(secretsCheckProgress)])
        secretsInfo[static_cast<size_t>(secretsCheckProgress)]->color = Color::white();
    totalPoints += kSecretPoints;
    PointsShow();
    // Steps past the slot just counted; otherwise the next call would find and pay for it again.
    ++secretsCheckProgress;
    Invoke(secretsCheckProgress < slots ? "CountSecrets" : "Appear", timeBetween);
}

void FinalRank::FlashPanel(GameObject* panel) {
    if (!panel) return;
    // Flash fades a single panel, so the one it is about to leave is cleared here and does not
    // stay half lit.
    if (flashFade && flashPanel) flashPanel->color.a = 0;
    auto* image = panel->GetComponent<Image>();
    if (!image) return;
    flashPanel = image;
    // Keeps the panel's own tint and raises only the alpha, which Flash then lowers to 0.
    flashColor = image->color;
    flashColor.a = 1;
    image->color = flashColor;
    flashFade = true;
}

void FinalRank::Flash() {
    if (!flashFade) return;
    // The panel may have been destroyed during its fade, which simply ends the flash.
    if (!flashPanel) {
        flashFade = false;
        return;
    }
    flashColor.a = std::max(0.0f, flashColor.a - Time::deltaTime * flashMultiplier);
    flashPanel->color = flashColor;
    if (flashColor.a <= 0) flashFade = false;
}

void FinalRank::Wobble() {
    Transform* parent = transform()->parent();
    if (!parent) return;
    Vector3 at = parent->localPosition();
    // MoveTowards lands exactly on its goal, so comparing with the two ends is enough to turn
    // round. At 0.01 units per second the 0.15 drop takes 15 seconds each way.
    if (at == maxPos) goalPos = startingPos;
    else if (at == startingPos) goalPos = maxPos;
    parent->SetLocalPosition(Vector3::MoveTowards(at, goalPos, kWobbleSpeed * Time::deltaTime));
}

// The next scene loads in the background from the moment the results start, held back
// until the player goes on.
void FinalRank::StartLevelLoad() {
    // The first request wins: a targetLevelName changed after this has no effect on the load.
    if (asyncLoad) return;
    SceneManager& scenes = SceneManager::Get();
    std::string name = targetLevelName;
    // An empty name or "null" means the next scene in build order, so index 4 leads to index 5.
    if (name.empty() || name == "null") name = scenes.GetSceneNameByBuildIndex(scenes.activeSceneBuildIndex() + 1);
    if (name.empty() || !scenes.CanLoad(name)) {
        Log::Error(name.empty() ? std::string("the results have no next scene: this is the last in the build list")
                                : "the results cannot load the next scene \"" + name + "\": it is not in the build list");
        // The main menu stands in for a scene that cannot be loaded, so the player still has a way
        // out of the results.
        name = scene::MainMenu;
    }
    asyncLoad = scenes.LoadSceneAsync(name);
    if (asyncLoad) asyncLoad->allowSceneActivation = false;
}

void FinalRank::LevelChange() {
    if (GameObject* player = GameObject::FindWithTag(tag::Player); player && playerPosInfo) {
        // Made once and reused, since LevelChange can be called again before the scene goes.
        if (!ppiObject) ppiObject = Instantiate(playerPosInfo.get());
        if (auto* carrier = ppiObject->GetComponent<PlayerPosInfo>()) {
            carrier->TakeFrom(*player);
            // Turns the position into an offset from the pit before moving it back along z. With
            // the carrier at z 1200 and the pit at 200, it becomes 1000 and then 10.
            carrier->position = carrier->position - finalPitPos;
            carrier->position.z -= kCarriedZOffset;
            if (dontSavePos) carrier->noPosition = true;
        }
    }
    // Comes last, because the scene may change once this is allowed and the carrier must be filled
    // by then. Without a player or a template the load is still released.
    if (asyncLoad) asyncLoad->allowSceneActivation = true;
}

// Leaves the level without the results: starts the load and lets Update make the change when it is
// ready. An empty name keeps targetLevelName as it is, and does nothing at all from the last scene
// of the build list.
void FinalRank::RanklessNextLevel(const std::string& sceneName) {
    if (!sceneName.empty()) targetLevelName = sceneName;
    else {
        SceneManager& scenes = SceneManager::Get();
        if (scenes.activeSceneBuildIndex() + 1 >= scenes.sceneCountInBuildSettings()) return;
        Log::Info("LOADING SCENE");
    }
    rankless = true;
    StartLevelLoad();
}

void FinalRank::Describe(Schema<FinalRank>& s) {
    // Appear and CountSecrets are also passed to Invoke as strings, so renaming either means
    // changing those strings too.
    s.field("toAppear", &FinalRank::toAppear)
        .field("casual", &FinalRank::casual)
        .field("dontWobble", &FinalRank::dontWobble)
        .field("dontSavePos", &FinalRank::dontSavePos)
        .field("time", &FinalRank::time)
        .field("timeRank", &FinalRank::timeRank)
        .field("kills", &FinalRank::kills)
        .field("killsRank", &FinalRank::killsRank)
        .field("style", &FinalRank::style)
        .field("styleRank", &FinalRank::styleRank)
        .field("extraInfo", &FinalRank::extraInfo)
        .field("totalRank", &FinalRank::totalRank)
        .field("secrets", &FinalRank::secrets)
        .field("secretsInfo", &FinalRank::secretsInfo)
        .field("pointsText", &FinalRank::pointsText)
        .field("playerPosInfo", &FinalRank::playerPosInfo)
        .field("targetLevelName", &FinalRank::targetLevelName)
        .field("timeBetween", &FinalRank::timeBetween)
        .field("reachedSecondPit", &FinalRank::reachedSecondPit)
        .field("flashMultiplier", &FinalRank::flashMultiplier)
        .field("finalPitPos", &FinalRank::finalPitPos)
        .field("levelSecrets", &FinalRank::levelSecrets)
        .field("prevSecrets", &FinalRank::prevSecrets)
        .field("totalPoints", &FinalRank::totalPoints)
        .field("complete", &FinalRank::complete)
        .op("Appear", &FinalRank::Appear)
        .op("CountSecrets", &FinalRank::CountSecrets)
        .op("PointsShow", &FinalRank::PointsShow)
        .op("LevelChange", &FinalRank::LevelChange)
        .op("StartLevelLoad", &FinalRank::StartLevelLoad)
        .op("RanklessNextLevel", &FinalRank::RanklessNextLevel)
        .op("AddPoints", &FinalRank::AddPoints)
        .op("FlashPanel", &FinalRank::FlashPanel);
}

ENGINE_REGISTER(FinalRank);

}  // namespace game
