// Custom levels from a folder: the list, the host scene's injection with and without the
// script warning, the scripts' moments, and packages that must be refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>
#include "customlevels/FileBrowserLoader.h"
#include "customlevels/FolderBrowser.h"
#include "customlevels/LevelInfo.h"
#include "customlevels/LevelLoaderManager.h"
#include "customlevels/LuaScript.h"
#include "engine/data/AssetPackage.h"
#include "engine/data/TextAsset.h"
#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using namespace engine;
using game::FileBrowserLoader;
using game::LevelLoaderManager;
using testing_support::TempDir;
using testing_support::TestWorld;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// The smallest scene that gives a level its listed title. NAME is a placeholder for InfoScene to
// fill; the packing test uses the text as it stands.
const char* const kInfoScene = R"({ "format": 1, "objects": [ { "id": "info", "name": "Info", "components": [
    { "type": "LevelInfo", "name": "NAME" }, { "type": "LevelInfoRef" } ] } ] })";

// The search is case-sensitive, so it passes over the lower-case "name" keys and hits the
// placeholder. The title is inserted unescaped and must therefore hold no quotes or backslashes.
std::string InfoScene(const std::string& name) {
    std::string s = kInfoScene;
    return s.replace(s.find("NAME"), 4, name);
}

// A level whose one scripted object logs each moment it is given.
std::string ScriptedMain(bool torvo) {
    // The raw string is cut in two so that the flag can be spliced in for the first script. The
    // second script leaves the flag out, which is how the tests see the default behaviour.
    return std::string(R"({ "format": 1, "objects": [
        { "id": "info", "name": "Info", "components": [ { "type": "LevelInfo" }, { "type": "LevelInfoRef" } ] },
        { "id": "a", "name": "Scripted", "components": [
            { "type": "LuaScript", "script": "scripts/a.lua", "useTorvoCalls": )") +
           (torvo ? "true" : "false") + R"( } ] },
        { "id": "b", "name": "Other", "components": [ { "type": "LuaScript", "script": "scripts/b.lua" } ] } ] })";
}

// Each moment prints only once, guarded by a global flag, so the log is not flooded every frame.
// LateUpdate prints shared last, which reveals whether another script has overwritten it.
const char* const kScriptA = R"(
    shared = "a"
    function Start() print("Start " .. entiton.name) end
    function Update() if not updated then updated = true print("Update") end end
    function FixedUpdate() if not fixed then fixed = true print("FixedUpdate") end end
    function LateUpdate() if not late then late = true print("LateUpdate " .. tostring(shared)) end end
)";
// Reads shared before writing it: with separate globals it prints nil, and its own write of "b"
// stays invisible to the first script. Its Update would print if it were ever called, which it
// should not be without the flag.
const char* const kScriptB = R"(
    function Start() print("B sees shared = " .. tostring(shared)) shared = "b" end
    function Update() print("B is not given its moments") end
)";

// Packs name and content pairs in memory. Without deflate the contents are stored as they are,
// which lets a test make a large entry that is not a highly compressed one. A failure is reported
// with EXPECT, since ASSERT cannot be used in a function that returns a value.
std::vector<uint8_t> Archive(const Entries& entries, bool deflate = true) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(AssetPackage::WriteArchive(entries, bytes, error, deflate)) << error;
    return bytes;
}

// A failed write ends only this helper; the calling test goes on and fails in its own checks.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(Files::WriteAtomic(path, std::string(bytes.begin(), bytes.end())));
}

// The two scenes a level package needs here: MenuInstance supplies the title for the list, Main is
// what gets played.
Entries Level(const std::string& title, const std::string& main) {
    return {{"scenes/MenuInstance.json", InfoScene(title)}, {"scenes/Main.json", main}};
}

const char* const kPlainMain = R"({ "format": 1, "objects": [ { "id": "floor", "name": "Floor" } ] })";

