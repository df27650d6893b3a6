// Fuzzes level packages: the bytes are read as a package with the custom levels' component
// list; each scene it holds is built beside an empty scene, plays a few frames, and the
// package is unloaded with everything made from it. Seeds: the example package.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "FuzzSupport.h"
#include "customlevels/CustomLevelRules.h"
#include "engine/data/AssetPackage.h"
#include "engine/data/SceneManager.h"
#include "engine/platform/Paths.h"

namespace {
// Two frames for each scene: the first starts its behaviours with a physics step and an
// Update, the second runs what the first queued for the next frame.
constexpr int kFramesPlayed = 2;

void WarmUp() {
    static const bool warmed = [] {
        // Packages write their assets out under the user folder: keep that in the scratch.
        engine::Paths::SetUserDir(fuzz::DataRoot() + "/user");
        fuzz::Warm("Player");  // which level packages instantiate
        return true;
    }();
    (void)warmed;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    WarmUp();
    std::vector<uint8_t> bytes(data, data + size);
    std::string error;
    auto package = engine::AssetPackage::LoadFromBytes(bytes, "fuzz.brimlevel", error, game::AllowedInCustomLevel);
    if (!package) {
        fuzz::EndInput();
        return 0;
    }
    if (error.size()) fuzz::Fail("a package that loads reports an error");
    engine::SceneManager::Get().LoadSceneFromText("Empty", R"({ "format": 1, "objects": [] })",
                                                  engine::LoadSceneMode::Single);
    for (const auto& path : package->scenePaths())
        if (package->LoadSceneNow(engine::AssetPackage::SceneNameOf(path), engine::LoadSceneMode::Additive)) fuzz::Step(kFramesPlayed);
    package->Unload();
    fuzz::Step(1);
    if (engine::SceneManager::Get().sceneCount() != 1) fuzz::Fail("an unloaded package left a scene behind");
    package.reset();  // its scratch folder goes before the engine may be made anew
    fuzz::EndInput();
    return 0;
}
