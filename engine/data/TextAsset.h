// A text file used as an asset: the Lua source of a custom level's script, for one. Fields
// that hold text name its path; the data loader reads it once.
#pragma once
#include <string>
#include "engine/scene/Asset.h"

namespace engine {

class TextAsset : public Asset {
public:
    static constexpr const char* kAssetType = "TextAsset";
    // Scripts and notes are small; a larger file is refused rather than read into memory.
    static constexpr size_t kMaxBytes = 16u << 20;
    std::string text;
};

}  // namespace engine