// Gives each test a fresh world, level folder and log capture, with helpers that open the page and
// read it as a player would see it. The loaded level is the exception: it sits in a static of
// LevelLoaderManager, so it has to be cleared around every test.
class CustomLevels : public ::testing::Test {
protected:
    void SetUp() override { LevelLoaderManager::currentLevel.reset(); }
    void TearDown() override {
        // Unloaded here and not left to destructors, because TearDown runs while the fixture's
        // world still exists.
        if (LevelLoaderManager::currentLevel) LevelLoaderManager::currentLevel->Unload();
        LevelLoaderManager::currentLevel.reset();
    }

    // The custom-level page in a menu scene, opened as the pause manager's OpenBLS does.
    GameObject* OpenPage() {
        Scene* menu = world.LoadScene(
            R"({ "format": 1, "objects": [ { "template": "menus/CustomLevelPage", "id": "page", "active": false } ] })",
            "Main Menu");
        // Reports a missing scene without ending the helper, which then returns null; callers
        // assert on the page.
        EXPECT_NE(menu, nullptr);
        GameObject* page = menu ? menu->GetRootGameObjects()[0] : nullptr;
        // The template is placed inactive, so this activation is the moment the page opens.
        // Preferences that it reads on opening must be set before this helper is called.
        if (page) page->SetActive(true);
        return page;
    }
    // Titles come back in the order of the rows. A missing list gives an empty result, and
    // children without a level entry are passed over.
    std::vector<std::string> ListedTitles(GameObject* page) {
        std::vector<std::string> titles;
        Transform* list = page->transform()->Find("Level List");
        for (int i = 0; list && i < list->childCount(); ++i)
            if (auto* ui = list->GetChild(i)->gameObject()->GetComponent<game::LevelInfoToUI>())
                titles.push_back(ui->title->text);
        return titles;
    }
    static Button* FindButton(const std::string& name) {
        // The button must also be active in its hierarchy, so tests that wait for a non-null
        // result wait until its screen is really shown. The search covers all loaded objects, not
        // just one page.
        for (Button* b : FindObjectsOfType<Button>(true))
            if (b->gameObject()->name() == name && b->gameObject()->activeInHierarchy()) return b;
        return nullptr;
    }
    // Waits for at least the given number of rows and returns false if they have not appeared
    // within the limit.
    bool Listed(FileBrowserLoader* loader, int count, GameObject* page) {
        return world.StepUntil([&] { return static_cast<int>(ListedTitles(page).size()) >= count; }, 120);
    }

    TestWorld world;
    TempDir levels;
    LogCapture log;
};

TEST_F(CustomLevels, TheListShowsEveryPackageOfTheFolderAndSkipsTheBrokenOnes) {
    // A to C are sound packages under accepted names; the rest each break one condition, so a
    // missing or extra row points at one rule.
    WriteFile(levels / "A.brimlevel", Archive(Level("ALPHA", kPlainMain)));
    WriteFile(levels / "B.brimlevel.old", Archive(Level("BRAVO", kPlainMain)));  // a suffix after the extension
    WriteFile(levels / "C.dev.brimlevel", Archive(Level("CHARLIE", kPlainMain)));
    WriteFile(levels / "D.brimlevel", Archive({{"scenes/Main.json", kPlainMain}}));  // no "MenuInstance"
    // Starts with the signature of a zip entry but ends after six bytes, so it passes for an
    // archive until it is parsed.
    WriteFile(levels / "E.brimlevel", {'P', 'K', 3, 4, 0, 0});                       // broken
    // A sound package under the wrong name: the file name decides whether it is considered, not
    // the content.
    WriteFile(levels / "notes.txt", Archive(Level("NOTES", kPlainMain)));
    ASSERT_EQ(mkfifo((levels / "F.brimlevel").c_str(), 0600), 0);  // would block a plain read
    // A folder may carry the extension too and must not produce a row.
    std::filesystem::create_directory(levels / "G.brimlevel");
    Prefs::SetString(FileBrowserLoader::kFolderKey, levels.path());

    GameObject* page = OpenPage();
    ASSERT_TRUE(page);
    world.Step(120);
    // The "dev" part of the third file's name is what puts the prefix before its title.
    EXPECT_EQ(ListedTitles(page), (std::vector<std::string>{"ALPHA", "BRAVO", "[PC ONLY]CHARLIE"}));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, levels / "D.brimlevel IS MISSING MenuInstance SCENE!"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "LOAD FAILED REASON:"));
    // The broken archive is reported twice, once with the reason the load failed and once as
    // lacking its menu scene.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, levels / "E.brimlevel IS MISSING MenuInstance SCENE!"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, levels / "F.brimlevel: not a plain file"));
    EXPECT_TRUE(log.Contains("LEVEL NAME: ALPHA"));
    // Nothing of the menu scenes stays, and closing the page leaves no package loaded.
    EXPECT_EQ(SceneManager::Get().sceneCount(), 1);
    page->SetActive(false);
    // The rows are checked one frame after the page closes, which gives deferred destruction time
    // to finish.
    world.Step();
    EXPECT_TRUE(ListedTitles(page).empty());
    EXPECT_EQ(LevelLoaderManager::currentLevel, nullptr);
}

