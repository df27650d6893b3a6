// What a frame costs to draw: the rendering sample, and the first level with 0, 20 and 100
// husks in view, at 1280×720 and at the low internal resolution the level's presenter
// scales up, each through desktop GL 3.3 and through OpenGL ES 3 (the phones' path). Reports ms per frame (the whole frame loop and showing the picture), ms per
// render phase and draw calls per frame. Under Xvfb this is Mesa's software renderer: our
// stand-in for a weak phone GPU, so the figures compare runs, not graphics cards.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>
#include "engine/data/DataLibrary.h"
#include "engine/data/SceneManager.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderSystem.h"
#include "render/SampleScene.h"
#include "support/TestWorld.h"
#include "world/Names.h"

using namespace engine;

namespace {

// Frames timed phase by phase after the main loop; phase timing waits for the GPU at each
// phase's end, so it runs apart from the frames that give ms per frame.
constexpr int kPhaseFrames = 30;
// Frames drawn before timing starts: the fountain fills, the husks settle onto the floor.
constexpr int kWarmFrames = 30;

void ReportPhases(benchmark::State& state, testing_support::TestWorld& world, testing_support::GlWindow& gl) {
    RenderSystem& rs = RenderSystem::Get();
    rs.timePhases = true;
    RenderStats sum;
    for (int i = 0; i < kPhaseFrames; ++i) {
        world.Step();
        gl.window.SwapBuffers();
        for (int p = 0; p < RenderStats::kPhases; ++p) sum.phaseMs[p] += rs.stats().phaseMs[p];
    }
    rs.timePhases = false;
    for (int p = 0; p < RenderStats::kPhases; ++p) {
        std::string name = std::string("ms ") + RenderPhaseName(static_cast<RenderPhase>(p));
        for (char& c : name)
            if (c == ' ') c = '_';
        state.counters[name] = sum.phaseMs[p] / kPhaseFrames;
    }
    state.counters["draws"] = rs.stats().drawCalls;
    state.counters["culled"] = rs.stats().renderersCulled;
}

double TimeFrames(testing_support::TestWorld& world, testing_support::GlWindow& gl, int frames) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        world.Step();
        gl.window.SwapBuffers();
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
}

const char* NoContext(bool gles) {
    return gles ? "no OpenGL ES 3.0 context can be made here" : "no OpenGL 3.3 context can be made here";
}

}  // namespace

// Argument: 1 to draw through OpenGL ES, 0 through desktop GL.
static void BM_SampleSceneFrame1280x720(benchmark::State& state) {
    const bool gles = state.range(0) != 0;
    testing_support::TestWorld world;
    testing_support::GlWindow gl;
    if (!gl.Open(1280, 720, gles)) {
        state.SkipWithError(NoContext(gles));
        return;
    }
    testing_support::SampleScene scene;
    scene.Build();
    world.Step(kWarmFrames);
    for (auto _ : state) {
        world.Step();
        // Showing the picture waits for it to be finished, as the game's loop does.
        gl.window.SwapBuffers();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    ReportPhases(state, world, gl);
}
BENCHMARK(BM_SampleSceneFrame1280x720)->ArgName("gles")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first level from its start, looking down the start floor. Arguments: husks in view,
// 1 to draw at the low internal resolution (the "Pix" setting), 0 at the window's, and 1
// to draw through OpenGL ES.
static void BM_SampleLevelFrame(benchmark::State& state) {
    const int husks = static_cast<int>(state.range(0));
    const bool low = state.range(1) != 0;
    const bool gles = state.range(2) != 0;
    testing_support::TestWorld world;
    Prefs::SetInt("Pix", low ? 1 : 0);
    testing_support::GlWindow gl;
    if (!gl.Open(1280, 720, gles)) {
        state.SkipWithError(NoContext(gles));
        return;
    }
    if (!SceneManager::Get().LoadSceneNow(game::scene::Level0_1)) {
        state.SkipWithError("the first level does not load");
        return;
    }
    world.Step(kWarmFrames);
    // The same level without the crowd, measured in the same run, is what the crowd is compared with.
    const double bareMs = TimeFrames(world, gl, kWarmFrames * 2);
    const int bareDraws = RenderSystem::Get().stats().drawCalls;

    std::vector<std::string> errors;
    GameObject* husk = DataLibrary::Get().GetTemplate("enemies/Zombie", errors);
    if (!husk) {
        state.SkipWithError("the husk template does not load");
        return;
    }
    // Rows across the start floor in front of the player, all inside the view.
    constexpr int kPerRow = 10;
    constexpr float kRowStart = 8, kRowStep = 3.5f, kColumnStep = 1.0f;
    for (int i = 0; i < husks; ++i) {
        float x = (i % kPerRow - (kPerRow - 1) * 0.5f) * kColumnStep - 1;
        float z = kRowStart + (i / kPerRow) * kRowStep;
        GameObject* h = Instantiate(husk, {x, 0, z}, Quaternion::Euler(0, 180, 0));
        // They stand: without their attack brain they never walk at the player.
        if (auto* brain = h->GetComponent("ZombieMelee")) static_cast<Behaviour*>(brain)->SetEnabled(false);
    }
    world.Step(kWarmFrames);

    for (auto _ : state) {
        world.Step();
        gl.window.SwapBuffers();
    }
    const int draws = RenderSystem::Get().stats().drawCalls;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bare_ms"] = bareMs;
    state.counters["bare_draws"] = bareDraws;
    if (husks > 0) {
        state.counters["draws_per_husk"] = static_cast<double>(draws - bareDraws) / husks;
        state.counters["x_bare"] = TimeFrames(world, gl, kWarmFrames * 2) / bareMs;
    }
    ReportPhases(state, world, gl);
}
BENCHMARK(BM_SampleLevelFrame)
    ->ArgNames({"husks", "low", "gles"})
    ->ArgsProduct({{0, 20, 100}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
