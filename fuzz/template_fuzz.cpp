// Fuzzes template files: the document is read as templates/fuzz.json, an instance of it
// plays a few frames, and both are destroyed. Seeds: data/templates.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "FuzzSupport.h"
#include "engine/data/DataLibrary.h"
#include "engine/scene/Engine.h"

namespace {
// The first frame starts the instance's behaviours with a physics step and an Update, the
// second runs what the first queued for the next frame.
constexpr int kFramesPlayed = 2;

void Play(const uint8_t* data, size_t size) {
    fuzz::Put("templates/fuzz.json", data, size);
    engine::Engine& engine = engine::Engine::current();
    engine::DataLibrary& lib = engine::DataLibrary::Get();
    std::vector<std::string> errors;
    lib.BeginLoad();
    engine::GameObject* tpl = lib.GetTemplate("fuzz", errors);
    lib.EndLoad(tpl != nullptr);
    if (!tpl) return;
    // Held weakly across the frames: what the instance runs may destroy either of them.
    engine::Ref<engine::GameObject> made(tpl);
    engine::Ref<engine::GameObject> instance(engine.Instantiate(*tpl, nullptr, nullptr, nullptr, false));
    if (instance) {
        fuzz::Step(kFramesPlayed);
        if (engine::GameObject* go = instance.get()) engine.DestroyImmediate(go);
    }
    if (engine::GameObject* t = made.get()) engine.DestroyImmediate(t);  // read again next time
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    Play(data, size);
    fuzz::EndInput();
    return 0;
}