TEST_F(CustomLevels, WithoutAFolderThePageAsksForOneAndKeepsAskingAfterACancel) {
    TempDir home;
    // Written only to bring the folder "levels" into being; the file's content plays no part.
    home.Write("levels/A.brimlevel", "");
    GameObject* page = OpenPage();
    ASSERT_TRUE(page);
    auto* browser = page->GetComponentInChildren<game::FolderBrowser>(true);
    ASSERT_TRUE(browser);
    world.Step(2);
    ASSERT_EQ(browser->state(), game::FolderBrowser::State::Open);
    browser->Cancel();
    world.Step(2);
    // The fallback comes back, so cancelling stored nothing and the next opening has to ask again.
    EXPECT_EQ(Prefs::GetString(FileBrowserLoader::kFolderKey, "idk"), "idk");

    // Closing and reopening the page is what makes it ask a second time.
    page->SetActive(false);
    page->SetActive(true);
    world.Step(2);
    ASSERT_EQ(browser->state(), game::FolderBrowser::State::Open);
    browser->Open(home.path());
    browser->Enter("../..");  // only a listed folder can be entered
    // The expected path is resolved in the same way, since a temporary folder may lie behind a
    // symbolic link and the plain strings would then differ.
    EXPECT_EQ(browser->current(), std::filesystem::weakly_canonical(home.path()).string());
    browser->Enter("levels");
    browser->Select();
    world.Step(2);
    EXPECT_EQ(Prefs::GetString(FileBrowserLoader::kFolderKey, "idk"),
              std::filesystem::weakly_canonical(home / "levels").string());
}

