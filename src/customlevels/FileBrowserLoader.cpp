/*
 * Turns a folder of level packages into a clickable list and loads the one clicked. Enabling
 * starts Listing, which takes the stored folder or has PickFolder ask for one, then gives the
 * level files to ListFile one by one. ListFile opens a package, loads its menu scene just long
 * enough to lift out the object with the level info, and builds an entry whose button calls
 * OnFilesSelected. Packages and lifted objects are held in cachedBundles and holders_ until
 * OnDisable lets them go.
 */
#include "customlevels/FileBrowserLoader.h"

#include <filesystem>
#include "customlevels/FolderBrowser.h"
#include "customlevels/LevelInfo.h"
#include "customlevels/LevelLoaderManager.h"
#include "engine/core/Log.h"
#include "engine/data/AssetPackage.h"
#include "engine/data/SceneManager.h"
#include "engine/platform/Files.h"
#include "engine/platform/FolderDialog.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace game {

namespace {
constexpr const char* kMenuScene = "MenuInstance";

// Everything after the first dot of the name: "Level.dev.brimlevel.bak" gives
// ".dev.brimlevel.bak".
std::string Suffixes(const std::string& fileName) {
    // A leading dot marks a hidden file and does not start a suffix: ".old.brimlevel" gives
    // ".brimlevel", while a file named just ".brimlevel" gives nothing and is not a level.
    size_t dot = fileName.find('.', fileName.empty() || fileName[0] != '.' ? 0 : 1);
    return dot == std::string::npos ? "" : fileName.substr(dot);
}

// The list has no layout of its own: entries stack down from its top, a little apart.
constexpr float kEntryGap = 10;  // canvas units between two entries

// Reads a level file whole. Only a plain file is read, and only one a package may be: a
// pipe or device under a level's name would block the game, a huge file fill its memory.
bool ReadLevelFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = path + ": not a plain file";
        return false;
    }
    // On failure file_size returns the largest possible value, so a file whose size cannot be read
    // is refused here too.
    if (std::filesystem::file_size(path, ec) > AssetPackage::kMaxPackageBytes) {
        error = path + ": larger than the " + std::to_string(AssetPackage::kMaxPackageBytes >> 20) +
                " MB a level package may be";
        return false;
    }
    return Files::ReadBytes(path, bytes, &error);
}

std::string StartDir() {
    const char* home = std::getenv("HOME");
    return home ? home : "/";
}
}  // namespace

// Defined here, where FolderDialog is a complete type; the header only declares it, and the
// unique_ptr must be able to delete it.
FileBrowserLoader::FileBrowserLoader() = default;
FileBrowserLoader::~FileBrowserLoader() = default;

bool FileBrowserLoader::IsLevelFile(const std::string& fileName) {
    // The match may stand anywhere in the suffixes, so "Level.brimlevel.bak" is listed as well.
    // Case counts: "Level.BRIMLEVEL" is not.
    return Suffixes(fileName).find(".brimlevel") != std::string::npos;
}

bool FileBrowserLoader::IsDevLevel(const std::string& fileName) {
    // The part before the first dot does not count: "Level.dev.brimlevel" is a dev level,
    // "dev.brimlevel" is not.
    return Suffixes(fileName).find("dev") != std::string::npos;
}

void FileBrowserLoader::OnEnable() { StartCoroutine(Listing()); }

// Asks for the levels folder, through the desktop's dialog or the in-game browser.
Routine FileBrowserLoader::PickFolder(bool& picked) {
    // picked refers to a local of Listing, which stays alive because Listing awaits this routine.
    picked = false;
    std::string chosen;
    if (desktopDialog && FolderDialog::Available()) {
        dialog_ = std::make_unique<FolderDialog>();
        // Only a dialog that fails to open falls through to the in-game browser. Once it has
        // opened, cancelling it counts as the answer.
        if (dialog_->Open("Select Levels Folder")) {
            // OnDisable may reset dialog_ during the wait, so it is tested here and again
            // afterwards.
            co_await Until([this] { return !dialog_ || dialog_->Poll() != FolderDialog::State::Open; });
            if (dialog_ && dialog_->Poll() == FolderDialog::State::Picked) chosen = dialog_->path();
            dialog_.reset();
            picked = !chosen.empty();
            if (picked) Prefs::SetString(kFolderKey, chosen), Log::Info("Selected: " + chosen);
            co_return;
        }
        dialog_.reset();
    }
    if (!browser) {
        Log::Error("the custom-level page has no folder browser (field \"browser\")");
        co_return;
    }
    browser->Open(StartDir());
    co_await Until([this] { return !browser || browser->state() != FolderBrowser::State::Open; });
    if (browser && browser->state() == FolderBrowser::State::Picked) chosen = browser->current();
    picked = !chosen.empty();
    if (picked) {
        Log::Info("Selected: " + chosen);
        Prefs::SetString(kFolderKey, chosen);
    }
}

