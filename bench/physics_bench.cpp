// Physics cost: 200 dynamic capsules dropped on a triangle-mesh floor with 1,000 downward
// rays per step, run through the engine and on raw Bullet for the same scene. The engine
// run reports its cost as a ratio to the raw one (aim: at most 1.2).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <vector>
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

constexpr int kCapsules = 200;
constexpr int kRaysPerStep = 1000;
constexpr int kStepsPerRun = 60;   // 1.2 s: the capsules fall, land and tumble
constexpr float kStep = 0.02f;
constexpr float kFloorSize = 100;  // metres
constexpr int kFloorCells = 40;    // per side, two triangles each
constexpr float kRadius = 0.4f, kHeight = 1.8f;

// Appends a square grid centred on the origin: 41 × 41 vertices 2.5 m apart, from -50 to 50, and
// 3,200 triangles. Heights run from 0 to 0.2 m in a fixed pattern, so the floor is uneven but the
// same in both benchmarks: x = 1, z = 0 gives 7 % 5 = 2, or 0.1 m.
void FloorMesh(std::vector<Vector3>& verts, std::vector<int>& tris) {
    float cell = kFloorSize / kFloorCells, half = kFloorSize * 0.5f;
    for (int z = 0; z <= kFloorCells; ++z)
        for (int x = 0; x <= kFloorCells; ++x)
            verts.push_back({x * cell - half, 0.05f * static_cast<float>((x * 7 + z * 3) % 5), z * cell - half});
    for (int z = 0; z < kFloorCells; ++z)
        for (int x = 0; x < kFloorCells; ++x) {
            // a and b are neighbours in one row, c and d the same columns in the next. The first
            // cell has 0, 1, 41 and 42, giving triangles 0, 41, 42 and 0, 42, 1, both wound the
            // same way.
            int a = z * (kFloorCells + 1) + x, b = a + 1, c = a + kFloorCells + 1, d = c + 1;
            tris.insert(tris.end(), {a, c, d, a, d, b});
        }
}

// Ten rows of 20, 2 m apart, at three heights. Capsule 45 starts at (-9, 1.5, -5). The lowest
// start leaves the capsule's foot at 1.5 - 0.9 = 0.6 m, clear of the highest floor vertex.
Vector3 CapsuleStart(int i) {
    return {static_cast<float>(i % 20) * 2.0f - 19.0f, 1.5f + 0.3f * static_cast<float>(i % 3),
            static_cast<float>(i / 20) * 2.0f - 9.0f};
}

// A 40 by 25 grid over the area where the capsules start, 10 m up. Rays are 20 m long, so they
// reach well below the floor.
Vector3 RayOrigin(int i) {
    return {static_cast<float>(i % 40) * 1.0f - 20.0f + 0.25f, 10, static_cast<float>(i / 40) * 0.8f - 10.0f};
}

// Written by BM_RawBullet and read by BM_Engine, so the raw benchmark has to be registered and run
// first. It stays 0 if that one is filtered out.
double rawSecondsPerRun = 0;

// Casts the same rays as the raw run, from the engine's fixed-step hook. The hits are counted so
// that the casts have a result the benchmark can read.
class RaycastBattery : public Behaviour {
public:
    int hits = 0;
    void FixedUpdate() override {
        RaycastHit hit;
        for (int i = 0; i < kRaysPerStep; ++i)
            if (Physics::Raycast(RayOrigin(i), Vector3::down(), hit, 20.0f)) ++hits;
    }
};
ENGINE_REGISTER(RaycastBattery);

}  // namespace