TEST_F(CustomLevels, TheFolderBrowserShowsManyFoldersAPageAtATime) {
    TempDir home;
    // Writing a file creates its folder. Counting from 100 keeps the names at three digits, so
    // alphabetical and numeric order agree and the first and last are known: f100 and f124.
    for (int i = 0; i < 25; ++i) home.Write("f" + std::to_string(100 + i) + "/.keep", "");
    GameObject* page = OpenPage();
    ASSERT_TRUE(page);
    auto* browser = page->GetComponentInChildren<game::FolderBrowser>(true);
    world.Step(2);
    browser->Open(home.path());
    world.Step();
    Transform* list = browser->list->transform();
    auto shown = [&] {
        std::vector<std::string> names;
        // Rows of the page just left can still be children while they wait to be destroyed, so
        // they are filtered out.
        for (int i = 0; i < list->childCount(); ++i)
            if (!list->GetChild(i)->gameObject()->pendingDestroy())
                names.push_back(list->GetChild(i)->gameObject()->GetComponentInChildren<Text>()->text);
        return names;
    };
    std::vector<std::string> first = shown();
    ASSERT_GT(first.size(), 1u);
    // The bounds only require that there is more than one page and more than one row; the page
    // size itself may change.
    ASSERT_LT(first.size(), 25u);
    EXPECT_EQ(first.front(), "f100");
    std::vector<std::string> all;
    // Bounded by 25 turns, enough even for one row a page, so a NextPage that did not advance
    // could not loop forever.
    for (int pageNo = 0; pageNo < 25 && all.size() < 25; ++pageNo) {
        for (auto& n : shown()) all.push_back(n);
        browser->NextPage();
        world.Step();
    }
    EXPECT_EQ(all.size(), 25u);
    EXPECT_EQ(all.back(), "f124");
    browser->PreviousPage();
    world.Step();
    // The loop pressed NextPage once more after collecting the last row. One page back from there
    // must not land on the first page.
    EXPECT_NE(shown().front(), "f100");
}

TEST_F(CustomLevels, TheExamplePackageIsListedLoadedWarnedAboutAndItsScriptMovesItsObject) {
    std::string error;
    // Packs the example folder from the game's data, so a mistake in those files fails here as
    // well.
    ASSERT_TRUE(AssetPackage::Pack(Paths::DataDir() + "/custom/Example", levels / "Example.brimlevel", error)) << error;
    Prefs::SetString(FileBrowserLoader::kFolderKey, levels.path());
    GameObject* page = OpenPage();
    ASSERT_TRUE(page);
    ASSERT_TRUE(Listed(nullptr, 1, page));
    EXPECT_EQ(ListedTitles(page), std::vector<std::string>{"SPINNER"});

    // Pressing the row starts the load, as a click in the list would.
    page->transform()->Find("Level List")->GetChild(0)->gameObject()->GetComponent<Button>()->Press();
    SceneManager& sm = SceneManager::Get();
    ASSERT_TRUE(world.StepUntil([&] { return FindButton("Accept") != nullptr; }, 120));
    // With scripts in the package, the host scene stays active and holds the warning until the
    // player answers.
    EXPECT_EQ(sm.activeSceneName(), "ZIDIVUREZOZI");
    EXPECT_EQ(sm.GetSceneByName("Main"), nullptr);  // unloaded behind the warning
    EXPECT_TRUE(log.Contains("LUA SCRIPTS FOUND, WARNING USER..."));
    // Half a minute's worth is not needed: thirty frames with the warning open are enough for a
    // script that had been started to show itself in the log.
    world.Step(30);
    EXPECT_FALSE(log.Contains("spinner started"));

    FindButton("Accept")->Press();
    ASSERT_TRUE(world.StepUntil([&] { return log.Contains("spinner started"); }, 120));
    EXPECT_EQ(sm.activeSceneName(), "Main");
    // A count of one shows that the host scene has gone once the level has taken over.
    EXPECT_EQ(sm.sceneCount(), 1);
    GameObject* spinner = GameObject::Find("Spinner");
    ASSERT_TRUE(spinner);
    // Read soon after the script starts; the height must match while the turning goes on about the
    // vertical axis.
    EXPECT_NEAR(spinner->transform()->position().y, 3, 1e-4);
    ASSERT_TRUE(world.StepUntil([&] { return log.Contains("spinner turned for a second"); }, 120));
    // The sign is dropped because only the fact of turning matters, not its direction.
    EXPECT_GT(std::abs(spinner->transform()->eulerAngles().y), 1.0f);
}

