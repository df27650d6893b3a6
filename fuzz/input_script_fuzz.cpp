// Fuzzes input scripts: a script is parsed and every frame it names up to a bound is
// played into the input system. Seeds: data/demo and the input tests' scripts.
#include <cstddef>
#include <cstdint>
#include <string>
#include "FuzzSupport.h"
#include <algorithm>
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    engine::ScriptedInput script;
    if (!script.Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json")) return 0;
    constexpr int kMostFrames = 120;  // enough to cross every kind of step a short script holds
    engine::InputSystem& input = engine::InputSystem::Get();
    for (int f = 0; f <= std::min(script.lastFrame(), kMostFrames); ++f) {
        script.Apply(input, f);
        fuzz::Step(1);
    }
    return 0;
}
