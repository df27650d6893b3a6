/*
 * Registers, during static initialisation, a loader that copies a file's bytes unchanged into a
 * TextAsset, or returns null with error set.
 */
#include "engine/data/TextAsset.h"

#include <memory>
#include "engine/data/Assets.h"
#include "engine/platform/Files.h"

namespace engine {

namespace {
const bool registered = Assets::RegisterLoader<TextAsset>(
    [](const AssetSource& src, std::string& error) -> std::shared_ptr<TextAsset> {
        std::vector<uint8_t> bytes;
        if (!Files::ReadBytes(src.fullPath, bytes, &error)) return nullptr;
        // Exactly 16 MB (16777216 bytes) still passes; one byte more fails, and the shift by 20
        // prints 16.
        if (bytes.size() > TextAsset::kMaxBytes) {
            error = "larger than the " + std::to_string(TextAsset::kMaxBytes >> 20) + " MB a text may hold";
            return nullptr;
        }
        auto t = std::make_shared<TextAsset>();
        t->text.assign(bytes.begin(), bytes.end());
        return t;
    });
}  // namespace

}  // namespace engine
