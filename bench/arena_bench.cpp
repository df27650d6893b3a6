// The crowded arena, headless: 20 and 200 template husks walk to a player holding the middle
// of a flat floor, then crowd it; ms per frame and per husk in each phase, and memory. The floor
// it is held to: as many Bullet kinematic capsules riding a Detour crowd to the same point.
// The combat case runs the same arena with husk shots flying at the player, blasts going off
// in the crowd and pooled blood bursting on husks every frame, and is held to the plain arena;
// the bodies case mixes machines and drones among the husks and is held to the combat case.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>
#include "combat/BloodsplatterManager.h"
#include "combat/Explosion.h"
#include "combat/Projectile.h"
#include "enemies/Gore.h"
#include "enemies/Zombie.h"
#include "engine/core/Time.h"
#include "engine/data/DataLibrary.h"
#include "engine/nav/NavImpl.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "player/NewMovement.h"
#include "support/TestWorld.h"

using engine::Vector3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;  // the game's fixed frame headless
constexpr uint64_t kSeed = 20240611;    // the game's random source and the husks' scatter

// The arena: a square floor wide enough that the outer ring walks on mesh all the way.
constexpr float kFloorSide = 120;      // metres
constexpr int kEnvironmentLayer = 8;   // what the navigation surface and the husks' rays see
constexpr float kPlayerFeetHeight = 0;
constexpr float kPlayerCentreHeight = 1.75f;  // the player template's capsule is 3.5 m tall

// Husks start on rings round the player: far enough for a second and a half of walking at
// the template's 10 m/s before the first ring arrives, near enough that the outer ring is
// in the crowd within four seconds.
constexpr float kFirstRing = 24;      // metres from the player
constexpr float kRingSpacing = 3;     // metres between rings
constexpr float kHuskSpacing = 2.5f;  // metres of ring per husk, a little over two bodies
constexpr float kScatter = 0.5f;      // metres of seeded jitter, so no two rings line up
// They arrive as a spawner sends them, a wave a frame: all 200 starting in one frame would
// make the run a measure of the husks' start-up, which spawn_s reports on its own.
constexpr int kSpawnWave = 20;

// The timeline, in frames of kFrame from the first wave: the walk is timed once every husk
// is moving and before the first ring arrives; the crowd once the last ring has been in it
// for two seconds. A later start would settle it further, but while a crowd of 200 costs
// hundreds of ms a frame each extra second of it is a minute of the run.
constexpr int kWalkFrom = 30;
constexpr int kWalkFrames = 60;
constexpr int kCrowdFrom = 360;
constexpr int kCrowdFrames = 60;
constexpr float kNearPlayer = 6;  // metres: a husk this close counts as in the crowd

constexpr int kCounts[] = {20, 200};

// The mixed arena's roster: of every five enemies, slot 1 is a machine and slot 3 a drone.
constexpr int kMixEvery = 5, kMachineSlot = 1, kDroneSlot = 3;
constexpr float kDroneHeight = 4;  // metres above its ring, where a drone holds

// The combat case's load, a heavy fight's: shots thrown from the rings at the player's head,
// harmless blasts in the crowd (they still meet and push every body they grow over), and
// blood bursts placed on husks from the pools.
constexpr int kShotEvery = 3;    // frames: twenty shots a second
constexpr int kBlastEvery = 30;  // frames: two blasts a second
constexpr int kBurstEvery = 2;   // frames: thirty bursts a second, as many as the pools hand out

// ----- what a child process hands back -----

struct Phase {
    std::array<double, std::max(kWalkFrames, kCrowdFrames)> seconds{};
    int frames = 0;
    int near = 0;  // husks within kNearPlayer of the player when the phase starts
    double rssStartMB = 0, rssEndMB = 0;
    double navSeconds = 0, physicsSeconds = 0;  // the floor's split
};

struct Figures {
    char error[200] = {};
    Phase walk, crowd;
    double spawnSeconds = 0;  // the husks' instantiation and their first frames, wave by wave
    double peakMB = 0;        // ru_maxrss at the end of the run
};

