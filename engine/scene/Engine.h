// The engine: owns every scene object, runs the one frame loop, and hosts the modules
// (physics, navigation, animation, audio, rendering, input, scene loading) that hook into
// fixed points of the frame. One engine is current at a time.
//
// A frame: input latch; fixed steps (FixedUpdate, physics, contacts); Start, Update,
// routines and delayed calls, animators, LateUpdate; audio, rendering, UI; then deferred
// destroys and completed scene loads.
//
// The class is written in three files: the lifecycle and the frame in Engine.cpp, copying
// in Instantiate.cpp, delayed calls and routines in Scheduler.cpp.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>
#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Scene.h"

namespace engine {

// Where each module runs within every phase of the frame (lower first) and the order in
// which the engine lets them go. The whole order is here, one slot per module, so that no two
// depend on which of them happened to be created first.
enum class ModuleOrder : int {
    Input = -1000,       // devices latch this frame's state before anything reads them
    DeviceFeeds = -999,  // modules that read the latched devices to drive others (keys and mouse as a pad)
    Navigation = -10,    // agents move before animators read them
    Physics = 0,         // fixed steps only
    Animation = 10,      // after the agents, so clips see where the agents went
    Audio = 200,
    Ui = 300,            // after audio, before anything drawn later
    SceneLoading = 900,  // completed loads swap scenes at the end of the frame
    Rendering = 1000,    // draws last of the late phase, after the UI has handled its events
    // After the scene loads of the end of frame, so that what a load writes goes out with the
    // frame's other changes. It shared 1000 with rendering before; the two use different
    // phases, so nothing the game saw changes by giving them slots of their own.
    Settings = 1100,
    // The loaded documents and assets: in no phase of the frame, and last so that it goes
    // after every module that may still hold what it loaded.
    Data = 1200,
};

// A part of the engine that runs at fixed points of the frame, in ModuleOrder.
class Module {
public:
    virtual ~Module() = default;
    virtual ModuleOrder order() const = 0;
    virtual void BeginFrame() {}            // input devices latch
    virtual void FixedStep(float dt) {}     // after FixedUpdate: physics step and contacts
    virtual void AfterUpdate() {}           // after routines and delayed calls: animators, agents
    virtual void LateFrame() {}             // after LateUpdate: audio, rendering, UI events
    virtual void EndFrame() {}              // after deferred destroys: scene loads
    virtual void OnObjectDestroyed(GameObject& go) {}
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static Engine* instance() { return current_; }

    // One frame of dt real seconds.
    void Frame(float dt);
    // Calls OnApplicationQuit everywhere and raises quitRequested.
    void Quit();
    bool quitRequested = false;

    template <class M>
    M& GetModule() {
        if (M* m = FindModule<M>()) return *m;
        auto owned = std::make_unique<M>();
        M& ref = *owned;
        AddModule(typeid(M), std::move(owned));
        return ref;
    }
    template <class M>
    M* FindModule() const {
        auto it = moduleIndex_.find(typeid(M));
        return it == moduleIndex_.end() ? nullptr : static_cast<M*>(it->second);
    }

    // Scenes.
    Scene* CreateScene(const std::string& name);
    Scene* activeScene() const { return activeScene_; }
    bool SetActiveScene(Scene* s);
    Scene* dontDestroyOnLoadScene() const { return ddolScene_; }
    Scene* templateScene() const { return templateScene_; }
    std::vector<Scene*> scenes() const;
    // Destroys every object of the scene now and forgets the scene.
    void UnloadScene(Scene* s);
    void MoveGameObjectToScene(GameObject* go, Scene* s);
    Scene* FindScene(const std::string& name) const;
    // A level starts: its time restarts, and its first frame runs a physics step.
    void ResetLevelTime();

    // Objects.
    GameObject* CreateObject(const std::string& name, Scene* scene = nullptr);
    GameObject* Instantiate(const GameObject& original, Transform* parent, const Vector3* position,
                            const Quaternion* rotation, bool worldPositionStays);
    void Destroy(Object* o, float delay = 0);
    void DestroyImmediate(Object* o);
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    void ForEachObject(bool includeInactive, const std::function<void(GameObject&)>& fn) const;