TEST_F(CustomLevels, BackFromTheWarningReturnsToTheMenuWithoutRunningScripts) {
    WriteFile(levels / "S.brimlevel", Archive([] {
                  Entries e = Level("S", ScriptedMain(true));
                  e.emplace_back("scripts/a.lua", kScriptA);
                  e.emplace_back("scripts/b.lua", kScriptB);
                  return e;
              }()));
    std::vector<uint8_t> bytes;
    // Reads the package back from disk, so the loader is given the bytes of a real file.
    ASSERT_TRUE(Files::ReadBytes(levels / "S.brimlevel", bytes));
    GameObject* menu = world.Make("Loader");
    auto* llm = menu->AddComponent<LevelLoaderManager>();
    llm->LoadBundleBytes(bytes, true, false, "S.brimlevel");
    ASSERT_TRUE(world.StepUntil([&] { return FindButton("Back") != nullptr; }, 120));
    SceneManager::Get().LoadScene("Main Menu");  // what the back button does
    // Relies on the scene load above waiting for the next step: the warning is still there to be
    // found and pressed.
    FindButton("Back")->Press();
    // Ten frames leave room for the menu to load and for a wrongly started script to print.
    world.Step(10);
    EXPECT_EQ(SceneManager::Get().activeSceneName(), "Main Menu");
    EXPECT_FALSE(log.Contains("Start Scripted"));
}

TEST_F(CustomLevels, ALevelWithoutScriptsIsInjectedAtOnceWithItsTitles) {
    // The objects that receive the titles are found by their names, so these must stay as they
    // are. The finish text sits on an inactive object, which must be filled all the same.
    std::string main = R"({ "format": 1, "objects": [
        { "id": "info", "name": "Info", "components": [ { "type": "LevelInfo", "intro_title": "LAYER", "intro_subtitle": "NAME",
          "finish_text": "DONE" }, { "type": "LevelInfoRef" } ] },
        { "id": "layer", "name": "LayerTextShadow", "components": [ { "type": "Text" } ] },
        { "id": "name", "name": "NameTextShadow", "components": [ { "type": "Text" } ] },
        { "id": "fc", "name": "FinishCanvas", "children": [ { "id": "panel", "name": "Panel", "children": [
            { "id": "title", "name": "Title", "children": [ { "id": "t", "name": "Text", "active": false, "components": [ { "type": "Text" } ] } ] } ] } ] } ] })";
    GameObject* menu = world.Make("Loader");
    auto* llm = menu->AddComponent<LevelLoaderManager>();
    llm->LoadBundleBytes(Archive(Level("P", main)), true, false, "P.brimlevel");
    // Both conditions are needed: Main can be active while the host scene is still loaded beside
    // it.
    ASSERT_TRUE(world.StepUntil([] { return SceneManager::Get().activeSceneName() == "Main" &&
                                            SceneManager::Get().sceneCount() == 1; }, 120));
    EXPECT_FALSE(log.Contains("LUA SCRIPTS FOUND"));
    EXPECT_EQ(GameObject::Find("LayerTextShadow")->GetComponent<Text>()->text, "LAYER");
    EXPECT_EQ(GameObject::Find("NameTextShadow")->GetComponent<Text>()->text, "NAME");
    // Goes by path from the active canvas, since the text object at the end is inactive.
    EXPECT_EQ(GameObject::Find("FinishCanvas")->transform()->Find("Panel/Title/Text")->gameObject()->GetComponent<Text>()->text,
              "DONE");

    // A restart inside the level goes through the host again, from the same package.
    log.Clear();
    // Only the host scene is asked for, with no bytes passed, so the level has to come from the
    // package still held as the current one.
    SceneManager::Get().LoadSceneAsync("ZIDIVUREZOZI");
    // Waits for the host first. Without this the next wait would be met at once by the Main scene
    // that is still loaded.
    ASSERT_TRUE(world.StepUntil([] { return SceneManager::Get().activeSceneName() == "ZIDIVUREZOZI"; }, 60));
    ASSERT_TRUE(world.StepUntil([] { return SceneManager::Get().activeSceneName() == "Main" &&
                                            SceneManager::Get().sceneCount() == 1; }, 120));
    EXPECT_EQ(GameObject::Find("LayerTextShadow")->GetComponent<Text>()->text, "LAYER");
}