double CurrentRssMB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double PeakRssMB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Kilobytes on Linux. The kernel folds its per-thread counts into this in batches, so it
    // can read a little under a statm figure taken a moment before.
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

double SecondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Runs one case in a child process and reads its figures back. A child's peak RSS is its
// own (plus the little this benchmark process holds when it forks, which never builds an
// engine), so the 20 and 200 cases, and the floor, never share a high-water mark, an
// engine or a cached template.
Figures RunInChild(const std::function<void(Figures&)>& body) {
    Figures f;
    int fds[2];
    if (pipe(fds) != 0) {
        std::snprintf(f.error, sizeof f.error, "no pipe");
        return f;
    }
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        std::snprintf(f.error, sizeof f.error, "no fork");
        return f;
    }
    if (pid == 0) {
        close(fds[0]);
        Figures out;
        try {
            body(out);
        } catch (const std::exception& e) {
            std::snprintf(out.error, sizeof out.error, "%s", e.what());
        }
        const char* p = reinterpret_cast<const char*>(&out);
        for (size_t left = sizeof out; left > 0;) {
            ssize_t n = write(fds[1], p, left);
            if (n <= 0) break;
            p += n;
            left -= static_cast<size_t>(n);
        }
        _exit(0);  // the engine's teardown is not part of any case
    }
    close(fds[1]);
    char* p = reinterpret_cast<char*>(&f);
    size_t got = 0;
    while (got < sizeof f) {
        ssize_t n = read(fds[0], p + got, sizeof f - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got != sizeof f) {
        f = Figures{};
        std::snprintf(f.error, sizeof f.error, "the case's process died (status %d)", status);
    }
    return f;
}

// ----- the scene, shared by the game and the floor -----

// Ring positions round the origin, inner ring first, the same for the game and the floor.
std::vector<Vector3> RingPositions(int count) {
    constexpr float kTau = 6.2831853f;
    std::mt19937 rng(kSeed);
    std::uniform_real_distribution<float> jitter(-kScatter, kScatter);
    std::vector<Vector3> out;
    for (int ring = 0; static_cast<int>(out.size()) < count; ++ring) {
        float radius = kFirstRing + kRingSpacing * static_cast<float>(ring);
        int slots = static_cast<int>(kTau * radius / kHuskSpacing);
        float stagger = static_cast<float>(ring) * 0.5f;  // half a slot, so rings do not walk in file
        for (int i = 0; i < slots && static_cast<int>(out.size()) < count; ++i) {
            float a = (static_cast<float>(i) + stagger) * kTau / static_cast<float>(slots);
            out.push_back({std::cos(a) * radius + jitter(rng), kPlayerFeetHeight, std::sin(a) * radius + jitter(rng)});
        }
    }
    return out;
}

// The floor as a level lays it out (a static box on the environment layer, tagged "Floor")
// and the navigation mesh built over it.
bool BuildFloor(testing_support::TestWorld& w) {
    engine::GameObject* floor = w.Make("Floor", Vector3(0, kPlayerFeetHeight - 0.5f, 0));
    floor->SetTag("Floor");
    floor->SetLayer(kEnvironmentLayer);
    floor->AddComponent<engine::BoxCollider>()->SetSize(Vector3(kFloorSide, 1, kFloorSide));
    auto* surface = w.MakeWith<engine::NavMeshSurface>("Navigation");
    surface->layerMask = 1 << kEnvironmentLayer;
    surface->buildOnStart = false;
    return surface->BuildNavMesh();
}

engine::GameObject* Template(const char* name) {
    std::vector<std::string> errors;
    engine::GameObject* tmpl = engine::DataLibrary::Get().GetTemplate(name, errors);
    if (!tmpl) throw std::runtime_error(std::string(name) + ": " + (errors.empty() ? "no such template" : errors.front()));
    return tmpl;
}

engine::GameObject* Spawn(const char* templateName, Vector3 at) {
    return engine::Instantiate(Template(templateName), at, engine::Quaternion::identity());
}

