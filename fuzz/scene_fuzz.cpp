// Fuzzes scene files: a scene document is built in place of the running scene and plays a
// few frames; errors must be reported, never crash. Seeds: data/scenes.
#include <cstddef>
#include <cstdint>
#include <string>
#include "FuzzSupport.h"
#include "engine/data/SceneManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    std::string text(reinterpret_cast<const char*>(data), size);
    if (engine::SceneManager::Get().LoadSceneFromText("Fuzz", text, engine::LoadSceneMode::Single)) fuzz::Step(3);
    // An empty scene takes its place, so each input starts alike.
    engine::SceneManager::Get().LoadSceneFromText("Empty", R"({ "format": 1, "objects": [] })",
                                                  engine::LoadSceneMode::Single);
    fuzz::Step(1);
    return 0;
}
