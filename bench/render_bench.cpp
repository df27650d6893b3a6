// Frames per second of the rendering sample (lit geometry, a line, a particle fountain) at
// 1280×720: the whole frame loop plus drawing and showing the picture. Under Xvfb this is
// Mesa's software renderer, so the figure compares runs, not graphics cards.
#include <benchmark/benchmark.h>

#include "render/SampleScene.h"
#include "support/TestWorld.h"

using namespace engine;

static void BM_SampleSceneFrame1280x720(benchmark::State& state) {
    testing_support::TestWorld world;
    testing_support::GlWindow gl;
    if (!gl.Open(1280, 720)) {
        state.SkipWithError("no OpenGL 3.3 context can be made here");
        return;
    }
    testing_support::SampleScene scene;
    scene.Build();
    world.Step(30);  // let the fountain fill
    for (auto _ : state) {
        world.Step();
        // Showing the picture waits for it to be finished, as the game's loop does.
        gl.window.SwapBuffers();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SampleSceneFrame1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