TEST_F(CustomLevels, ScriptsGetTheirMomentsInOrderOnlyAfterInjectionEachWithItsOwnGlobals) {
    Entries e = Level("S", ScriptedMain(true));
    e.emplace_back("scripts/a.lua", kScriptA);
    e.emplace_back("scripts/b.lua", kScriptB);
    GameObject* menu = world.Make("Loader");
    menu->AddComponent<LevelLoaderManager>()->LoadBundleBytes(Archive(e), true, false, "S.brimlevel");
    ASSERT_TRUE(world.StepUntil([&] { return FindButton("Accept") != nullptr; }, 120));
    // The warning is open and unanswered, so not even Start may have run.
    EXPECT_FALSE(log.Contains("Start Scripted"));
    FindButton("Accept")->Press();
    // LateUpdate comes after Update within a frame, so waiting for it leaves the earlier moments
    // already in the log.
    ASSERT_TRUE(world.StepUntil([&] { return log.Contains("LateUpdate"); }, 120));
    // Keeps the scripts' own lines in log order with their prefix removed.
    std::vector<std::string> said;
    for (const auto& entry : log.entries())
        for (const char* m : {"Start Scripted", "B sees", "FixedUpdate", "Update", "LateUpdate"})
            if (entry.text.find(std::string("S.brimlevel: scripts/")) == 0 && entry.text.find(m) != std::string::npos) {
                // The search starts at 20 to skip the colon after the package name. In
                // "S.brimlevel: scripts/a.lua: Start Scripted" that one is at 11 and the next at
                // 26, so the text from 28 on is kept.
                said.push_back(entry.text.substr(entry.text.find(": ", 20) + 2));
                // "Update" is also part of "FixedUpdate" and "LateUpdate"; stopping at the first
                // match keeps a line from being added twice.
                break;
            }
    // Guards the index below, which would otherwise read an empty vector.
    ASSERT_GE(said.size(), 3u);
    EXPECT_EQ(said[0], "Start Scripted");
    EXPECT_TRUE(log.Contains("B sees shared = nil"));
    EXPECT_TRUE(log.Contains("LateUpdate a"));  // b's write did not reach a
    EXPECT_FALSE(log.Contains("B is not given its moments"));
}

TEST_F(CustomLevels, AFailingScriptIsReportedAndRemovedWhileTheLevelPlaysOn) {
    struct Case {
        const char* what;
        const char* source;
    };
    // The four fail at different points: before running, by an error, by never returning and by
    // growing without end. The last two only end if the script host stops them, since a step of
    // the world would otherwise not come back.
    const Case cases[] = {
        {"a parse error", "function ("},
        {"an error in Update", "function Update() error('boom') end"},
        {"an endless Update", "function Update() while true do end end"},
        {"a memory bomb in Start", "function Start() local t = {} while true do t[#t + 1] = {} end end"},
    };
    for (const auto& c : cases) {
        Entries e = Level("F", R"({ "format": 1, "objects": [
            { "id": "info", "name": "Info", "components": [ { "type": "LevelInfo" }, { "type": "LevelInfoRef" } ] },
            { "id": "a", "name": "Broken", "components": [ { "type": "LuaScript", "script": "scripts/f.lua", "useTorvoCalls": true } ] },
            { "id": "b", "name": "Fine", "components": [ { "type": "LuaScript", "script": "scripts/ok.lua", "useTorvoCalls": true } ] } ] })");
        e.emplace_back("scripts/f.lua", c.source);
        // Prints on its thirtieth Update, so seeing the line proves that the neighbouring script
        // kept running and was not merely started.
        e.emplace_back("scripts/ok.lua", "n = 0 function Update() n = n + 1 if n == 30 then print('still here') end end");
        // Each case searches for the same texts, so lines left from the previous one would satisfy
        // the waits too early.
        log.Clear();
        GameObject* menu = world.Make("Loader");
        menu->AddComponent<LevelLoaderManager>()->LoadBundleBytes(Archive(e), true, false, "F.brimlevel");
        ASSERT_TRUE(world.StepUntil([&] { return FindButton("Accept") != nullptr; }, 120)) << c.what;
        FindButton("Accept")->Press();
        ASSERT_TRUE(world.StepUntil([&] { return log.Contains("still here"); }, 240)) << c.what;
        EXPECT_TRUE(log.Contains("SCRIPT ERROR: ")) << c.what;
        EXPECT_TRUE(log.Contains("F.brimlevel: scripts/f.lua")) << c.what;
        GameObject* broken = GameObject::Find("Broken");
        ASSERT_TRUE(broken) << c.what;
        // Only the script component goes; the object that carried it was found just above and
        // stays in the level.
        EXPECT_EQ(broken->GetComponent<game::LuaScript>(), nullptr) << c.what;
    }
}

