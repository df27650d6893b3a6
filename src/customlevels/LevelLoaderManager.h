// Loads custom-level packages and brings their level into the game: in the main menu it
// reads the packages the custom-level page lists and the one the player picks; in the host
// scene "ZIDIVUREZOZI" it runs the injection (load "Main" beside the host, warn when the
// level carries scripts, hand over the titles, unload the host). Called by
// FileBrowserLoader and by the buttons of the host's script warning.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include "engine/scene/GameObject.h"
#include "player/LockedOrvikBehaviour.h"

namespace engine {
class AssetPackage;
}

namespace game {

class LevelLoaderManager : public LockedOrvikBehaviour {
public:
    bool isMenu = true;  // false in the host scene
    engine::Ref<engine::GameObject> backBtn;
    engine::Ref<engine::GameObject> loadScreen;
    bool canload = true;

    // The package now loaded; it outlives scene loads so the host finds it.
    static std::shared_ptr<engine::AssetPackage> currentLevel;

    void Start() override;

    // Unloads the current package and reads a new one from bytes (label names it in
    // messages). Without autoLoadMain the package stays current and the result is null;
    // with it the host scene starts loading to play its "Main", and the result is the
    // package (no longer current when releaseControl hands it to the caller).
    std::shared_ptr<engine::AssetPackage> LoadBundleBytes(const std::vector<uint8_t>& bytes, bool autoLoadMain,
                                                          bool releaseControl, const std::string& label = "package");
    void SetCanLoad(bool val) { canload = val; }

    static void Describe(engine::Schema<LevelLoaderManager>& s);

private:
    engine::Routine InjectionSequence();
};

}  // namespace game
