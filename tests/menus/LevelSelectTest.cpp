// The main menu's level page read from rank records in a save folder of its own: locks,
// rank letters and frames, secrets, the challenge and the gold panel, layer grades; and the
// difficulty labels, names and act locks, the mission names and the level titles.
#include <gtest/gtest.h>
#include "engine/data/DataLibrary.h"
#include "engine/data/SceneManager.h"
#include "engine/platform/Paths.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/DifficultySelect.h"
#include "menus/GetMissionName.h"
#include "menus/LevelSelect.h"
#include "menus/LevelTitles.h"
#include "menus/OptionsManager.h"
#include "progress/GameProgressSaver.h"
#include "progress/PreviousMissionSaver.h"
#include "progress/SaveRecords.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "world/Names.h"

namespace {

using engine::Prefs;

// Records go to disk first, through Save and Reached, and only then does a test call Open and read
// the panels.
struct LevelPage : ::testing::Test {
    // Declared before the world, so it is destroyed after it: the folder outlasts the objects of
    // the loaded scene.
    testing_support::TempDir user;
    testing_support::TestWorld world{1};
    game::OptionsManager* om = nullptr;

    LevelPage() { engine::Paths::SetUserDir(user.path()); }
    ~LevelPage() override { engine::Paths::SetUserDir(""); }