Routine FileBrowserLoader::Listing() {
    std::string dir = Prefs::GetString(kFolderKey, kNoFolder);
    if (dir == kNoFolder) {
        bool picked = false;
        co_await PickFolder(picked);
        // Nothing was stored, so the next enabling asks again.
        if (!picked) {
            onFail.Invoke();
            co_return;
        }
        dir = Prefs::GetString(kFolderKey, kNoFolder);
    }
    cachedBundles.clear();
    std::vector<DirEntry> entries;
    std::string error;
    if (!Files::List(dir, entries, &error)) {
        Log::Warning("the custom levels folder " + dir + " cannot be listed (" + error + ")");
        // An unreadable folder still completes the listing, with no entries, and the stored choice
        // is kept.
        onLoadLevels.Invoke();
        co_return;
    }
    for (const auto& e : entries) {
        if (e.isDirectory || !IsLevelFile(e.name)) continue;
        // Awaited one at a time: ListFile reads the shared currentLevel, and the packages' menu
        // scenes all bear the same name, so overlapping loads could be mistaken for each other.
        co_await ListFile(Files::Join(dir, e.name), e.name);
    }
    onLoadLevels.Invoke();
}

// One package of the folder: its "MenuInstance" comes up hidden, its level info moves to
// the page, and the list gets an entry.
Routine FileBrowserLoader::ListFile(std::string path, std::string fileName) {
    auto missing = [&] { Log::Warning(path + " IS MISSING MenuInstance SCENE!"); };
    if (!llm) {
        Log::Error("the custom-level page has no level loader (field \"llm\")");
        co_return;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadLevelFile(path, bytes, error)) {
        Log::Warning("LOAD FAILED REASON:\n" + error);
        missing();
        co_return;
    }
    llm->LoadBundleBytes(bytes, false, true, fileName);
    std::shared_ptr<AssetPackage> package = LevelLoaderManager::currentLevel;
    if (!package || !package->HasScene(kMenuScene)) {
        missing();
        co_return;
    }
    // Cached before the scene loads, so OnDisable unloads the package even if a later step gives
    // up.
    cachedBundles.push_back(package);

    SceneManager& sm = SceneManager::Get();
    Scene* page = gameObject()->scene();
    // Kept by name, not by pointer, as the page's scene could go away during the load. It is made
    // active again below in case the load changed the active scene.
    std::string pageScene = page ? page->name : "";
    // Nothing of the menu scene may run or show: its roots go inactive as soon as they wake.
    int handler = sm.AddSceneLoaded(
        [](Scene& s, LoadSceneMode) {
            if (s.name != kMenuScene) return;
            for (GameObject* root : s.GetRootGameObjects()) root->SetActive(false);
        },
        this);
    auto load = package->LoadSceneAsync(kMenuScene, LoadSceneMode::Additive);
    co_await Await(load);
    sm.RemoveSceneLoaded(handler);
    if (Scene* keep = sm.GetSceneByName(pageScene)) sm.SetActiveScene(keep);
    Scene* menu = load && !load->failed ? load->scene : nullptr;
    // The package may have been unloaded by OnDisable while the scene was loading.
    if (!menu || !package->loaded()) {
        missing();
        co_return;
    }
    LevelInfoRef* holder = nullptr;
    for (GameObject* root : menu->GetRootGameObjects()) {
        root->SetActive(false);
        if (!holder) holder = root->GetComponentInChildren<LevelInfoRef>(true);
    }
    // Moved out before the menu scene is unloaded, or the level info would go with it. It is
    // detached first because only root objects move between scenes. The Ref reads as null if the
    // object is destroyed after all.
    Ref<GameObject> holderObject(holder ? holder->gameObject() : nullptr);
    if (holderObject && sm.GetActiveScene()) {
        holderObject->transform()->SetParent(nullptr);
        sm.MoveGameObjectToScene(holderObject.get(), sm.GetActiveScene());
    }
    co_await Await(sm.UnloadSceneAsync(menu));
    LevelInfo* info = holderObject ? holderObject->GetComponent<LevelInfoRef>()->info() : nullptr;
    if (!info) {
        missing();
        co_return;
    }
    Log::Info("LEVEL NAME: " + info->name);
    holderObject->SetName(fileName);
    holders_.push_back(holderObject);
    if (!entryTemplate || !levelList) {
        Log::Warning("the custom-level page cannot show " + fileName + ": it has no entry template or list");
        co_return;
    }
    // Counted before the new entry joins the list: with two entries present, the index is 2, the
    // third place.
    int index = levelList->transform()->childCount();
    GameObject* entry = Instantiate(entryTemplate->gameObject(), levelList->transform());
    StackInList(*entry, index, kEntryGap);
    entry->SetActive(true);
    auto* ui = entry->GetComponent<LevelInfoToUI>();
    ui->ApplyInfo(*info);
    if (IsDevLevel(fileName) && ui->title) ui->title->text = "[PC ONLY]" + ui->title->text;
    if (auto* button = entry->GetComponentInChildren<Button>(true)) {
        Ref<FileBrowserLoader> self(this);
        // The path is copied into the listener; the file is read again on the click.
        button->AddListener([self, path] {
            if (self) self->OnFilesSelected({path});
        });
    }
}

