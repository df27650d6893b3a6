// Fuzzes the textures JSON reader through its asset loader. Seeds: the textures of data/ and
// the render tests.
#include "AssetFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::LoadAsset("Texture", "textures/fuzz.json", data, size);
    return 0;
}
