// The level pages' grading: rank records into panels, panels into layers, layers into acts.
#include "menus/LevelSelect.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/data/DataLibrary.h"
#include "engine/platform/Files.h"
#include "engine/scene/Schema.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/GetMissionName.h"
#include "menus/OptionsManager.h"
#include "menus/Settings.h"
#include "progress/GameProgressSaver.h"
#include "progress/RankLetters.h"
#include "progress/SaveRecords.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr int kPerfectCode = 12;
constexpr int kPerfectScore = 4;     // a perfect level counts as an S in its layer's grade
constexpr int kFirstGradedMission = 7;  // the first layer's missions show no rank, lock or secrets
constexpr int kSecretSlots = 5;
const engine::Color kGold{1, 0.686f, 0, 0.75f};
const engine::Color kPanelBlack{0, 0, 0, 0.75f};
const engine::Color kAssistBlue{0.3f, 0.6f, 0.9f, 1};
const engine::Color kDarkGold{0.6f, 0.4f, 0, 1};
// A frame or icon shows "filled" at full alpha and "unfilled" as a faint outline of its colour.
constexpr float kUnfilledAlpha = 0.25f;

// A filled image keeps the alpha its colour came with, so kGold stays at 0.75 and white at 1; an
// unfilled one gets 0.25 whatever it had. A null image is accepted, so callers can pass a lookup's
// result straight in.
void Fill(engine::Image* img, engine::Color c, bool filled) {
    if (!img) return;
    c.a = filled ? c.a : kUnfilledAlpha;
    img->color = c;
}

// Grades 1 C, 2 B, 3 A, S from 4 up to top, else D.
std::string GradeText(int score, int top) {
    // Both 0 and a score above top fall through to D. Layers pass 6 as top and acts pass 9.
    if (score >= 1 && score <= 3) return std::string(rank::kLetters[static_cast<size_t>(score)]);
    if (score >= 4 && score <= top) return std::string(rank::kLetters[4]);
    return std::string(rank::kLetters[0]);
}
}  // namespace

// Turns a stored rank code into 0 to 4 points: code 2 gives 2, code 5 gives 4. Codes outside 1 to
// 6 give 0, including the negative "no rank" and kPerfectCode, which is why ShowRecord scores an
// unassisted perfect with kPerfectScore instead.
int RankScore(int code) {
    if (code >= 1 && code <= 3) return code;
    if (code >= 4 && code <= 6) return 4;
    return 0;
}

std::string RankText(int code, bool coloured) {
    // RankScore stays within 0 to 4, so an odd code can't index past the letter tables; it shows
    // the letter for 0.
    const size_t i = static_cast<size_t>(RankScore(code));
    return std::string(coloured ? rank::kLetters[i] : rank::kPlainLetters[i]);
}

// --- one mission

engine::Text* LevelSelectPanel::Child(const char* name) const {
    engine::Transform* t = transform()->Find(name);
    return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
}

// The rank's frame: "Stats/Rank", an image whose text child shows the letter.
engine::Image* LevelSelectPanel::Frame() const {
    engine::Transform* t = transform()->Find("Stats/Rank");
    return t ? t->gameObject()->GetComponent<engine::Image>() : nullptr;
}

void LevelSelectPanel::SetInteractable(bool on) {
    if (auto* b = GetComponent<engine::Button>()) b->interactable = on;
}

// Checks once for each time the panel is shown. beenChecked also covers a check already made by
// LayerSelect::CheckScore; without it, this would add the level's score to the layer again on
// every frame.
void LevelSelectPanel::Update() {
    if (!beenChecked) CheckScore();
}

// Reopening the page reads progress and the record again, so a new rank or a changed difficulty
// shows up.
void LevelSelectPanel::OnDisable() { beenChecked = false; }

// The look of a level with nothing earned: frame and secret icons as outlines, no letter. Icons
// are switched back on because ShowRecord may have hidden some of them.
void LevelSelectPanel::ResetStats() {
    Fill(Frame(), engine::Color::white(), false);
    if (engine::Image* f = Frame())
        if (auto* t = f->GetComponentInChildren<engine::Text>(true)) t->text.clear();
    for (auto& icon : secretIcons) {
        if (!icon) continue;
        icon->SetEnabled(true);
        Fill(icon.get(), icon->color, false);
    }
    allSecrets = false;
}