void FileBrowserLoader::OnFilesSelected(const std::vector<std::string>& paths) {
    for (const auto& p : paths) Log::Info("selected level file: " + p);
    // All paths are logged, but only the first is loaded.
    if (paths.empty() || !llm) return;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadLevelFile(paths[0], bytes, error)) {
        Log::Warning("LOAD FAILED REASON:\n" + error);
        return;
    }
    // Keeps what follows the last slash: "/levels/Level.brimlevel" gives "Level.brimlevel", and a
    // path without a slash is used whole.
    std::string name = paths[0].substr(paths[0].rfind('/') == std::string::npos ? 0 : paths[0].rfind('/') + 1);
    llm->LoadBundleBytes(bytes, true, false, name);
}

void FileBrowserLoader::OnDisable() {
    Log::Info("Cleaning up cachedBundles and others");
    // Closing the dialog and the browser also ends the waits in PickFolder.
    dialog_.reset();
    if (browser) browser->Cancel();
    for (auto& p : cachedBundles) {
        if (p) p->Unload();
        // The shared pointer must not keep a package that was just unloaded; a currentLevel that
        // is not in this cache is left alone.
        if (p == LevelLoaderManager::currentLevel) LevelLoaderManager::currentLevel.reset();
    }
    cachedBundles.clear();
    // Removes each child of the list, so the entry template must live outside it. Counting down
    // keeps the remaining indices valid whenever a child leaves.
    if (levelList)
        for (int i = levelList->transform()->childCount() - 1; i >= 0; --i)
            Destroy(levelList->transform()->GetChild(i)->gameObject());
    for (auto& h : holders_)
        if (h) Destroy(h.get());
    holders_.clear();
}

// The member is entryTemplate because template is a C++ keyword.
void FileBrowserLoader::Describe(Schema<FileBrowserLoader>& s) {
    s.field("llm", &FileBrowserLoader::llm)
        .field("template", &FileBrowserLoader::entryTemplate)
        .field("levelList", &FileBrowserLoader::levelList)
        .field("browser", &FileBrowserLoader::browser)
        .field("desktopDialog", &FileBrowserLoader::desktopDialog)
        .field("onLoadLevels", &FileBrowserLoader::onLoadLevels)
        .field("onFail", &FileBrowserLoader::onFail)
        .field("onLoad", &FileBrowserLoader::onLoad);
}
ENGINE_REGISTER(FileBrowserLoader);

}  // namespace game
