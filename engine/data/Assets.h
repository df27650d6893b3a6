// Shared assets by path under the data folder. Each asset class (clips, materials, meshes,
// animator controllers) registers a loader under its kAssetType; a scene field that holds
// an asset names its path, and the loader for the field's asset type reads it once.
//
//   static const bool registered = engine::Assets::RegisterLoader<AudioClip>(
//       [](const engine::AssetSource& src, std::string& error) -> std::shared_ptr<AudioClip> { ... });
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include "engine/scene/Asset.h"

namespace engine {

struct AssetSource {
    std::string path;      // as written in the data, under the data folder
    std::string fullPath;  // where the file is on disk
};

using AssetLoader = std::function<std::shared_ptr<Asset>(const AssetSource& source, std::string& error)>;

struct Assets {
    // Registers the loader for one asset type; a later registration replaces it. Returns
    // true so that it can initialise a static.
    static bool RegisterLoader(const std::string& assetType, AssetLoader loader);
    template <class T>
    static bool RegisterLoader(std::function<std::shared_ptr<T>(const AssetSource&, std::string&)> loader) {
        static_assert(std::is_base_of_v<Asset, T>, "loaders make assets");
        return RegisterLoader(T::kAssetType, [loader](const AssetSource& s, std::string& e) -> std::shared_ptr<Asset> {
            return loader(s, e);
        });
    }
    static bool HasLoader(const std::string& assetType);

    // The asset at path (under the data folder), loaded once per engine; null after
    // logging why when it cannot be loaded.
    static std::shared_ptr<Asset> Load(const std::string& assetType, const std::string& path);
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return std::dynamic_pointer_cast<T>(Load(T::kAssetType, path));
    }

    // For the data loader: the loader of a type, or null.
    static const AssetLoader* FindLoader(const std::string& assetType);
};

}  // namespace engine