static void BM_RawBullet(benchmark::State& state) {
    std::vector<Vector3> verts;
    std::vector<int> tris;
    FloorMesh(verts, tris);
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        // A run leaves the capsules fallen, so each iteration builds a new world with the clock
        // stopped.
        state.PauseTiming();
        btDefaultCollisionConfiguration config;
        btCollisionDispatcher dispatcher(&config);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
        world.setGravity(btVector3(0, -9.81f, 0));
        btTriangleMesh mesh(true, false);
        for (size_t i = 0; i < tris.size(); i += 3) {
            auto v = [&](int k) { Vector3 p = verts[static_cast<size_t>(k)]; return btVector3(p.x, p.y, p.z); };
            mesh.addTriangle(v(tris[i]), v(tris[i + 1]), v(tris[i + 2]), false);
        }
        btBvhTriangleMeshShape floorShape(&mesh, true, true);
        // Zero mass makes the body static in Bullet.
        btRigidBody floor(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &floorShape));
        world.addRigidBody(&floor);
        // Bullet's capsule height leaves out the round ends: 1.8 - 2 × 0.4 = 1.0.
        btCapsuleShape capsule(kRadius, kHeight - 2 * kRadius);
        btVector3 inertia;
        capsule.calculateLocalInertia(1, inertia);
        // The world keeps plain pointers, so the bodies are held on the heap, where they stay put
        // as the vector grows.
        std::vector<std::unique_ptr<btRigidBody>> bodies;
        for (int i = 0; i < kCapsules; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &capsule, inertia);
            Vector3 p = CapsuleStart(i);
            // There is no motion state to give the body its place, so the start position goes in
            // here.
            info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            bodies.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(bodies.back().get());
        }
        int hits = 0;
        state.ResumeTiming();
        // A separate clock gives the seconds per run that BM_Engine needs for its ratio.
        auto start = std::chrono::steady_clock::now();
        for (int s = 0; s < kStepsPerRun; ++s) {
            for (int i = 0; i < kRaysPerStep; ++i) {
                Vector3 o = RayOrigin(i);
                btVector3 from(o.x, o.y, o.z), to(o.x, o.y - 20, o.z);
                // The callback keeps the closest hit so far, so each ray needs a new one.
                btCollisionWorld::ClosestRayResultCallback cb(from, to);
                world.rayTest(from, to, cb);
                if (cb.hasHit()) ++hits;
            }
            // With zero substeps Bullet advances once by exactly the time given, with no
            // fixed-step accumulator.
            world.stepSimulation(kStep, 0, kStep);
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
        benchmark::DoNotOptimize(hits);
        state.PauseTiming();
        // The bodies are declared after the world and so destroyed before it; they must be taken
        // out first or the world would be left with dangling pointers.
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeRigidBody(&floor);
        state.ResumeTiming();
    }
    rawSecondsPerRun = total / runs;
    // A run of 0.3 s over 60 steps comes to 5 ms per step.
    state.counters["ms_per_step"] = rawSecondsPerRun / kStepsPerRun * 1000;
}
BENCHMARK(BM_RawBullet)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_Engine(benchmark::State& state) {
    std::vector<Vector3> verts;
    std::vector<int> tris;
    FloorMesh(verts, tris);
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto e = std::make_unique<Engine>();
        // The fixed step equals the frame time passed to Frame below, to pair one physics step
        // with each frame.
        Time::fixedDeltaTime = kStep;
        GameObject* floor = GameObject::Create("Floor");
        floor->AddComponent<MeshCollider>()->SetMesh(verts, tris);
        for (int i = 0; i < kCapsules; ++i) {
            GameObject* go = GameObject::Create("Capsule");
            go->transform()->SetPosition(CapsuleStart(i));
            auto* c = go->AddComponent<CapsuleCollider>();
            c->SetRadius(kRadius);
            // The full height, round ends included, unlike the figure given to raw Bullet.
            c->SetHeight(kHeight);
            go->AddComponent<Rigidbody>();
        }
        auto* battery = GameObject::Create("Rays")->AddComponent<RaycastBattery>();
        Physics::SyncTransforms();  // builds the scene, as raw Bullet's set-up does
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        for (int s = 0; s < kStepsPerRun; ++s) e->Frame(kStep);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
        benchmark::DoNotOptimize(battery->hits);
        state.PauseTiming();
        // The engine is torn down off the clock, and only after the hits have been read from the
        // battery.
        e.reset();
        state.ResumeTiming();
    }
    double engineSeconds = total / runs;
    state.counters["ms_per_step"] = engineSeconds / kStepsPerRun * 1000;
    // Left out when the raw benchmark hasn't run, which also avoids dividing by zero.
    if (rawSecondsPerRun > 0) state.counters["ratio_to_raw"] = engineSeconds / rawSecondsPerRun;
}
BENCHMARK(BM_Engine)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
