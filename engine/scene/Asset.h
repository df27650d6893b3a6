// Shared, loaded-once data that components point at: clips, materials, meshes, sprites,
// animator controllers. Each asset class names its type in kAssetType, the name the data
// loader uses to find its loader.
#pragma once
#include <string>

namespace engine {

class Asset {
public:
    virtual ~Asset() = default;
    std::string path;  // under data/, empty for assets made in code
    std::string assetName;
};

}  // namespace engine
