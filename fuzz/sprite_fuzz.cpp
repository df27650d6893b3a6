// Fuzzes the sprites JSON reader through its asset loader. Seeds: the sprites of data/ and
// the render tests.
#include "AssetFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::LoadAsset("Sprite", "sprites/fuzz.json", data, size);
    return 0;
}
