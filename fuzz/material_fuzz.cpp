// Fuzzes the materials JSON reader through its asset loader. Seeds: the materials of data/ and
// the render tests.
#include "AssetFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::LoadAsset("Material", "materials/fuzz.json", data, size);
    return 0;
}