TEST(LevelPackages, HostileArchivesAreRefusedWithTheReason) {
    TestWorld world;
    // 40 MiB of zeros shrinks to a tiny fraction when deflated. It stays below the 64 MiB entry
    // limit, so the refusal has to come from the ratio.
    std::string zeros(40u << 20, '\0');
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<uint8_t> truncated = Archive(Level("T", kPlainMain));
    // A zip keeps its central directory at the end, so cutting off the second half removes the
    // index of entries.
    truncated.resize(truncated.size() / 2);
    // Each archive is meant to trip one check, and the reason tells which one did. The oversized
    // entry is one byte above 64 MiB and stored without deflate, so its ratio is 1 and only the
    // size limit applies.
    const Case cases[] = {
        {"path traversal", Archive({{"scenes/Main.json", kPlainMain}, {"../../evil.txt", "x"}}), "leaves the package"},
        {"an absolute path", Archive({{"/etc/evil", "x"}}), "leaves the package"},
        {"a back-slashed path", Archive({{"scripts\\..\\..\\evil", "x"}}), "leaves the package"},
        {"a zip bomb", Archive({{"bomb.bin", zeros}}), "times its stored size"},
        {"an entry over its limit", Archive({{"big.bin", std::string((64u << 20) + 1, 'x')}}, false), "an entry may hold"},
        {"a truncated archive", truncated, "package"},
        {"not an archive", {'h', 'e', 'l', 'l', 'o'}, "not a package"},
        {"an empty file", {}, "empty"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(AssetPackage::LoadFromBytes(c.bytes, "hostile.brimlevel", error), nullptr) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        // The package name must be in the message too, so a player with many files can tell which
        // was refused.
        EXPECT_NE(error.find("hostile.brimlevel"), std::string::npos) << c.what;
    }
}

TEST(LevelPackages, AComponentOffTheCustomLevelListKeepsTheSceneFromLoading) {
    TestWorld world;
    LogCapture log;
    std::string main = R"({ "format": 1, "objects": [ { "id": "x", "name": "Wiper", "components": [ { "type": "AutoAimSettings" } ] } ] })";
    std::string error;
    // The last argument is asked about component types and answers whether each may be used. The
    // package itself still loads; the refusal comes when the scene is built.
    auto package = AssetPackage::LoadFromBytes(Archive(Level("X", main)), "x.brimlevel", error,
                                               [](const std::string& t) { return t != "AutoAimSettings"; });
    ASSERT_TRUE(package) << error;
    EXPECT_EQ(package->LoadSceneNow("Main"), nullptr);
    EXPECT_TRUE(log.Contains("\"AutoAimSettings\" is not allowed in a level package"));
    // A refused scene must leave none of its objects behind.
    EXPECT_EQ(GameObject::Find("Wiper"), nullptr);
}

TEST(LevelPackages, UnloadingAPackageTakesEveryObjectMadeFromItAndItsScratchFiles) {
    TestWorld world;
    // A scene that does not come from the package, to show that unloading leaves foreign objects
    // alone.
    world.LoadScene(R"({ "format": 1, "objects": [ { "id": "keep", "name": "Keep" } ] })", "Menu");
    Entries e = Level("U", R"({ "format": 1, "objects": [ { "id": "s", "name": "Scripted", "components": [
        { "type": "LuaScript", "script": "scripts/u.lua" } ] } ] })");
    e.emplace_back("scripts/u.lua", "print('hi')");
    std::string error;
    auto package = AssetPackage::LoadFromBytes(Archive(e), "u.brimlevel", error);
    ASSERT_TRUE(package) << error;
    ASSERT_TRUE(package->LoadSceneNow("MenuInstance"));
    ASSERT_TRUE(package->LoadSceneNow("Main"));
    GameObject* info = GameObject::Find("Info");
    ASSERT_TRUE(info);
    // Moves an object of the package into the menu scene. Closing the package's own scenes would
    // no longer catch it, so unloading has to know where each object came from.
    SceneManager::Get().MoveGameObjectToScene(info, SceneManager::Get().GetSceneByName("Menu"));
    auto* script = GameObject::Find("Scripted")->GetComponent<game::LuaScript>();
    // Checks the component and its loaded text before the next line reads through both.
    ASSERT_TRUE(script && script->script);
    EXPECT_EQ(script->script->text, "print('hi')");
    package->Unload();
    world.Step();
    EXPECT_EQ(GameObject::Find("Info"), nullptr);
    EXPECT_EQ(GameObject::Find("Scripted"), nullptr);
    EXPECT_NE(GameObject::Find("Keep"), nullptr);
    // Only the menu scene is left; the two scenes of the package are closed with it.
    EXPECT_EQ(SceneManager::Get().sceneCount(), 1);
}