// Runs a case's timeline: spawn(from, to) brings in husks [from, to) before a frame,
// frame(phase) steps one frame and returns its seconds (phase is null between the timed
// ones), and begin(phase) sees each timed phase start. Spawning frames count toward the
// timeline and into spawnSeconds.
template <class SpawnFn, class FrameFn, class BeginFn>
void RunTimeline(int husks, Figures& out, SpawnFn&& spawn, FrameFn&& frame, BeginFn&& begin) {
    int f = 0;
    for (int spawned = 0; spawned < husks; spawned += kSpawnWave, ++f) {
        auto t0 = std::chrono::steady_clock::now();
        spawn(spawned, std::min(husks, spawned + kSpawnWave));
        frame(nullptr);
        out.spawnSeconds += SecondsSince(t0);
    }
    auto timed = [&](Phase& phase, int from, int frames) {
        for (; f < from; ++f) frame(nullptr);
        begin(phase);
        phase.rssStartMB = CurrentRssMB();
        for (int i = 0; i < frames; ++i, ++f) phase.seconds[static_cast<size_t>(i)] = frame(&phase);
        phase.frames = frames;
        phase.rssEndMB = CurrentRssMB();
    };
    timed(out.walk, kWalkFrom, kWalkFrames);
    timed(out.crowd, kCrowdFrom, kCrowdFrames);
    out.peakMB = PeakRssMB();
}

// ----- the game's run -----

// Bites knock the player back, and a crowd shoves it across the arena or lifts it onto
// their heads; put it back on the floor at the middle, at rest, before every frame.
void HoldTheMiddle(game::NewMovement& body) {
    const Vector3 home(0, kPlayerFeetHeight + kPlayerCentreHeight, 0);
    if (body.transform()->position() != home) body.transform()->SetPosition(home);
    if (auto* rb = body.GetComponent<engine::Rigidbody>()) rb->SetVelocity(Vector3::zero());
}

// The engine's frames, each timed whole. Before each the player is topped up and put back,
// so that two hundred bites never end the run or move the crowd; that is timed with the
// frame, since the body's pending physics changes it flushes are the frame's own work.
// With mixed, one in five of the husks is a machine and one in five a drone hovering above
// its ring, so the other bodies are held to the same budget as the husks.
void RunArena(int husks, Figures& out, bool combat, bool mixed = false) {
    testing_support::TestWorld w(kSeed);
    if (!BuildFloor(w)) throw std::runtime_error("no navigation mesh came of the floor");
    engine::GameObject* player = Spawn("Player", Vector3(0, kPlayerFeetHeight + kPlayerCentreHeight, 0));
    const engine::Ref<game::NewMovement> body(player->GetComponent<game::NewMovement>());
    if (!body) throw std::runtime_error("the player template has no NewMovement");
    body->canDie = false;

    const std::vector<Vector3> rings = RingPositions(husks);
    std::vector<engine::Ref<game::Zombie>> zombies;
    auto spawn = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            const Vector3 at = rings[static_cast<size_t>(i)];
            const int kind = mixed ? i % kMixEvery : 0;
            if (kind == kMachineSlot) Spawn("enemies/Machine", at);
            else if (kind == kDroneSlot) Spawn("enemies/Drone", at + Vector3(0, kDroneHeight, 0));
            else zombies.emplace_back(Spawn("enemies/Zombie", at)->GetComponent<game::Zombie>());
        }
    };
    engine::GameObject* shot = combat ? Template("combat/HuskProjectile") : nullptr;
    engine::GameObject* blast = combat ? Template("combat/Explosion") : nullptr;
    if (combat) {
        engine::GameObject* pools = engine::GameObject::Create("Gore Pools");
        engine::GameObject::Create("Gore Store")->transform()->SetParent(pools->transform(), false);
        pools->transform()->GetChild(0)->gameObject()->SetActive(false);
        auto* m = pools->AddComponent<game::BloodsplatterManager>();
        m->head = Template("combat/BloodHead");
        m->limb = Template("combat/BloodLimb");
        m->body = Template("combat/BloodBody");
        m->small = Template("combat/BloodSmall");
    }
    std::mt19937 pick(kSeed);
    int frames = 0;
    // Shots, blasts and blood of one frame, made before it as the enemies' hits would.
    auto fight = [&]() {
        const Vector3 head(0, kPlayerFeetHeight + kPlayerCentreHeight + 1.25f, 0);
        ++frames;
        if (frames % kShotEvery == 0) {
            const Vector3 from = rings[pick() % rings.size()] + Vector3(0, 1.5f, 0);
            if (engine::GameObject* s = engine::Instantiate(shot, from, engine::Quaternion::identity())) {
                s->transform()->LookAt(head);
                if (auto* p = s->GetComponent<game::Projectile>()) p->damage = 0;
            }
        }
        if (frames % kBlastEvery == 0 && !zombies.empty())
            if (const auto& z = zombies[pick() % zombies.size()])
                if (engine::GameObject* b = engine::Instantiate(blast, z->transform()->position(), engine::Quaternion::identity()))
                    b->GetComponent<game::Explosion>()->damage = 0;
        if (frames % kBurstEvery == 0 && !zombies.empty())
            if (const auto& z = zombies[pick() % zombies.size()])
                game::gore::Place(game::gore::Body, z->transform()->position() + Vector3(0, 1.3f, 0), z->gameObject(), true);
    };
    auto frame = [&](Phase*) {
        if (!body || body->dead) throw std::runtime_error("the player died");
        auto t0 = std::chrono::steady_clock::now();
        if (combat) fight();
        body->activated = true;  // as the level's start trigger leaves it
        body->ResetHardDamage();
        body->GetHealth(100, true);
        HoldTheMiddle(*body);
        w.engine().Frame(kFrame);
        return SecondsSince(t0);
    };
    auto begin = [&](Phase& phase) {
        for (const auto& z : zombies)
            if (z && Vector3::Distance(z->transform()->position(), player->transform()->position()) < kNearPlayer)
                ++phase.near;
    };
    RunTimeline(husks, out, spawn, frame, begin);
}