void LevelSelectPanel::CheckScore() {
    // Set before anything else because several paths below return early, and each of them has to
    // count as checked.
    beenChecked = true;
    engine::Text* name = Child("Name");
    engine::Transform* imageT = transform()->Find("Image");
    engine::Image* image = imageT ? imageT->gameObject()->GetComponent<engine::Image>() : nullptr;
    if (levelNumber < kFirstGradedMission) {
        if (name) name->text = GetMissionName::GetMission(levelNumber);
        SetInteractable(true);
        return;
    }
    // LayerSelect::CheckScore fills in ls before calling here. When Update gets here first, the
    // layer is taken from the direct parent.
    if (!ls && transform()->parent()) ls = transform()->parent()->gameObject()->GetComponent<LayerSelect>();
    if (origName.empty() && name) {
        origName = name->text;
        if (image) origSprite = image->sprite;
    }
    const int difficulty = settings::Difficulty.Get();
    tempInt = GameProgressSaver::GetProgress(difficulty);
    engine::Log::Info("Getting Progress for: " + std::to_string(difficulty) + ". Progress is: " + std::to_string(tempInt) +
                      ". Level Number is: " + std::to_string(levelNumber));
    // With progress 8, level 9 is locked, level 8 gets unlockedSprite as the newest one reached,
    // and level 7 gets its original picture and an active challenge trigger. The locked path
    // returns without adding a score, so a layer with a locked level among those it counts isn't
    // graded.
    if (tempInt < levelNumber) {
        if (name)
            name->text = std::to_string(ls ? ls->layerNumber : 0) + "-" + std::to_string(levelNumberInLayer) + ": ???";
        if (image) image->sprite = lockedSprite;
        SetInteractable(false);
        return;
    }
    if (image) image->sprite = tempInt == levelNumber ? unlockedSprite : origSprite;
    if (name) name->text = GetMissionName::GetMission(levelNumber);
    SetInteractable(true);
    if (!challengeChecker && challengeIcon)
        if (engine::Transform* t = challengeIcon->transform()->Find("EventTrigger")) challengeChecker = t->gameObject();
    if (challengeChecker) challengeChecker->SetActive(levelNumber < tempInt);

    const std::string n = std::to_string(levelNumber);
    RankData record;
    std::string error;
    const std::string path = GameProgressSaver::RankPath(levelNumber);
    // A missing file and an unreadable one differ only in the log. Both leave the panel blank and
    // add no score, so the layer stays incomplete.
    const saves::ReadResult read = engine::Files::Exists(path) ? saves::Read(path, record, error) : saves::ReadResult::Missing;
    if (read != saves::ReadResult::Read) {
        if (read == saves::ReadResult::Missing) engine::Log::Info("Didn't Find Level " + n + " Data");
        else engine::Log::Info("Found Level " + n + " Data, but it holds no rank record: " + error);
        ResetStats();
        if (auto* own = GetComponent<engine::Image>()) own->color = kPanelBlack;
        return;
    }
    engine::Log::Info("Found Level " + n + " Data");
    ShowRecord(record, difficulty);
}