TEST(LevelPackages, ListingNamesFollowEverySuffix) {
    struct Case {
        const char* name;
        bool listed, dev;
    };
    // The extension may be followed by a further suffix, and "dev" may stand on either side of it.
    // A bare "brimlevel" has no dot before it and is not listed; in "dev.brimlevel" the word is
    // the file's own name and not a suffix, so it does not count.
    const Case cases[] = {{"A.brimlevel", true, false},      {"A.brimlevel.bak", true, false},
                          {"A.dev.brimlevel", true, true},   {"A.brimlevel.dev", true, true},
                          {"brimlevel", false, false},       {"A.txt", false, false},
                          {"dev.brimlevel", true, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(FileBrowserLoader::IsLevelFile(c.name), c.listed) << c.name;
        EXPECT_EQ(FileBrowserLoader::IsDevLevel(c.name), c.dev) << c.name;
    }
}

}  // namespace

namespace {

TEST(LevelPackages, PackingChecksTheFolderFirst) {
    struct Case {
        const char* what;
        Entries files;
        const char* reason;
    };
    // Each folder has one fault, and the reason must name the file concerned so that a level's
    // author can find it.
    const Case cases[] = {
        {"no level scene", {{"scenes/MenuInstance.json", kInfoScene}}, "no scenes/Main.json"},
        {"a scene that is not JSON", {{"scenes/Main.json", "{ nope"}}, "scenes/Main.json: not valid JSON"},
        {"a template that is not a document", {{"scenes/Main.json", kPlainMain}, {"templates/T.json", "[1]"}},
         "templates/T.json: not a scene or template document"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // Builds the case's folder on disk, since Pack reads from a folder and not from memory.
        for (const auto& [rel, text] : c.files) dir.Write("level/" + rel, text);
        std::string error;
        EXPECT_FALSE(AssetPackage::Pack(dir / "level", dir / "out/L.brimlevel", error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        // A refused folder must not leave a package behind, not even a partial one.
        EXPECT_FALSE(dir.Exists("out/L.brimlevel")) << c.what;
    }
}

}  // namespace
