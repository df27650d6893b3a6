// Navigation costs on the sample level: building its mesh from the level's colliders, and
// stepping 200 agents through the engine against a raw crowd update of the same agents.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/SceneManager.h"
#include "engine/nav/NavImpl.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/scene/Engine.h"

using namespace engine;

namespace {

constexpr const char* kSampleLevel = "Level 0-1";
// A bit position, not a mask: LoadSampleLevel shifts it to 1 << 8 = 256.
constexpr int kLevelLayer = 8;       // the level's floors and walls
constexpr int kAgents = 200;
constexpr int kFramesPerRun = 240;   // four seconds of walking per timed run
constexpr float kFrame = 1.0f / 60.0f;

// Returns null if the level doesn't load. The surface comes back without a mesh, as building on
// start is turned off: the caller must call BuildNavMesh, which lets the first benchmark time that
// call alone.
NavMeshSurface* LoadSampleLevel() {
    Scene* s = SceneManager::Get().LoadSceneNow(kSampleLevel);
    if (!s) return nullptr;
    GameObject* go = GameObject::Create("Navigation");
    auto* surface = go->AddComponent<NavMeshSurface>();
    surface->layerMask = 1 << kLevelLayer;
    surface->buildOnStart = false;
    return surface;
}

// Points on the mesh drawn from the mesh's own extent, the same for every run.
std::vector<Vector3> MeshPoints(int count) {
    // The extent is read from the built mesh, so BuildNavMesh must have succeeded first.
    Navigation::Impl& nav = Navigation::Get().impl();
    std::vector<Vector3> out;
    Random::InitState(7);
    float w = nav.tilesX * nav.tileWorld, d = nav.tilesZ * nav.tileWorld;
    // Random points may miss the mesh, so the tries are capped at 100 per point wanted: 20,000 for
    // 200 points. The list can come back short, and the caller has to check its size.
    for (int guard = 0; static_cast<int>(out.size()) < count && guard < count * 100; ++guard) {
        Vector3 p = nav.origin + Vector3{Random::Range(0.0f, w), 2, Random::Range(0.0f, d)};
        NavMeshHit hit;
        // What is kept is the position found on the mesh within 6 units, not the random point
        // itself.
        if (NavMesh::SamplePosition(p, hit, 6, NavMesh::AllAreas)) out.push_back(hit.position);
    }
    return out;
}

}  // namespace

static void BM_BuildSampleLevelMesh(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine e;
    NavMeshSurface* surface = LoadSampleLevel();
    if (!surface) {
        state.SkipWithError("the sample level did not load");
        return;
    }
    // Each iteration builds the mesh again from the same loaded level; loading is outside the
    // timing.
    for (auto _ : state)
        if (!surface->BuildNavMesh()) {
            state.SkipWithError("no mesh came of the sample level");
            break;
        }
    state.counters["tiles"] = Navigation::Get().tileCount();
}
BENCHMARK(BM_BuildSampleLevelMesh)->Unit(benchmark::kMillisecond);

// Reported time is the engine's; "ratio" is engine time over the raw crowd's for the same
// agents walking the same paths (aim: at most 1.2).
static void BM_200AgentsEngineVsRawCrowd(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine e;
    NavMeshSurface* surface = LoadSampleLevel();
    if (!surface || !surface->BuildNavMesh()) {
        state.SkipWithError("no mesh came of the sample level");
        return;
    }
    Navigation& nav = Navigation::Get();
    std::vector<Vector3> starts = MeshPoints(kAgents), goals = MeshPoints(kAgents * 2);
    // The loops below index starts by agent without a check and take goals modulo its size, so
    // short or empty lists must stop here.
    if (static_cast<int>(starts.size()) < kAgents || static_cast<int>(goals.size()) < kAgents * 2) {
        state.SkipWithError("too few mesh points in the sample level");
        return;
    }
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < kAgents; ++i) {
        GameObject* go = GameObject::Create("Agent");
        // The object is placed on the mesh before it gets its agent component.
        go->transform()->SetPosition(starts[i]);
        agents.push_back(go->AddComponent<NavMeshAgent>());
    }

    dtCrowd* raw = dtAllocCrowd();
    // The raw crowd walks on the engine's own mesh, with the same limits, crowd settings and area
    // filter, so that the two sides differ only in the code around the crowd.
    raw->init(kCrowdMaxAgents, kCrowdMaxAgentRadius, nav.impl().mesh);
    ConfigureCrowd(*raw);
    *raw->getEditableFilter(0) = MakeFilter(NavMesh::AllAreas);
    // Borrowed from the navigation module, so it isn't freed here.
    dtNavMeshQuery* query = nav.impl().query;
    dtQueryFilter filter = MakeFilter(NavMesh::AllAreas);

    double engineSeconds = 0, rawSeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        // The same start and goal for every agent on both sides.
        for (int i = 0; i < kAgents; ++i) {
            // Agents end each run somewhere else, so they are put back before their goal is set.
            agents[i]->Warp(starts[i]);
            agents[i]->SetDestination(goals[(i + state.iterations()) % goals.size()]);
        }
        // getAgentCount is the crowd's capacity, not the number in use, so empty slots have to be
        // passed over.
        for (int i = 0; i < raw->getAgentCount(); ++i)
            if (raw->getAgent(i)->active) raw->removeAgent(i);
        for (int i = 0; i < kAgents; ++i) {
            float pos[3], target[3], nearest[3];
            ToDt(starts[i], pos);
            // The parameters are taken from the engine's agent, so both crowds move agents of the
            // same kind.
            dtCrowdAgentParams params = CrowdParamsFor(*agents[i], 0);
            int idx = raw->addAgent(pos, &params);
            ToDt(goals[(i + state.iterations()) % goals.size()], target);
            dtPolyRef ref = 0;
            // A move request needs a polygon and a point on it, so the goal is first snapped to
            // the nearest polygon.
            query->findNearestPoly(target, raw->getQueryHalfExtents(), &filter, &ref, nearest);
            raw->requestMoveTarget(idx, ref, nearest);
        }

        auto t0 = Clock::now();
        // Only navigation is stepped, not the whole engine frame, to compare like with like. Both
        // sides run the same 240 steps, and the set-up above falls outside both spans.
        for (int f = 0; f < kFramesPerRun; ++f) nav.Step(kFrame);
        auto t1 = Clock::now();
        for (int f = 0; f < kFramesPerRun; ++f) raw->update(kFrame, nullptr);
        auto t2 = Clock::now();
        double engine = std::chrono::duration<double>(t1 - t0).count();
        engineSeconds += engine;
        rawSeconds += std::chrono::duration<double>(t2 - t1).count();
        // The raw crowd's time would otherwise count as well; this works together with
        // UseManualTime below.
        state.SetIterationTime(engine);
    }
    state.counters["raw_ms_per_run"] = rawSeconds * 1000 / static_cast<double>(state.iterations());
    // Totals over all iterations are divided, not per-run ratios averaged: 0.6 s against 0.5 s
    // gives 1.2.
    state.counters["ratio"] = rawSeconds > 0 ? engineSeconds / rawSeconds : 0;
    // Freed while the engine is still alive, since the crowd points at the engine's mesh.
    dtFreeCrowd(raw);
}
BENCHMARK(BM_200AgentsEngineVsRawCrowd)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