void LevelSelectPanel::ShowRecord(const RankData& record, int d) {
    const std::string n = std::to_string(levelNumber);
    auto* own = GetComponent<engine::Image>();
    // Reads one entry of a record's list, giving the fallback when the list is absent or the index
    // is outside it. A record without an entry for this difficulty therefore reads as rank -1 and
    // not assisted.
    auto at = [](const auto& list, int i, auto fallback) {
        return list && i >= 0 && i < static_cast<int>(list->size()) ? (*list)[static_cast<size_t>(i)] : fallback;
    };
    const int r = at(record.ranks, d, -1);
    // A record that names another level is treated like no record: nothing from it is shown or
    // scored.
    if (record.levelNumber != levelNumber) {
        engine::Log::Info("Error in finding " + n + " Data");
        ResetStats();
        if (own) own->color = kPanelBlack;
        return;
    }
    engine::Image* frame = Frame();
    engine::Text* letter = frame ? frame->GetComponentInChildren<engine::Text>(true) : nullptr;
    const bool assisted = at(record.majorAssists, d, false);
    // Three outcomes. An unassisted perfect adds 4 points and counts towards the layer's perfects.
    // An assisted run gets a plain letter on blue, and its points count but not as a perfect.
    // Otherwise the letter is coloured, and a negative rank leaves it empty and adds no score,
    // which keeps the layer ungraded.
    if (r == kPerfectCode && !assisted) {
        if (letter) letter->text = std::string(rank::kPerfect);
        Fill(frame, kGold, true);
        if (ls) ls->AddScore(kPerfectScore, true);
    } else if (assisted) {
        if (letter) letter->text = RankText(r, false);
        Fill(frame, kAssistBlue, true);
        if (ls) ls->AddScore(RankScore(r), false);
    } else {
        if (letter) letter->text = r < 0 ? "" : RankText(r, true);
        if (r >= 0 && ls) ls->AddScore(RankScore(r), false);
        Fill(frame, engine::Color::white(), false);
    }

    if (record.secretsAmount < 1) {
        for (auto& icon : secretIcons)
            if (icon) icon->SetEnabled(false);
        allSecrets = false;
    } else {
        allSecrets = true;
        // With five icons and secretsAmount 3, icons 0 to 2 show found or not found and icons 3
        // and 4 are hidden. One secret not found is enough to clear allSecrets.
        for (int i = 0; i < static_cast<int>(secretIcons.size()) && i < kSecretSlots; ++i) {
            engine::Image* icon = secretIcons[static_cast<size_t>(i)].get();
            if (!icon) continue;
            if (i >= record.secretsAmount) {
                icon->SetEnabled(false);
                continue;
            }
            icon->SetEnabled(true);
            const bool found = at(record.secretsFound, i, false);
            Fill(icon, icon->color, found);
            if (!found) allSecrets = false;
        }
    }

    // allSecrets is false for a level that has no secrets, so the amount is tested as well;
    // otherwise such a level could not turn gold.
    const bool perfectLevel = r == kPerfectCode && (allSecrets || record.secretsAmount == 0);
    engine::Text* challengeText = challengeIcon ? challengeIcon->GetComponentInChildren<engine::Text>(true) : nullptr;
    if (record.challenge) {
        engine::Log::Info("Challenge Complete " + n);
        Fill(challengeIcon.get(), engine::Color::white(), true);
        if (challengeText) {
            challengeText->text = "C O M P L E T E";
            challengeText->color = perfectLevel ? kDarkGold : engine::Color::black();
        }
    } else {
        Fill(challengeIcon.get(), engine::Color::white(), false);
        if (challengeText) {
            challengeText->text = "C H A L L E N G E";
            challengeText->color = engine::Color::white();
        }
    }

    // Gold takes the challenge on top of the perfect rank and the secrets. The layer is told too,
    // since it counts golden levels apart from scores.
    if (record.challenge && perfectLevel) {
        if (ls) ls->Gold();
        if (own) own->color = kGold;
    } else if (own) {
        own->color = kPanelBlack;
    }
}

void LevelSelectPanel::Play() {
    const std::string sceneName = GetMissionName::GetSceneName(levelNumber);
    // A scene missing from the build list gives a negative index, and the press ends here with a
    // log line instead of a level change.
    if (engine::DataLibrary::Get().BuildIndexOf(sceneName) < 0) {
        engine::Log::Info("\"" + sceneName + "\" is not in the build list yet");
        return;
    }
    engine::GameObject* rm = engine::GameObject::FindWithTag(tag::RoomManager);
    if (auto* om = rm ? rm->GetComponent<OptionsManager>() : nullptr) om->ChangeLevelAbrupt(sceneName);
}

void LevelSelectPanel::Describe(engine::Schema<LevelSelectPanel>& s) {
    using P = LevelSelectPanel;
    s.field("levelNumber", &P::levelNumber)
        .field("levelNumberInLayer", &P::levelNumberInLayer)
        .field("lockedSprite", &P::lockedSprite)
        .field("unlockedSprite", &P::unlockedSprite)
        .field("secretIcons", &P::secretIcons)
        .field("challengeIcon", &P::challengeIcon)
        .op("CheckScore", &P::CheckScore)
        .op("Play", &P::Play);
}

ENGINE_REGISTER(LevelSelectPanel);

// --- one layer