    // The path comes from the record's own number, so file and content agree. A failed assertion
    // here leaves only this helper; the calling test goes on.
    void Save(const game::RankData& r) {
        std::string error;
        ASSERT_TRUE(game::saves::Write(game::GameProgressSaver::RankPath(r.levelNumber), r, error)) << error;
    }
    void Reached(int difficulty) {  // a progress file: the store then answers every level open
        game::GameProgressData d;
        std::string error;
        ASSERT_TRUE(game::saves::Write(game::GameProgressSaver::DifficultyPath(difficulty), d, error)) << error;
    }
    // Goes through the real menu scene and its options manager, then steps twice so that the
    // page's panels are filled in before a test reads them.
    void Open() {
        ASSERT_NE(engine::SceneManager::Get().LoadSceneNow(game::scene::MainMenu), nullptr);
        om = engine::GameObject::FindWithTag(game::tag::RoomManager)->GetComponent<game::OptionsManager>();
        om->OpenLevelSelect();
        world.Step(2);
    }
    // Gives null when no panel carries the number, so the tests assert the pointers before using
    // them.
    game::LevelSelectPanel* Panel(int mission) {
        for (auto* p : engine::FindObjectsOfType<game::LevelSelectPanel>())
            if (p->levelNumber == mission) return p;
        return nullptr;
    }
    static std::string Text(game::LevelSelectPanel* p, const char* path) {
        engine::Transform* t = p->transform()->Find(path);
        auto* text = t ? t->gameObject()->GetComponentInChildren<engine::Text>(true) : nullptr;
        return text ? text->text : "<none>";
    }
    // Has no null checks: the panel must have a "Stats/Rank" child with an image.
    static engine::Color Frame(game::LevelSelectPanel* p) {
        return p->transform()->Find("Stats/Rank")->gameObject()->GetComponent<engine::Image>()->color;
    }
};

// Neither Save nor Reached is called, so the page finds an empty folder. Mission 7 keeps its
// number, 1-2, while its name is hidden, and the lock shows both in the picture and in the button.
TEST_F(LevelPage, WithoutProgressTheFirstLayerIsOpenAndLaterLevelsAreLocked) {
    Open();
    game::LevelSelectPanel* first = Panel(1);
    game::LevelSelectPanel* later = Panel(7);
    ASSERT_TRUE(first && later);
    EXPECT_EQ(Text(first, "Name"), "0-1: INTO THE FIRE");
    EXPECT_TRUE(first->GetComponent<engine::Button>()->interactable);
    EXPECT_EQ(Text(later, "Name"), "1-2: ???");
    EXPECT_EQ(later->transform()->Find("Image")->gameObject()->GetComponent<engine::Image>()->sprite, later->lockedSprite);
    EXPECT_FALSE(later->GetComponent<engine::Button>()->interactable);
}

TEST_F(LevelPage, RankRecordsGiveLettersFramesSecretsAndTheChallenge) {
    Reached(2);
    game::RankData perfect;  // P, no secrets, challenge done: a gold level
    perfect.levelNumber = 7;
    // The ranks are indexed by difficulty. Only index 2 is filled, the same number that Reached
    // was given, and -1 marks the others as having no rank. On this page 12 reads as P and 3 as A.
    perfect.ranks = std::vector<int32_t>{-1, -1, 12, -1, -1, -1};
    perfect.challenge = true;
    Save(perfect);
    game::RankData assisted = perfect;  // a P with major assists reads as a plain D
    assisted.levelNumber = 8;
    // The flag is set at index 2, the slot that holds the rank. As the 12 itself is copied
    // unchanged, only this flag can turn the P into a D.
    assisted.majorAssists = std::vector<bool>{false, false, true, false, false, false};
    assisted.challenge = false;
    Save(assisted);
    game::RankData partial;  // an A with two of three secrets
    partial.levelNumber = 9;
    partial.ranks = std::vector<int32_t>{-1, -1, 3, -1, -1, -1};
    partial.secretsAmount = 3;
    // The gap is in the middle, at index 1, so the icons must follow the individual secrets and
    // not just a count of two.
    partial.secretsFound = std::vector<bool>{true, false, true};
    Save(partial);
    // This copies a full P record, so an empty rank text on mission 6 means that the page
    // withholds the rank, not that there was none.
    game::RankData early = perfect;  // the first layer never shows a rank
    early.levelNumber = 6;
    Save(early);
    game::RankData wrong = partial;  // a record of another mission in this one's file
    wrong.levelNumber = 5;
    std::string error;
    // Written directly because Save would put the record in mission 5's file. Mission 10's file
    // thus holds a readable record with a real rank but the wrong number inside.
    ASSERT_TRUE(game::saves::Write(game::GameProgressSaver::RankPath(10), wrong, error));
    Open();

    game::LevelSelectPanel* p7 = Panel(7);
    game::LevelSelectPanel* p8 = Panel(8);
    game::LevelSelectPanel* p9 = Panel(9);
    game::LevelSelectPanel* p6 = Panel(6);
    game::LevelSelectPanel* p10 = Panel(10);
    ASSERT_TRUE(p6 && p7 && p8 && p9 && p10);
    EXPECT_EQ(Text(p7, "Name"), "1-2: THE BURNING WORLD");
    EXPECT_EQ(Text(p7, "Stats/Rank"), "<color=#FFFFFF>P</color>");
    EXPECT_TRUE(Frame(p7) == (engine::Color{1, 0.686f, 0, 0.75f}));
    EXPECT_EQ(Text(p7, "Challenge"), "C O M P L E T E");
    EXPECT_TRUE(p7->GetComponent<engine::Image>()->color == (engine::Color{1, 0.686f, 0, 0.75f}))
        << "a level with no secrets counts as having found them all";

    // This D is bare, without the colour tag that the D of a layer grade carries, and its frame is
    // light blue where a true P has gold.
    EXPECT_EQ(Text(p8, "Stats/Rank"), "D");
    EXPECT_TRUE(Frame(p8) == (engine::Color{0.3f, 0.6f, 0.9f, 1}));
    EXPECT_EQ(Text(p8, "Challenge"), "C H A L L E N G E");

    EXPECT_EQ(Text(p9, "Stats/Rank"), "<color=#FF6A00>A</color>");
    ASSERT_EQ(p9->secretIcons.size(), 5u);
    // The panel has five icons, and the record's three secrets switch on the first three, found or
    // not. Only the fill tells found from missing.
    EXPECT_TRUE(p9->secretIcons[0]->enabled() && p9->secretIcons[1]->enabled() && p9->secretIcons[2]->enabled());
    EXPECT_FALSE(p9->secretIcons[3]->enabled() || p9->secretIcons[4]->enabled());
    EXPECT_GT(p9->secretIcons[0]->color.a, p9->secretIcons[1]->color.a) << "found secrets are filled";
    EXPECT_FALSE(p9->allSecrets);
    // The panel stays black because the record has an A and lacks one secret; mission 7 above
    // shows the gold case.
    EXPECT_TRUE(p9->GetComponent<engine::Image>()->color == (engine::Color{0, 0, 0, 0.75f}));

    EXPECT_EQ(Text(p6, "Stats/Rank"), "");
    EXPECT_EQ(Text(p10, "Stats/Rank"), "") << "a record of another mission is not shown";
}

// The mean 2.5 must give 2 and 0.5 must give 0, which rounding halves up would turn into 3 and 1.
// The mean 3.5 must give 4, the same letter as the plain row of fours, which rules out rounding
// down.
TEST(LayerGrades, TheMeanRoundsHalvesToEven) {
    testing_support::TestWorld world;
    const std::pair<std::vector<int>, std::string> rows[] = {
        {{2, 3}, "<color=#FFD800>B</color>"},  // 2.5
        {{3, 4}, "<color=#FF0000>S</color>"},  // 3.5
        {{0, 1}, "<color=#0094FF>D</color>"},  // 0.5
        {{4, 4}, "<color=#FF0000>S</color>"},
    };
    for (const auto& [scores, letter] : rows) {
        engine::GameObject* go = world.Make("Layer");
        // Builds layer, rank panel with an image, and text, nested in that order. The test never
        // assigns rankText, so the layer has to find it in this tree, which must therefore stand
        // before the step.
        engine::GameObject* panel = world.Make("RankPanel");
        panel->transform()->SetParent(go->transform(), false);
        panel->AddComponent<engine::Image>();
        engine::GameObject* text = world.Make("Text");
        text->transform()->SetParent(panel->transform(), false);
        text->AddComponent<engine::Text>();
        auto* layer = go->AddComponent<game::LayerSelect>();
        // The layer counts as complete once this many scores have been added, so it must match the
        // size of the row.
        layer->levelAmount = static_cast<int>(scores.size());
        world.Step();
        layer->CheckScore();
        for (int s : scores) layer->AddScore(s, false);
        EXPECT_TRUE(layer->complete);
        EXPECT_EQ(layer->rankText->text, letter);
    }
}

TEST(DifficultyChoice, ProgressLabelsNamesAndActLocks) {
    // Layer 0 takes missions 1 to 5; after that the layers run four, four and two long, over and
    // over. So 6 opens 1-1, 10 opens 2-1, 14 and 15 are all of layer 3, and 16 opens 4-1. By the
    // same count layer 19 starts at 66, which makes 69 its fourth level.
    const std::pair<int, std::string> labels[] = {{3, "0-3"}, {6, "1-1"}, {9, "1-4"}, {10, "2-1"}, {14, "3-1"},
                                                  {15, "3-2"}, {16, "4-1"}, {26, "7-1"}, {69, "19-4"}};
    for (const auto& [progress, label] : labels) {
        int stage = 0, level = 0;
        game::DifficultySelectButton::StageAndLevel(progress, stage, level);
        EXPECT_EQ(std::to_string(stage) + "-" + std::to_string(level), label) << "progress " << progress;
    }

    testing_support::TestWorld world;
    auto* title = world.MakeWith<engine::Text>("Title");
    auto* dt = title->gameObject()->AddComponent<game::DifficultyTitle>();
    dt->lines = true;
    world.Step();
    EXPECT_EQ(title->text, "-- STANDARD --") << "the default";
    const std::pair<int, const char*> names[] = {{0, "CASUAL EASY"}, {3, "VIOLENT"}, {5, "MORTIVEX MUST DIE"},
                                                 {6, "STANDARD"}, {-1, "STANDARD"}, {2147483647, "STANDARD"}};
    for (auto [d, name] : names) {
        Prefs::SetInt("Diff", d);
        // Check reads the preference again and writes the title at once, so no step is needed
        // between rows.
        dt->Check();
        EXPECT_EQ(title->text, std::string("-- ") + name + " --") << "difficulty " << d << " (outside 0 to 5: the default)";
    }

    auto* button = world.MakeWith<engine::Button>("Difficulty");
    auto* choice = button->gameObject()->AddComponent<game::DifficultySelectButton>();
    choice->difficulty = 4;
    choice->SetDifficulty();
    // The loop above left 2147483647 in this key, so a 4 can only come from the button.
    EXPECT_EQ(Prefs::GetInt("Diff", -1), 4);

    struct ActRow {
        int required;
        bool forceOff, open;
    };
    // The act that needs 5 levels opens although forceOff is set, and the one that needs 26 stays
    // shut with or without it, so forceOff alone does not decide the lock.
    for (ActRow r : {ActRow{5, true, true}, ActRow{1, false, true}, ActRow{26, false, false}, ActRow{26, true, false}}) {
        engine::GameObject* go = world.Make("Act");
        // The act is put together while inactive, so its component wakes with the children and
        // fields already in place. The checks follow SetActive(true) without a step: activation
        // itself must apply the lock.
        go->SetActive(false);
        auto* b = go->AddComponent<engine::Button>();
        engine::GameObject* label = world.Make("Label");
        label->transform()->SetParent(go->transform(), false);
        auto* text = label->AddComponent<engine::Text>();
        engine::GameObject* mark = world.Make("Open");
        mark->transform()->SetParent(go->transform(), false);
        auto* act = go->AddComponent<game::MenuActSelect>();
        act->requiredLevels = r.required;
        act->forceOff = r.forceOff;
        go->SetActive(true);
        EXPECT_EQ(b->interactable, r.open) << r.required << (r.forceOff ? " forced off" : "");
        EXPECT_EQ(mark->activeSelf(), r.open);
        EXPECT_TRUE(text->color == (r.open ? engine::Color::white() : engine::Color{0.3f, 0.3f, 0.3f, 1}));
    }
}

// The scene name and the mission name come from separate calls and must agree on the number:
// cutting the six characters of "Level " from "Level 0-1" leaves "0-1", so the mission has to
// begin with "0-1: ".
TEST(MissionNames, EveryMissionNamesItsSceneAndOthersAreUnknown) {
    testing_support::TestWorld world;
    for (int n = 1; n <= 11; ++n) {
        const std::string scene = game::GetMissionName::GetSceneName(n);
        const std::string name = game::GetMissionName::GetMission(n);
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test.
        ASSERT_EQ(scene.rfind("Level ", 0), 0u) << n;
        EXPECT_EQ(name.rfind(scene.substr(6) + ": ", 0), 0u) << name << " names " << scene;
    }
    // 0 and 12 lie just outside the valid range of 1 to 11.
    EXPECT_EQ(game::GetMissionName::GetMission(0), "???");
    EXPECT_EQ(game::GetMissionName::GetMission(12), "???");
    EXPECT_EQ(game::GetMissionName::GetSceneName(-1), "???");
    // Every numbered level in the build is a mission the level page can show.
    for (const std::string& s : engine::DataLibrary::Get().buildList()) {
        if (s.rfind("Level ", 0) != 0 || s == game::scene::LevelEnd) continue;
        bool known = false;
        for (int n = 1; n <= 11; ++n) known = known || game::GetMissionName::GetSceneName(n) == s;
        EXPECT_TRUE(known) << s;
    }
}

TEST(LevelTitles, ThePopupTypesOnceAndAnEmptyTitleNeverTypes) {
    testing_support::TestWorld world;
    // Builds a popup with one layer text and one name text. The texts are filled before the object
    // is activated, since the popup takes its titles from them when it wakes; the step afterwards
    // lets that happen.
    auto make = [&](const std::string& layer, const std::string& name) {
        engine::GameObject* go = world.Make("Level Name Popup");
        go->SetActive(false);
        auto* popup = go->AddComponent<game::LevelNamePopup>();
        for (auto* list : {&popup->layerText, &popup->nameText}) {
            engine::GameObject* t = world.Make("Text");
            t->transform()->SetParent(go->transform(), false);
            auto* text = t->AddComponent<engine::Text>();
            // The loop runs over the addresses of the two lists, so comparing the pointer tells
            // which title belongs here.
            text->text = list == &popup->layerText ? layer : name;
            list->emplace_back(text);
        }
        go->SetActive(true);
        world.Step();
        return popup;
    };
    game::LevelNamePopup* popup = make("LAYER", "NAME");
    EXPECT_EQ(popup->layerText[0]->text, "") << "the scene's titles are taken to be typed";
    popup->NameAppear();
    world.Step(3);
    // This falls in the middle of the typing. The exact titles a second later show that the second
    // call neither starts over nor adds letters twice.
    popup->NameAppear();  // the final door and the activator both call it
    world.StepSeconds(1);
    EXPECT_EQ(popup->layerText[0]->text, "LAYER");
    EXPECT_EQ(popup->nameText[0]->text, "NAME");

    // One empty title out of two is enough: the popup never activates, even after five seconds,
    // and the layer text keeps what the scene gave it instead of being cleared for typing.
    game::LevelNamePopup* empty = make("LAYER", "");
    empty->NameAppear();
    world.StepSeconds(5);
    EXPECT_FALSE(empty->activated);
    EXPECT_FALSE(empty->fadingOut);
    EXPECT_EQ(empty->layerText[0]->text, "LAYER");
}

TEST(LevelTitles, TheMissionNameTextNamesThePreviousMissionOrThisLevelsNumber) {
    testing_support::TestWorld world;
    auto make = [&](bool previous, bool latest) {
        engine::GameObject* go = world.Make("Finder");
        go->SetActive(false);
        auto* text = go->AddComponent<engine::Text>();
        // A marker that shows whether the finder wrote to the text at all.
        text->text = "unchanged";
        auto* f = go->AddComponent<game::LevelNameFinder>();
        f->textBeforeName = "LAST:";
        f->breakLine = true;
        f->thisLevelNumber = 3;
        f->lookForPreviousMission = previous;
        f->lookForLatestMission = latest;
        // The fields have to be set by now, because the finder writes as it wakes and the tests
        // read the text without a step.
        go->SetActive(true);
        return text;
    };
    EXPECT_EQ(make(false, true)->text, "unchanged") << "only the previous-mission finder writes";
    EXPECT_EQ(make(true, false)->text, "LAST:\n3") << "no saver: this level's number";
    // Each call to make builds a new finder, so this one wakes with the saver present and names
    // mission 2 where the one before fell back to its own number, 3.
    world.MakeWith<game::PreviousMissionSaver>("Saver")->previousMission = 2;
    EXPECT_EQ(make(true, false)->text, "LAST:\n0-2: THE MEATGRINDER");
}

}  // namespace
