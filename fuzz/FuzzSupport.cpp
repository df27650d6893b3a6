// The shared set-up of the fuzz harnesses; see FuzzSupport.h.
#include "FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/DataLibrary.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Engine.h"

namespace fuzz {

namespace fs = std::filesystem;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// A 2 x 2 RGBA picture (fuzz/seeds/png/rgba2x2.png), as textures/seed.png: what the texture,
// sprite and material seeds name, so their inputs get past the picture.
const uint8_t kSeedPicture[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x13, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x0c, 0x81, 0x34, 0x08, 0x34, 0x00, 0x00, 0x49, 0x49, 0x09, 0x78, 0x28, 0xa0, 0xdb, 0x77, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Inputs an engine serves before it is made anew. Every scene load leaves a record in the
// engine that later loads walk past; a thousand keep that walk short, and the cost of a new
// engine with its warmed templates is then shared by a thousand inputs.
constexpr int kInputsPerEngine = 1000;
constexpr uint64_t kRandomSeed = 12345;

struct World {
    std::unique_ptr<engine::Engine> engine;
    std::string root;
    std::vector<std::string> warm;  // templates built whenever an engine is made
    int inputs = 0;                 // served by the current engine
};

void BuildTemplate(const std::string& name) {
    std::vector<std::string> errors;
    if (!engine::DataLibrary::Get().GetTemplate(name, errors)) Fail("a game template the harness warms does not load");
}

void MakeEngine(World& w) {
    w.engine.reset();  // the old one goes first: one engine is current at a time
    w.engine = std::make_unique<engine::Engine>();
    w.inputs = 0;
    engine::DataLibrary::Get().SetRoot(w.root);
    for (const auto& name : w.warm) BuildTemplate(name);
}

World& world() {
    static World* w = [] {
        // Every refused input logs why; printing it would cost more than reading the input.
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        engine::Prefs::OpenInMemory();
        engine::Random::InitState(kRandomSeed);
        auto* made = new World();  // lives until the process ends, as the fuzzer does
        std::string tmpl = (fs::temp_directory_path() / "brimstone-fuzz-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) Fail("no scratch folder");
        made->root = tmpl;
        // Every data folder entry is linked in, so the file under test can use the game's
        // templates, materials and clips. The folders the harnesses write into are folders
        // of links instead, so nothing is ever written into the game's data.
        const fs::path data = GAME_DATA_DIR;
        const fs::path root = made->root;
        for (const char* own : {"templates", "textures", "materials", "sprites"}) {
            fs::create_directories(root / own);
            if (fs::is_directory(data / own))
                for (auto& e : fs::directory_iterator(data / own)) fs::create_symlink(e.path(), root / own / e.path().filename());
        }
        for (auto& e : fs::directory_iterator(data))
            if (!fs::exists(root / e.path().filename())) fs::create_symlink(e.path(), root / e.path().filename());
        std::ofstream(root / "textures" / "seed.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(kSeedPicture), sizeof kSeedPicture);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(world().root, ec);  // the links, not what they point at
        });
        MakeEngine(*made);
        return made;
    }();
    return *w;
}
}  // namespace

void Setup() { world(); }

const std::string& DataRoot() { return world().root; }

std::string Put(const std::string& rel, const uint8_t* data, size_t size) {
    fs::path p = fs::path(DataRoot()) / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                static_cast<std::streamsize>(size));
    return p.string();
}

void Step(int frames) {
    for (int i = 0; i < frames; ++i) world().engine->Frame(kFrame);
}

void Warm(const std::string& templateName) {
    World& w = world();
    if (std::find(w.warm.begin(), w.warm.end(), templateName) != w.warm.end()) return;
    w.warm.push_back(templateName);
    BuildTemplate(templateName);
}

void EndInput() {
    World& w = world();
    if (++w.inputs >= kInputsPerEngine) {
        MakeEngine(w);
    } else {
        // What an input left behind (kept across scene loads, or spawned into the running
        // scene) would otherwise meet every later input, and a finding would then depend on
        // the inputs before it. The loaded templates stay: they are the game's, not the input's.
        engine::Engine& e = *w.engine;
        std::vector<engine::Ref<engine::GameObject>> kept;
        for (const auto& go : e.objects())
            if (go && go->scene() != e.templateScene() && !go->transform()->parent()) kept.emplace_back(go.get());
        for (auto& r : kept)
            if (engine::GameObject* go = r.get()) e.DestroyImmediate(go);
    }
    engine::Prefs::OpenInMemory();
    engine::Random::InitState(kRandomSeed);
}

void Fail(std::string_view what) {
    std::fprintf(stderr, "fuzz finding: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace fuzz