void LayerSelect::Reset(bool all) {
    // trueScore and complete are the layer's result, and closing the page keeps them because
    // OnDisable passes false. A new CheckScore passes true, so an old grade can't survive a check
    // in which some level adds no score.
    if (all) {
        trueScore = 0;
        complete = false;
    }
    totalScore = 0;
    scoresChecked = 0;
    perfects = 0;
    golds = 0;
    allPerfects = false;
    gold = false;
    if (!rankText)
        if (engine::Transform* t = transform()->Find("RankPanel")) rankText = t->gameObject()->GetComponentInChildren<engine::Text>(true);
    if (rankText) {
        rankText->text.clear();
        if (engine::Transform* p = rankText->transform()->parent())
            Fill(p->gameObject()->GetComponent<engine::Image>(), engine::Color::white(), false);
    }
    secretMission = false;
    if (auto* own = GetComponent<engine::Image>()) own->color = kPanelBlack;
}

void LayerSelect::OnDisable() { Reset(false); }

// Starts from zero, then lets the panels report back through AddScore and Gold while their
// CheckScore runs. The grade is therefore settled when this returns, and ChapterSelectButton reads
// it straight after the call.
void LayerSelect::CheckScore() {
    Reset(true);
    // The secret mission is found by position, as the second child; a layer whose second child
    // lacks the component is skipped.
    if (transform()->childCount() > 1)
        if (auto* smp = transform()->GetChild(1)->gameObject()->GetComponent<SecretMissionPanel>()) smp->GotEnabled();
    for (LevelSelectPanel* p : GetComponentsInChildren<LevelSelectPanel>(true)) {
        // Set before the check, because the panel sends its score to whatever ls points at.
        p->ls = this;
        p->CheckScore();
    }
}

// Collects one level's points and grades the layer when the count reaches levelAmount. A level
// that reports nothing therefore holds the grade back, and one that reported twice without a reset
// would upset the count.
void LayerSelect::AddScore(int score, bool perfect) {
    if (golds < levelAmount)
        if (auto* own = GetComponent<engine::Image>()) own->color = kPanelBlack;
    totalScore += static_cast<float>(score);
    scoresChecked += 1;
    if (perfect) ++perfects;
    // Also keeps a levelAmount of 0 away from the division below.
    if (levelAmount <= 0 || scoresChecked != static_cast<float>(levelAmount)) return;
    complete = true;
    const float mean = totalScore / static_cast<float>(levelAmount);
    // Scores 4, 4, 3 and 3 have a mean of 3.5, which rounds to 4, an S; 4, 3, 2 and 1 have 2.5,
    // which rounds to 2, a B.
    trueScore = engine::Mathf::RoundToInt(mean);  // halves to the even neighbour
    engine::Image* frame = nullptr;
    if (rankText && rankText->transform()->parent()) frame = rankText->transform()->parent()->gameObject()->GetComponent<engine::Image>();
    // Points can't tell a perfect from an S, since both are worth 4, so perfects are counted
    // separately. trueScore is already 4 here, ready for the act's mean.
    if (perfects == levelAmount) {
        allPerfects = true;
        if (rankText) rankText->text = std::string(rank::kPerfect);
        Fill(frame, kGold, true);
        return;
    }
    engine::Log::Info("True Score: " + std::to_string(trueScore) + ". Real score: " + engine::Format::Number(mean));
    if (rankText) rankText->text = GradeText(trueScore, 6);
    Fill(frame, engine::Color::white(), false);
}

// With levelAmount 4, the fourth golden level turns the layer gold, provided SecretMissionDone has
// been called since the last Reset, which clears both the count and secretMission.
void LayerSelect::Gold() {
    ++golds;
    if (levelAmount != 0 && golds == levelAmount && secretMission) {
        if (auto* own = GetComponent<engine::Image>()) own->color = kGold;
        gold = true;
    }
}

void LayerSelect::SecretMissionDone() {
    secretMission = true;
    if (golds == levelAmount)
        if (auto* own = GetComponent<engine::Image>()) own->color = kGold;
}

void LayerSelect::Describe(engine::Schema<LayerSelect>& s) {
    using L = LayerSelect;
    s.field("layerNumber", &L::layerNumber)
        .field("levelAmount", &L::levelAmount)
        .field("secretMissionPanel", &L::secretMissionPanel)
        .field("secretMissionText", &L::secretMissionText)
        .field("rankText", &L::rankText)
        .op("CheckScore", &L::CheckScore)
        .op("Gold", &L::Gold)
        .op("SecretMissionDone", &L::SecretMissionDone);
}

