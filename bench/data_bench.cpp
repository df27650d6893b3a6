// Level load time: a generated scene of 5,000 objects (rooms of props with a component
// whose fields and references the loader fills in), loaded and unloaded again.
#include <benchmark/benchmark.h>

#include <string>
#include "engine/core/Log.h"
#include "engine/data/SceneManager.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Schema.h"

using namespace engine;

namespace {
// The fields cover a whole number, a float, a string, a vector, a single reference and a list of
// references. The names given in Describe and the type name must match the keys that GenerateScene
// writes.
class BenchProp : public Behaviour {
public:
    int health = 1;
    float speed = 0;
    std::string label;
    Vector3 offset;
    Ref<GameObject> room;
    std::vector<Ref<GameObject>> neighbours;
    static void Describe(Schema<BenchProp>& s) {
        s.field("health", &BenchProp::health).field("speed", &BenchProp::speed).field("label", &BenchProp::label)
         .field("offset", &BenchProp::offset).field("room", &BenchProp::room).field("neighbours", &BenchProp::neighbours);
    }
};
ENGINE_REGISTER(BenchProp);

// 250 rooms of 19 props each plus the room itself: 5,000 objects.
std::string GenerateScene(int rooms, int propsPerRoom) {
    std::string s = R"({ "format": 1, "objects": [)";
    for (int r = 0; r < rooms; ++r) {
        // The comma goes before each room but the first, since JSON allows none after the last.
        if (r) s += ",";
        std::string room = "room" + std::to_string(r);
        s += R"({ "id": ")" + room + R"(", "name": "Room", "tag": "Floor", "layer": 8, "position": [)" +
             std::to_string(r * 20) + R"(, 0, 0], "children": [)";
        for (int p = 0; p < propsPerRoom; ++p) {
            if (p) s += ",";
            std::string id = room + "p" + std::to_string(p);
            // Each prop refers to the one before it, and the first wraps round to the last: with
            // 19 props, p0 names p18, which comes later in the text, and p5 names p4.
            std::string prev = room + "p" + std::to_string(p == 0 ? propsPerRoom - 1 : p - 1);
            s += R"({ "id": ")" + id + R"(", "name": "Prop", "position": [)" + std::to_string(p) +
                 R"(, 1, 2.5], "rotation": [0, 45, 0], "scale": [1, 2, 1], "components": [ { "type": "BenchProp",)"
                 R"( "health": 5, "speed": 1.5, "label": "crate", "offset": [0, 1, 0], "room": { "ref": ")" +
                 room + R"(" }, "neighbours": [ { "ref": ")" + prev + R"(" } ] } ] })";
        }
        s += "] }";
    }
    return s + "] }";
}
}  // namespace

static void BM_LoadScene5000Objects(benchmark::State& state) {
    // The text is made once, outside the loop, so building it isn't part of the load time.
    const std::string text = GenerateScene(250, 19);
    Log::SetQuiet(true);
    Engine e;
    SceneManager& sm = SceneManager::Get();
    for (auto _ : state) {
        Scene* s = sm.LoadSceneFromText("Generated", text, LoadSceneMode::Additive);
        if (!s) {
            state.SkipWithError("the generated scene did not load");
            // SkipWithError doesn't leave the loop by itself.
            break;
        }
        // Only the load is timed. The unload, and a frame for any work it puts off, run with the
        // clock stopped, so that scenes don't pile up between iterations.
        state.PauseTiming();
        e.UnloadScene(s);
        e.Frame(1.0f / 60.0f);
        state.ResumeTiming();
    }
    // 250 rooms × (19 props + 1 room object); change it together with the arguments to
    // GenerateScene.
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_LoadScene5000Objects)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
