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
#include "engine/data/DataLibrary.h"
#include "engine/data/SceneManager.h"
#include "engine/platform/Paths.h"

namespace {
// The game's player template, which level packages instantiate, is built once before the
// first input: a cold build of it would count against whichever input came first.
void WarmUp() {
    static const bool warmed = [] {
        // Packages write their assets out under the user folder: keep that in the scratch.
        engine::Paths::SetUserDir(fuzz::DataRoot() + "/user");
        std::vector<std::string> errors;
        return engine::DataLibrary::Get().GetTemplate("Player", errors) != nullptr;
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
    if (!package) return 0;
    if (error.size()) fuzz::Fail("a package that loads reports an error");
    engine::SceneManager::Get().LoadSceneFromText("Empty", R"({ "format": 1, "objects": [] })",
                                                  engine::LoadSceneMode::Single);
    for (const auto& path : package->scenePaths())
        if (package->LoadSceneNow(engine::AssetPackage::SceneNameOf(path), engine::LoadSceneMode::Additive)) fuzz::Step(2);
    package->Unload();
    fuzz::Step(1);
    if (engine::SceneManager::Get().sceneCount() != 1) fuzz::Fail("an unloaded package left a scene behind");
    return 0;
}