    // Delayed calls and routines (Behaviour forwards here).
    void Invoke(Behaviour& b, const std::string& op, float delay, float rate);
    void CancelInvoke(Behaviour& b, const std::string* op);
    bool IsInvoking(const Behaviour& b, const std::string* op) const;
    RoutineId StartRoutine(Behaviour& b, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutines(const Behaviour& b);
    bool RoutineRunning(RoutineId id) const;
    Behaviour* routineOwner() const { return routineOwner_; }  // while a routine step runs

    // Lifecycle, called by GameObject and Behaviour.
    void OnActivated(GameObject& go);    // go just became active in the hierarchy
    void OnDeactivated(GameObject& go);  // go just stopped being active in the hierarchy
    void OnBehaviourEnabled(Behaviour& b, bool enabled);
    void RegisterComponent(Component& c);

    int fixedStepCount() const { return fixedStepCount_; }

    // Set by wait awaitables while a routine runs.
    void SetWait(Routine::Handle h, RoutineWait wait);
    void StartChildRoutine(Routine::Handle parent, Routine child);

    // While a batch is open, new and re-activated objects wait; closing the outermost
    // batch wakes them in creation order. Instantiate and scene loading build in batches
    // so that Awake sees every field and reference already in place.
    void BeginBatch() { ++batchDepth_; }
    void EndBatch();

private:
    struct Invocation {
        Ref<Behaviour> target;
        std::string op;
        float due = 0;
        float rate = -1;
        int frame = 0;
        bool cancelled = false;
        uint64_t seq = 0;  // scheduling order, rising: invocations_ stays sorted by it
        int owner = 0;     // the target's instance id, which is never handed out again
    };
    struct RoutineEntry {
        RoutineId id = 0;
        Ref<Behaviour> owner;
        int ownerId = 0;  // 0 for a routine with no owner
        Routine::Handle handle;
        RoutineId parent = 0;
        std::vector<RoutineId> children;  // those started by awaiting them inside this one
        bool done = false;
        bool running = false;
    };
    struct TimedDestroy {
        Ref<Object> target;
        float due;
    };

    void AddModule(std::type_index type, std::unique_ptr<Module> m);
    void Wake(Behaviour& b);
    void Enable(Behaviour& b);
    void Disable(Behaviour& b);
    void ActivateObject(GameObject& go);
    void DeactivateObject(GameObject& go);
    std::ptrdiff_t InvocationIndex(uint64_t seq) const;
    void ForgetInvocation(const Invocation& inv);
    void StopRoutineEntry(RoutineEntry& r);
    RoutineEntry* FindRoutine(RoutineId id) const;
    RoutineEntry& AddRoutine(Ref<Behaviour> owner, int ownerId, Routine::Handle handle, RoutineId parent);
    void ForgetRoutine(const RoutineEntry& r);
    GameObject* CloneObject(const GameObject& src, Transform* parent, Scene* scene, RemapTable& map,
                            std::vector<std::pair<const Component*, Component*>>& pairs);
    void RunPendingStarts();
    void RunFixedStep();
    void RunInvokes();
    void RunRoutines(bool fixedPhase);
    bool RoutineReady(const RoutineEntry& r, bool fixedPhase) const;
    void StepRoutine(RoutineEntry& r);
    void FinishRoutine(RoutineId id);
    void FlushDestroys();
    void DestroyObjectNow(GameObject& go);
    void DestroyComponentNow(Component& c);
    void Compact();
    template <class F>
    void ForEachBehaviour(uint32_t hook, F&& f);
    // Empties a destroyed behaviour's slot; Compact closes the gaps at the end of the frame.
    void ForgetBehaviour(Behaviour& b);

    static inline Engine* current_ = nullptr;
    Engine* previous_ = nullptr;

    std::vector<std::unique_ptr<Module>> modules_;
    std::unordered_map<std::type_index, Module*> moduleIndex_;

    std::vector<std::unique_ptr<Scene>> sceneStore_;
    Scene* activeScene_ = nullptr;
    Scene* ddolScene_ = nullptr;
    Scene* templateScene_ = nullptr;
    int nextSceneHandle_ = 1;

    std::vector<std::unique_ptr<GameObject>> objects_;
    // Destroyed objects and components stay in memory until the frame ends, so that a hook
    // that destroyed its own object returns into valid (if dead) memory.
    std::vector<std::unique_ptr<GameObject>> deadObjects_;
    std::vector<std::unique_ptr<Component>> deadComponents_;
    std::vector<Behaviour*> behaviours_;
    // Each slot's hooks beside it (0 once the slot is emptied): a frame pass over thousands of
    // behaviours, most of which override none of its hook, reads one packed array instead of
    // every behaviour's own memory.
    std::vector<uint32_t> behaviourHooks_;
    std::vector<Ref<Behaviour>> pendingStarts_;
    std::vector<Ref<Object>> pendingDestroys_;
    struct BatchEntry {
        Ref<GameObject> object;
        bool recursive;
    };
    std::vector<BatchEntry> batched_;
    int batchDepth_ = 0;
    double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0;
    std::vector<TimedDestroy> timedDestroys_;
    bool needsCompact_ = false;

    // Pending calls in scheduling order (which is also run order within a frame), and each
    // behaviour's own by instance id, so that cancelling or asking about one behaviour's
    // calls, as every destroy does, costs what that behaviour has rather than the world.
    std::vector<Invocation> invocations_;
    std::unordered_map<int, std::vector<uint64_t>> invocationsByOwner_;
    uint64_t nextInvocationSeq_ = 1;
    // Routines in start order, with the same per-owner index and a lookup by id (every
    // step looks its entry up again).
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::unordered_map<RoutineId, RoutineEntry*> routineById_;
    std::unordered_map<int, std::vector<RoutineId>> routinesByOwner_;
    RoutineId nextRoutineId_ = 1;
    Behaviour* routineOwner_ = nullptr;
    RoutineEntry* runningRoutine_ = nullptr;
    int fixedStepCount_ = 0;
    float fixedAccumulator_ = 0;
    bool stepEarly_ = false;  // the next frame is a level's first: it steps physics whatever its time
    float levelStartTime_ = 0;
    bool quitting_ = false;
};

// Opens an activation batch for its lifetime.
class ActivationBatch {
public:
    ActivationBatch() { Engine::current().BeginBatch(); }
    ~ActivationBatch() { Engine::current().EndBatch(); }
    ActivationBatch(const ActivationBatch&) = delete;
    ActivationBatch& operator=(const ActivationBatch&) = delete;
};

}  // namespace engine
