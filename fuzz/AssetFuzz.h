// The asset harnesses' one step: the bytes are written under the scratch data folder and
// read by the loader registered for a type, past the library's cache so every input is read.
#pragma once
#include <memory>
#include <string>
#include "FuzzSupport.h"
#include "engine/data/Assets.h"
#include "engine/scene/Asset.h"

namespace fuzz {

inline std::shared_ptr<engine::Asset> LoadAsset(const char* type, const std::string& rel, const uint8_t* data,
                                                size_t size) {
    Setup();
    engine::AssetSource src{rel, Put(rel, data, size)};
    std::string error;
    const engine::AssetLoader* loader = engine::Assets::FindLoader(type);
    if (!loader) Fail("no loader for the type under test");
    return (*loader)(src, error);
}

}  // namespace fuzz
