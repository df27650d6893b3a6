// Fuzzes the script sandbox: the input is a script's text, run in a state with a small
// instruction budget and memory cap, with an object proxy as "entiton"; its Start and
// Update are called, then again after the object is gone. Nothing may crash, leak or hang.
// Seeds: the Lua scripts under data/custom.
#include <cstddef>
#include <cstdint>
#include <string>
#include "FuzzSupport.h"
#include "engine/lua/LuaState.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace {
// Small enough that a runaway input ends well inside the fuzzer's one-second limit.
constexpr int64_t kBudget = 200'000;
constexpr size_t kMemory = 8u << 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    engine::GameObject* go = engine::GameObject::Create("Fuzzed");
    {
        engine::LuaState lua("fuzz.lua", kBudget, kMemory);
        if (!lua.ok()) fuzz::Fail("a fresh state could not be made");
        lua.SetPrint([](const std::string&) {});
        lua.SetGlobalProxy("entiton", engine::LuaProxyKind::GameObject, go);
        lua.SetGlobalTable("Torvo");
        std::string error;
        if (lua.Run(std::string_view(reinterpret_cast<const char*>(data), size), error)) {
            lua.CallGlobal("Start", error);
            lua.CallGlobal("Update", error);
            engine::DestroyImmediate(go);
            go = nullptr;
            lua.CallGlobal("Update", error);
        }
        if (lua.memoryUsed() > kMemory * 2) fuzz::Fail("the state grew past its cap");
    }
    if (go) engine::DestroyImmediate(go);
    // Destroyed objects are freed at the end of a frame; freed within the input, the
    // fuzzer's leak check has nothing to look for.
    fuzz::Step(1);
    return 0;
}