ENGINE_REGISTER(LayerSelect);

// --- one act

void ChapterSelectButton::Reset() {
    totalScore = 0;
    golds = 0;
    allPerfects = 0;
    notComplete = false;
    if (!buttonBg) buttonBg = GetComponent<engine::Image>();
    Fill(buttonBg.get(), engine::Color::white(), false);
    if (rankText) {
        rankText->text.clear();
        if (engine::Transform* p = rankText->transform()->parent())
            Fill(p->gameObject()->GetComponent<engine::Image>(), engine::Color::white(), false);
    }
}

// Checks the whole act again whenever the button appears, which reruns the check of its layers and
// their panels.
void ChapterSelectButton::OnEnable() { CheckScore(); }
void ChapterSelectButton::OnDisable() { Reset(); }

void ChapterSelectButton::CheckScore() {
    Reset();
    int layers = 0;
    for (auto& layer : layersInChapter) {
        // Empty entries are left out of the count too, so the mean and the comparisons below use
        // the layers that exist, not the list's length.
        if (!layer) continue;
        ++layers;
        layer->CheckScore();
        totalScore += layer->trueScore;
        if (!layer->complete) notComplete = true;
        if (layer->allPerfects) ++allPerfects;
        if (layer->gold) ++golds;
    }
    // One incomplete layer leaves the button blank, as Reset made it. The test for no layers also
    // prevents a division by zero in the mean.
    if (notComplete || layers == 0) return;
    engine::Image* frame = nullptr;
    if (rankText && rankText->transform()->parent()) frame = rankText->transform()->parent()->gameObject()->GetComponent<engine::Image>();
    if (allPerfects == layers) {
        if (rankText) rankText->text = std::string(rank::kPerfect);
        Fill(frame, kGold, true);
        // The background needs more than the letter: perfect ranks in all layers give the golden
        // frame, but the button itself turns gold when the layers are all gold as well.
        if (golds == layers) Fill(buttonBg.get(), kGold, true);
        return;
    }
    // The division drops the fraction, unlike the rounding within a layer: layers of 4, 4 and 3
    // give 11 / 3 = 3, an A.
    if (rankText) rankText->text = GradeText(totalScore / layers, 9);  // integer mean
    Fill(frame, engine::Color::white(), false);
}

void ChapterSelectButton::Describe(engine::Schema<ChapterSelectButton>& s) {
    using C = ChapterSelectButton;
    s.field("layersInChapter", &C::layersInChapter)
        .field("rankText", &C::rankText)
        .field("buttonBg", &C::buttonBg)
        .op("CheckScore", &C::CheckScore);
}

ENGINE_REGISTER(ChapterSelectButton);

// --- secret missions and the challenge hover

void SecretMissionPanel::OnEnable() { GotEnabled(); }

// Runs both when the panel is enabled and from LayerSelect::CheckScore. It sets fixed values, so
// running it twice does no harm.
void SecretMissionPanel::GotEnabled() {
    if (auto* img = GetComponent<engine::Image>()) Fill(img, engine::Color::white(), false);
    if (auto* t = GetComponentInChildren<engine::Text>(true)) t->color = engine::Color::white();
    if (auto* b = GetComponent<engine::Button>()) b->interactable = true;
}

void SecretMissionPanel::Describe(engine::Schema<SecretMissionPanel>& s) {
    s.field("missionNumber", &SecretMissionPanel::missionNumber).op("GotEnabled", &SecretMissionPanel::GotEnabled);
}

ENGINE_REGISTER(SecretMissionPanel);

namespace {
// The description is expected as the second child of the hover area's parent, so the order of
// children in the scene matters. Without a parent or a second child, hovering does nothing.
void ShowDescription(const engine::Component& hover, bool on) {
    engine::Transform* parent = hover.transform()->parent();
    if (parent && parent->childCount() > 1) parent->GetChild(1)->gameObject()->SetActive(on);
}
}  // namespace

void MenuChallengeHover::OnPointerEnter(engine::PointerEventData&) { ShowDescription(*this, true); }
void MenuChallengeHover::OnPointerExit(engine::PointerEventData&) { ShowDescription(*this, false); }
void MenuChallengeHover::Describe(engine::Schema<MenuChallengeHover>& s) { (void)s; }

ENGINE_REGISTER(MenuChallengeHover);

}  // namespace game
