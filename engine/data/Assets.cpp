/*
 * Keeps a table of loaders by asset type and passes load requests to DataLibrary, which comes back
 * through FindLoader for the loader.
 */
#include "engine/data/Assets.h"

#include <map>
#include "engine/core/Log.h"
#include "engine/data/DataLibrary.h"

namespace engine {

namespace {
// Built on first use, so static initialisers in other files can register loaders in any order.
std::map<std::string, AssetLoader>& loaders() {
    static std::map<std::string, AssetLoader> m;
    return m;
}
}  // namespace

bool Assets::RegisterLoader(const std::string& assetType, AssetLoader loader) {
    loaders()[assetType] = std::move(loader);
    return true;
}

bool Assets::HasLoader(const std::string& assetType) { return loaders().count(assetType) != 0; }

const AssetLoader* Assets::FindLoader(const std::string& assetType) {
    auto it = loaders().find(assetType);
    return it == loaders().end() ? nullptr : &it->second;
}

std::shared_ptr<Asset> Assets::Load(const std::string& assetType, const std::string& path) {
    std::string error;
    bool repeated = false;
    std::shared_ptr<Asset> a = DataLibrary::Get().GetAsset(assetType, path, error, &repeated);
    // A repeated failure was already reported, so it stays silent.
    if (!a && !repeated) Log::Error(error);
    return a;
}

}  // namespace engine
