// Fuzzes scene files: a scene document is built in place of the running scene and plays a
// few frames; errors must be reported, never crash. Seeds: data/scenes.
#include <cstddef>
#include <cstdint>
#include <string>
#include "FuzzSupport.h"
#include "engine/data/SceneManager.h"

namespace {
// The first frame starts the scene's behaviours and runs a physics step and an Update; the
// second runs what the first queued for the next frame (routines, loads, spawned objects).
constexpr int kFramesPlayed = 2;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    fuzz::Warm("Player");  // most levels hold the player
    std::string text(reinterpret_cast<const char*>(data), size);
    if (engine::SceneManager::Get().LoadSceneFromText("Fuzz", text, engine::LoadSceneMode::Single))
        fuzz::Step(kFramesPlayed);
    // An empty scene takes its place, so each input starts alike.
    engine::SceneManager::Get().LoadSceneFromText("Empty", R"({ "format": 1, "objects": [] })",
                                                  engine::LoadSceneMode::Single);
    fuzz::Step(1);
    fuzz::EndInput();
    return 0;
}