// ----- the raw libraries' floor -----

// Bullet and Detour alone: the same rings of agents on the same mesh steering to the
// player's spot with the husk template's own agent settings, each carrying a kinematic
// capsule of the husk's size in a world stepped at the engine's fixed step.
void RunFloor(int husks, Figures& out) {
    testing_support::TestWorld w(kSeed);  // only for the mesh: the engine never steps
    if (!BuildFloor(w)) throw std::runtime_error("no navigation mesh came of the floor");
    engine::GameObject* tmpl = Template("enemies/Zombie");
    auto* agentSettings = tmpl->GetComponent<engine::NavMeshAgent>();
    auto* capsuleSettings = tmpl->GetComponent<engine::CapsuleCollider>();
    if (!agentSettings || !capsuleSettings) throw std::runtime_error("enemies/Zombie has no agent or capsule");

    engine::Navigation::Impl& nav = engine::Navigation::Get().impl();
    std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> crowd(dtAllocCrowd(), dtFreeCrowd);
    crowd->init(engine::kCrowdMaxAgents, engine::kCrowdMaxAgentRadius, nav.mesh);
    engine::ConfigureCrowd(*crowd);
    *crowd->getEditableFilter(0) = engine::MakeFilter(engine::NavMesh::AllAreas);
    const dtCrowdAgentParams params = engine::CrowdParamsFor(*agentSettings, 0);
    const dtQueryFilter filter = engine::MakeFilter(engine::NavMesh::AllAreas);
    float goal[3], goalOnMesh[3];
    engine::ToDt(Vector3(0, kPlayerFeetHeight, 0), goal);
    dtPolyRef goalRef = 0;
    nav.query->findNearestPoly(goal, crowd->getQueryHalfExtents(), &filter, &goalRef, goalOnMesh);

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);  // nothing in it falls
    btStaticPlaneShape plane(btVector3(0, 1, 0), kPlayerFeetHeight);
    btRigidBody ground(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &plane));
    world.addRigidBody(&ground);
    const float radius = capsuleSettings->radius(), lift = capsuleSettings->center().y;
    btCapsuleShape capsule(radius, capsuleSettings->height() - 2 * radius);

    const std::vector<Vector3> rings = RingPositions(husks);
    std::vector<int> agents;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    auto spawn = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            Vector3 at = rings[static_cast<size_t>(i)];
            float p[3];
            engine::ToDt(at, p);
            int idx = crowd->addAgent(p, &params);
            crowd->requestMoveTarget(idx, goalRef, goalOnMesh);
            agents.push_back(idx);
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &capsule);
            info.m_startWorldTransform.setOrigin(btVector3(at.x, at.y + lift, at.z));
            bodies.push_back(std::make_unique<btRigidBody>(info));
            btRigidBody& b = *bodies.back();
            b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            b.setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(&b);
        }
    };

    const float fixedStep = engine::Time::fixedDeltaTime;  // the engine's physics step
    const int maxSubSteps = static_cast<int>(kFrame / fixedStep) + 2;
    auto frame = [&](Phase* timing) {
        auto t0 = std::chrono::steady_clock::now();
        crowd->update(kFrame, nullptr);
        const double navSeconds = SecondsSince(t0);
        auto t1 = std::chrono::steady_clock::now();
        for (size_t i = 0; i < agents.size(); ++i) {
            const float* p = crowd->getAgent(agents[i])->npos;
            bodies[i]->getWorldTransform().setOrigin(btVector3(p[0], p[1] + lift, p[2]));
        }
        world.stepSimulation(kFrame, maxSubSteps, fixedStep);
        const double physicsSeconds = SecondsSince(t1);
        if (timing) {
            timing->navSeconds += navSeconds;
            timing->physicsSeconds += physicsSeconds;
        }
        return navSeconds + physicsSeconds;
    };
    auto begin = [&](Phase& phase) {
        for (int idx : agents) {
            const float* p = crowd->getAgent(idx)->npos;
            if (std::hypot(p[0], p[2]) < kNearPlayer) ++phase.near;
        }
    };
    RunTimeline(husks, out, spawn, frame, begin);
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeRigidBody(&ground);
}

