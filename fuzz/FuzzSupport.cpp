// The shared set-up of the fuzz harnesses; see FuzzSupport.h.
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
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

struct World {
    engine::Engine engine;
    std::string root;
};

World& world() {
    static World* w = [] {
        // Every refused input logs why; printing it would cost more than reading the input.
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        engine::Prefs::OpenInMemory();
        engine::Random::InitState(12345);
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
        engine::DataLibrary::Get().SetRoot(made->root);
        std::ofstream(root / "textures" / "seed.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(kSeedPicture), sizeof kSeedPicture);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(world().root, ec);  // the links, not what they point at
        });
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
    for (int i = 0; i < frames; ++i) world().engine.Frame(kFrame);
}

void Fail(std::string_view what) {
    std::fprintf(stderr, "fuzz finding: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace fuzz
