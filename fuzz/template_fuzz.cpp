// Fuzzes template files: the document is read as templates/fuzz.json, an instance of it
// plays a few frames, and both are destroyed. Seeds: data/templates.
#include <cstddef>
#include <cstdint>
#include <string>
#include "FuzzSupport.h"
#include <vector>
#include "engine/data/DataLibrary.h"
#include "engine/scene/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    fuzz::Put("templates/fuzz.json", data, size);
    engine::Engine& engine = engine::Engine::current();
    engine::DataLibrary& lib = engine::DataLibrary::Get();
    std::vector<std::string> errors;
    lib.BeginLoad();
    engine::GameObject* tpl = lib.GetTemplate("fuzz", errors);
    lib.EndLoad(tpl != nullptr);
    if (!tpl) return 0;
    // The instance may destroy itself while it plays (a timed removal), so it is held weakly.
    if (engine::Ref<engine::GameObject> go = engine.Instantiate(*tpl, nullptr, nullptr, nullptr, false)) {
        fuzz::Step(3);
        if (go) engine.DestroyImmediate(go);
    }
    engine.DestroyImmediate(tpl);  // read again next time
    return 0;
}