// ----- the benchmark rows -----

// One run per case and count, made the first time a row asks for it.
std::map<int, Figures> arenaRuns, floorRuns, combatRuns, mixedRuns;

const Figures& Arena(int husks) {
    auto it = arenaRuns.find(husks);
    if (it == arenaRuns.end())
        it = arenaRuns.emplace(husks, RunInChild([&](Figures& f) { RunArena(husks, f, false); })).first;
    return it->second;
}
const Figures& Combat(int husks) {
    auto it = combatRuns.find(husks);
    if (it == combatRuns.end())
        it = combatRuns.emplace(husks, RunInChild([&](Figures& f) { RunArena(husks, f, true); })).first;
    return it->second;
}
const Figures& Mixed(int enemies) {
    auto it = mixedRuns.find(enemies);
    if (it == mixedRuns.end())
        it = mixedRuns.emplace(enemies, RunInChild([&](Figures& f) { RunArena(enemies, f, true, true); })).first;
    return it->second;
}
const Figures& Floor(int husks) {
    auto it = floorRuns.find(husks);
    if (it == floorRuns.end()) it = floorRuns.emplace(husks, RunInChild([&](Figures& f) { RunFloor(husks, f); })).first;
    return it->second;
}

double MeanSeconds(const Phase& p) {
    double sum = 0;
    for (int i = 0; i < p.frames; ++i) sum += p.seconds[static_cast<size_t>(i)];
    return p.frames ? sum / p.frames : 0;
}

const Phase& PhaseOf(const Figures& f, bool crowding) { return crowding ? f.crowd : f.walk; }

// Replays a child's frame times as the row's iterations, so the row's time is ms per frame.
bool Replay(benchmark::State& state, const Figures& f, const Phase& p) {
    if (f.error[0]) {
        state.SkipWithError(f.error);
        return false;
    }
    size_t i = 0;
    for (auto _ : state) state.SetIterationTime(p.seconds[i++ % static_cast<size_t>(p.frames)]);
    return true;
}

