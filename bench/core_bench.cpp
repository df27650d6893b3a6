// Frame-loop costs: 10,000 behaviours with an Update hook, and copying then destroying a
// 50-object hierarchy.
#include <benchmark/benchmark.h>

#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {
// One multiply and one add per call, so a frame of these shows little beyond the engine's own cost
// of reaching each hook.
class Spinner : public Behaviour {
public:
    float angle = 0;
    void Update() override { angle += 90.0f * Time::deltaTime; }
    static void Describe(Schema<Spinner>& s) { s.field("angle", &Spinner::angle); }
};
ENGINE_REGISTER(Spinner);
}  // namespace

static void BM_FrameWith10000Updates(benchmark::State& state) {
    Engine e;
    for (int i = 0; i < 10000; ++i) GameObject::Create("spinner")->AddComponent<Spinner>();
    // One frame runs before timing, so that any first-frame work on the new behaviours stays out
    // of the loop.
    e.Frame(1.0f / 60.0f);
    for (auto _ : state) e.Frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameWith10000Updates)->Unit(benchmark::kMicrosecond);

static void BM_InstantiateAndDestroy50ObjectHierarchy(benchmark::State& state) {
    Engine e;
    GameObject* root = GameObject::Create("root", e.templateScene());
    root->AddComponent<Spinner>();
    Transform* parent = root->transform();
    for (int i = 1; i < 50; ++i) {
        GameObject* go = GameObject::Create("part", e.templateScene());
        go->AddComponent<Spinner>();
        // Each fifth part goes back under the root and the others hang from the part before: 1 to
        // 4 form one chain, then 5 to 9, up to 45 to 49.
        go->transform()->SetParent(i % 5 == 0 ? root->transform() : parent);
        parent = go->transform();
    }
    for (auto _ : state) {
        GameObject* copy = Instantiate(root);
        Destroy(copy);
        // The frame is timed too, so any work Destroy leaves for it is counted.
        e.Frame(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_InstantiateAndDestroy50ObjectHierarchy)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
