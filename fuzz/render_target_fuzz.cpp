// Fuzzes the render targets JSON reader through its asset loader. Seeds: the render targets of data/ and
// the render tests.
#include "AssetFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::LoadAsset("RenderTexture", "textures/fuzz_target.json", data, size);
    return 0;
}