// Per-husk cost of the larger count over the smaller one's, in one phase.
double PerHuskRatio(bool crowding) {
    const int few = kCounts[0], many = kCounts[1];
    const double small = MeanSeconds(PhaseOf(Arena(few), crowding)) / few;
    return small > 0 ? MeanSeconds(PhaseOf(Arena(many), crowding)) / many / small : 0;
}

void FloorRow(benchmark::State& state, int husks, bool crowding) {
    const Figures& f = Floor(husks);
    const Phase& p = PhaseOf(f, crowding);
    if (!Replay(state, f, p)) return;
    state.counters["ms_per_husk"] = MeanSeconds(p) * 1000 / husks;
    state.counters["nav_ms"] = p.navSeconds * 1000 / p.frames;
    state.counters["physics_ms"] = p.physicsSeconds * 1000 / p.frames;
    state.counters["near_player"] = p.near;
}

void ArenaRow(benchmark::State& state, int husks, bool crowding) {
    const Figures& f = Arena(husks);
    const Phase& p = PhaseOf(f, crowding);
    if (!Replay(state, f, p)) return;
    const double perFrame = MeanSeconds(p), perHusk = perFrame / husks;
    state.counters["ms_per_husk"] = perHusk * 1000;
    state.counters["near_player"] = p.near;
    state.counters["rss_start_MB"] = p.rssStartMB;
    state.counters["rss_end_MB"] = p.rssEndMB;
    if (crowding) state.counters["rss_peak_MB"] = f.peakMB;  // the whole run's
    else state.counters["spawn_s"] = f.spawnSeconds;
    if (const Figures& floor = Floor(husks); !floor.error[0] && MeanSeconds(PhaseOf(floor, crowding)) > 0)
        state.counters["ratio_to_floor"] = perFrame / MeanSeconds(PhaseOf(floor, crowding));
    if (husks != kCounts[0]) state.counters["per_husk_vs_20"] = PerHuskRatio(crowding);
}

// The arena with shots, blasts and blood in flight, held to the plain arena of the same count.
void CombatRow(benchmark::State& state, int husks, bool crowding) {
    const Figures& f = Combat(husks);
    const Phase& p = PhaseOf(f, crowding);
    if (!Replay(state, f, p)) return;
    const double perFrame = MeanSeconds(p);
    state.counters["ms_per_husk"] = perFrame * 1000 / husks;
    state.counters["rss_end_MB"] = p.rssEndMB;
    if (const Figures& plain = Arena(husks); !plain.error[0] && MeanSeconds(PhaseOf(plain, crowding)) > 0)
        state.counters["ratio_to_arena"] = perFrame / MeanSeconds(PhaseOf(plain, crowding));
    if (const Figures& floor = Floor(husks); !floor.error[0] && MeanSeconds(PhaseOf(floor, crowding)) > 0)
        state.counters["ratio_to_floor"] = perFrame / MeanSeconds(PhaseOf(floor, crowding));
}

// Husks, machines and drones with combat in flight, held to the husk-only combat arena.
void MixedRow(benchmark::State& state, int enemies, bool crowding) {
    const Figures& f = Mixed(enemies);
    const Phase& p = PhaseOf(f, crowding);
    if (!Replay(state, f, p)) return;
    const double perFrame = MeanSeconds(p);
    state.counters["ms_per_enemy"] = perFrame * 1000 / enemies;
    state.counters["rss_end_MB"] = p.rssEndMB;
    if (crowding) state.counters["rss_peak_MB"] = f.peakMB;  // the whole run's
    if (const Figures& husks = Combat(enemies); !husks.error[0] && MeanSeconds(PhaseOf(husks, crowding)) > 0) {
        state.counters["ratio_to_husks"] = perFrame / MeanSeconds(PhaseOf(husks, crowding));
        // Memory held against the husk-only fight's: what the other bodies keep beyond a husk's.
        if (PhaseOf(husks, crowding).rssEndMB > 0) state.counters["rss_vs_husks"] = p.rssEndMB / PhaseOf(husks, crowding).rssEndMB;
    }
    if (const Figures& floor = Floor(enemies); !floor.error[0] && MeanSeconds(PhaseOf(floor, crowding)) > 0)
        state.counters["ratio_to_floor"] = perFrame / MeanSeconds(PhaseOf(floor, crowding));
}

