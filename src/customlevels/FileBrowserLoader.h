// The custom-level page's list: every level package in the folder the player picked, with
// its title, author, description and picture; a click loads it. Runs each time the page
// is enabled (the pause manager's brimMenu, OpenBLS) and cleans up when it is disabled.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/Callbacks.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AssetPackage;
class FolderDialog;
}  // namespace engine

namespace game {

class LevelLoaderManager;
class LevelInfoToUI;
class LevelInfoRef;
class FolderBrowser;

class FileBrowserLoader : public engine::Behaviour {
public:
    // The stored levels folder; "idk" while none was chosen.
    static constexpr const char* kFolderKey = "ROVUVEVEREVUROR_IZIRIRIR";
    static constexpr const char* kNoFolder = "idk";

    engine::Ref<LevelLoaderManager> llm;
    engine::Ref<LevelInfoToUI> entryTemplate;  // "template" in the data
    engine::Ref<engine::GameObject> levelList;
    engine::Ref<FolderBrowser> browser;  // the in-game folder picker
    bool desktopDialog = true;           // use the desktop's folder dialog where there is one
    std::vector<std::shared_ptr<engine::AssetPackage>> cachedBundles;
    engine::CallbackList onLoadLevels;
    engine::CallbackList onFail;
    engine::CallbackList onLoad;

    FileBrowserLoader();
    ~FileBrowserLoader() override;

    void OnEnable() override;
    void OnDisable() override;

    void OnFilesSelected(const std::vector<std::string>& paths);

    // True when a file name's suffixes, all taken together, hold ".brimlevel".
    static bool IsLevelFile(const std::string& fileName);
    // True when those suffixes also hold "dev": the level is marked for desktops.
    static bool IsDevLevel(const std::string& fileName);

    static void Describe(engine::Schema<FileBrowserLoader>& s);

private:
    engine::Routine Listing();
    engine::Routine ListFile(std::string path, std::string fileName);
    engine::Routine PickFolder(bool& picked);
    std::unique_ptr<engine::FolderDialog> dialog_;
    std::vector<engine::Ref<engine::GameObject>> holders_;
};

}  // namespace game