// The aim: 200 crowding husks cost at most 1.5 times per husk what 20 cost, under 4.2 ms a frame.
void PrintSummary() {
    const int few = kCounts[0], many = kCounts[1];
    auto known = [](const std::map<int, Figures>& runs, int n) {
        auto it = runs.find(n);
        return it != runs.end() && !it->second.error[0];
    };
    if (!known(arenaRuns, few) || !known(arenaRuns, many)) return;
    std::printf("arena: per husk, %d vs %d: walking %.2fx, crowding %.2fx (aim: at most 1.5x); "
                "%d crowding: %.1f ms a frame (aim: under 4.2)\n",
                many, few, PerHuskRatio(false), PerHuskRatio(true), many, MeanSeconds(arenaRuns[many].crowd) * 1000);
    if (known(combatRuns, many))
        std::printf("arena: %d husks with shots, blasts and blood over the plain arena: walking %.2fx, "
                    "crowding %.2fx; %.1f ms a frame crowding (aim: under 4.2)\n",
                    many, MeanSeconds(combatRuns[many].walk) / MeanSeconds(arenaRuns[many].walk),
                    MeanSeconds(combatRuns[many].crowd) / MeanSeconds(arenaRuns[many].crowd),
                    MeanSeconds(combatRuns[many].crowd) * 1000);
    if (known(mixedRuns, many) && known(combatRuns, many)) {
        std::printf("arena: %d husks, machines and drones with combat over husks alone: walking %.2fx, "
                    "crowding %.2fx; %.1f ms a frame crowding (aim: under 4.2)\n",
                    many, MeanSeconds(mixedRuns[many].walk) / MeanSeconds(combatRuns[many].walk),
                    MeanSeconds(mixedRuns[many].crowd) / MeanSeconds(combatRuns[many].crowd),
                    MeanSeconds(mixedRuns[many].crowd) * 1000);
        std::printf("arena: %d husks, machines and drones: peak memory %.0f MB against %.0f MB for husks alone\n", many,
                    mixedRuns[many].peakMB, combatRuns[many].peakMB);
    }
    if (known(floorRuns, many))
        std::printf("arena: %d husks over the raw floor: walking %.1fx, crowding %.1fx\n", many,
                    MeanSeconds(arenaRuns[many].walk) / MeanSeconds(floorRuns[many].walk),
                    MeanSeconds(arenaRuns[many].crowd) / MeanSeconds(floorRuns[many].crowd));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    for (bool crowding : {false, true})
        for (int n : kCounts) {
            const std::string name = std::to_string(n) + " husks/" + (crowding ? "crowding" : "walking");
            benchmark::RegisterBenchmark(("floor/" + name).c_str(), FloorRow, n, crowding)
                ->UseManualTime()->Iterations(crowding ? kCrowdFrames : kWalkFrames)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("arena/" + name).c_str(), ArenaRow, n, crowding)
                ->UseManualTime()->Iterations(crowding ? kCrowdFrames : kWalkFrames)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("arena+combat/" + name).c_str(), CombatRow, n, crowding)
                ->UseManualTime()->Iterations(crowding ? kCrowdFrames : kWalkFrames)->Unit(benchmark::kMillisecond);
            const std::string mixedName = std::to_string(n) + " enemies/" + (crowding ? "crowding" : "walking");
            benchmark::RegisterBenchmark(("arena+bodies/" + mixedName).c_str(), MixedRow, n, crowding)
                ->UseManualTime()->Iterations(crowding ? kCrowdFrames : kWalkFrames)->Unit(benchmark::kMillisecond);
        }
    benchmark::RunSpecifiedBenchmarks();
    PrintSummary();
    benchmark::Shutdown();
    return 0;
}
