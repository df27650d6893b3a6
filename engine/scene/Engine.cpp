/*
 * Runs the game world: it owns scenes, objects and modules, carries behaviours through waking,
 * enabling, starting and destruction, and drives them from Frame. Adding a behaviour to a live
 * object, or activating its object, leads to Wake and Enable, which queues Start for a later start
 * pass. Destroy only marks and queues; the hooks run in FlushDestroys near the end of the frame.
 * Dead objects leave null slots behind and are held until Compact, so pointers further up the
 * stack stay valid while hooks run.
 */
#include "engine/scene/Engine.h"

#include <algorithm>
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
// Objects of one subtree in preorder; skipInactive leaves out subtrees switched off below
// the root.
void CollectSubtree(GameObject& root, bool skipInactive, std::vector<GameObject*>& out) {
    // Parents go before their children, so on activation and on destruction a parent's hooks run
    // first.
    out.push_back(&root);
    for (Transform* c : root.transform()->children()) {
        GameObject* child = c->gameObject();
        // A child switched off hides its whole subtree, even grandchildren whose own flag is on,
        // since they cannot be active in the hierarchy either.
        if (skipInactive && !child->activeSelf()) continue;
        CollectSubtree(*child, skipInactive, out);
    }
}
}  // namespace

Engine::Engine() {
    // Engines nest: the one running before is remembered and comes back in the destructor, so they
    // must be destroyed in the reverse order of their creation.
    previous_ = current_;
    current_ = this;
    Time::Reset();
    templateScene_ = CreateScene("Templates");
    templateScene_->dormant = true;
    ddolScene_ = CreateScene("DontDestroyOnLoad");
    activeScene_ = CreateScene("Untitled");
}

Engine::~Engine() {
    quitting_ = true;
    for (auto& s : sceneStore_) s->unloading = true;
    // Objects go first: their OnDestroy may still talk to the modules.
    for (size_t i = 0; i < objects_.size(); ++i) {
        // Only roots are destroyed here, as each takes its subtree along, and a slot is null once
        // its object has died. The size is read afresh, so root objects made by an OnDestroy are
        // reached too.
        GameObject* go = objects_[i].get();
        if (go && !go->transform()->parent()) DestroyObjectNow(*go);
    }
    for (auto& r : routines_)
        if (r->handle) r->handle.destroy();
    routines_.clear();
    routineById_.clear();
    routinesByOwner_.clear();
    objects_.clear();
    deadComponents_.clear();
    deadObjects_.clear();
    // Modules go in their frame order, so that the last slots (settings, data) outlive the
    // modules that may still use them.
    for (auto& m : modules_) {
        // The entry goes before the module, so the index holds no pointer to a module whose
        // destructor is running.
        std::erase_if(moduleIndex_, [&](const auto& entry) { return entry.second == m.get(); });
        m.reset();
    }
    modules_.clear();
    current_ = previous_;
}

Engine& Engine::current() {
    if (!current_) {
        Log::Error("no engine is running");
        std::abort();
    }
    return *current_;
}

void Engine::AddModule(std::type_index type, std::unique_ptr<Module> m) {
    moduleIndex_[type] = m.get();
    modules_.push_back(std::move(m));
    // Stable, so modules of equal order keep the order they were added in. The loops of the frame
    // follow this order.
    std::stable_sort(modules_.begin(), modules_.end(),
                     [](const auto& a, const auto& b) { return a->order() < b->order(); });
}

// ---------------------------------------------------------------------------------------
// Scenes

Scene* Engine::CreateScene(const std::string& name) {
    auto s = std::make_unique<Scene>();
    s->name = name;
    s->handle_ = nextSceneHandle_++;
    Scene* raw = s.get();
    sceneStore_.push_back(std::move(s));
    return raw;
}

std::vector<Scene*> Engine::scenes() const {
    std::vector<Scene*> out;
    // The template and DontDestroyOnLoad scenes are left out, so FindScene cannot return them and
    // UnloadScene cannot choose them as the next active scene.
    for (auto& s : sceneStore_)
        if (s->isLoaded && s.get() != templateScene_ && s.get() != ddolScene_) out.push_back(s.get());
    return out;
}

Scene* Engine::FindScene(const std::string& name) const {
    for (Scene* s : scenes())
        if (s->name == name) return s;
    return nullptr;
}

bool Engine::SetActiveScene(Scene* s) {
    if (!s || !s->isLoaded || s == templateScene_ || s == ddolScene_) return false;
    activeScene_ = s;
    return true;
}

void Engine::UnloadScene(Scene* s) {
    if (!s || s == templateScene_ || s == ddolScene_) return;
    s->unloading = true;
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* go = objects_[i].get();
        if (go && go->scene() == s && !go->transform()->parent()) DestroyObjectNow(*go);
    }
    s->isLoaded = false;
    // CreateObject falls back on the active scene, so one must remain: the first scene still
    // loaded, or else a new empty one. isLoaded is already false, which keeps scenes() from
    // offering this one again.
    if (activeScene_ == s) {
        activeScene_ = nullptr;
        for (Scene* other : scenes()) {
            activeScene_ = other;
            break;
        }
        if (!activeScene_) activeScene_ = CreateScene("Untitled");
    }
    needsCompact_ = true;
}

void Engine::MoveGameObjectToScene(GameObject* go, Scene* s) {
    if (!go || !s) return;
    if (go->transform()->parent()) {
        Log::Warning("only root objects move between scenes; moving the root of \"" + go->name() + "\"");
        go = go->transform()->root()->gameObject();
    }
    std::vector<GameObject*> all;
    // Each object stores its own scene pointer, so the whole subtree is rewritten, inactive
    // children included.
    CollectSubtree(*go, false, all);
    for (GameObject* o : all) o->scene_ = s;
}

void Engine::ResetLevelTime() {
    // Game time runs on across levels and only the start mark moves: a level begun at time 60 has
    // run 30 seconds at time 90.
    levelStartTime_ = static_cast<float>(time_);
    Time::timeSinceLevelLoad = 0;
    stepEarly_ = true;
}

// ---------------------------------------------------------------------------------------
// Objects and their lifecycle

GameObject* Engine::CreateObject(const std::string& name, Scene* scene) {
    std::unique_ptr<GameObject> owned(new GameObject());
    GameObject* go = owned.get();
    go->name_ = name;
    go->scene_ = scene ? scene : activeScene_;
    go->engineIndex_ = static_cast<int>(objects_.size());
    objects_.push_back(std::move(owned));
    go->transform_ = static_cast<Transform*>(go->AttachComponent(std::make_unique<Transform>(), Registry::Get<Transform>()));
    return go;
}

void Engine::RegisterComponent(Component& c) {
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (!b) return;
    b->engineIndex_ = static_cast<int>(behaviours_.size());
    behaviours_.push_back(b);
    behaviourHooks_.push_back(b->hooks_);
    GameObject& go = *c.gameObject();
    // On a dormant or inactive object the behaviour is listed but not woken; ActivateObject wakes
    // it when the object comes on.
    if (go.dormant() || !go.activeInHierarchy()) return;
    if (batchDepth_ > 0) {
        batched_.push_back({Ref<GameObject>(&go), false});
        return;
    }
    // Added at run time to a live object: it wakes at once.
    Wake(*b);
    // Awake may have destroyed, disabled or deactivated the behaviour, so everything is tested
    // again. The pointer can still be read because dead components are held until Compact.
    if (IsAlive(b) && go.alive() && b->enabled_ && go.activeInHierarchy()) Enable(*b);
}

// The three steps of a behaviour's life that several paths lead to (adding it to a live
// object, its object becoming active, enabling it, destroying it) are written once here.

void Engine::Wake(Behaviour& b) {
    // Set before the hook, so an activation triggered from inside Awake does not wake the
    // behaviour a second time.
    b.awoken_ = true;
    b.gameObject()->ContactHooksChanged();
    if (b.hooks_ & kHookAwake) b.Awake();
}

// OnEnable, and Start queued for the next start pass if it has not run.
void Engine::Enable(Behaviour& b) {
    if (b.enabledState_) return;
    // Set before the hook, so an OnEnable that switches its own behaviour off still gets the
    // matching OnDisable.
    b.enabledState_ = true;
    if (b.hooks_ & kHookOnEnable) b.OnEnable();
    // These two flags keep a behaviour that is switched off and on again from being queued twice.
    if (!b.started_ && !b.startQueued_) {
        b.startQueued_ = true;
        pendingStarts_.push_back(Ref<Behaviour>(&b));
    }
}

void Engine::Disable(Behaviour& b) {
    if (!b.enabledState_) return;
    b.enabledState_ = false;
    if (b.hooks_ & kHookOnDisable) b.OnDisable();
}

// The behaviours of an object as they stand before its hooks run: a hook may remove its
// own component at once, which must not cost the next one its turn. Components added by a
// hook wake by themselves as they register.
static std::vector<Ref<Behaviour>> BehavioursOf(const GameObject& go) {
    std::vector<Ref<Behaviour>> out;
    for (auto& c : go.components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) out.emplace_back(b);
    return out;
}

void Engine::ActivateObject(GameObject& go) {
    for (auto& ref : BehavioursOf(go)) {
        if (!go.alive()) break;
        Behaviour* b = ref.get();
        if (!b || !go.activeInHierarchy()) continue;
        // A behaviour whose own flag is off is woken too; its OnEnable waits until it is enabled.
        if (!b->awoken_) {
            Wake(*b);
            if (!go.alive() || !b->alive()) continue;
        }
        if (b->enabled_ && go.activeInHierarchy()) Enable(*b);
    }
}

void Engine::DeactivateObject(GameObject& go) {
    for (auto& ref : BehavioursOf(go)) {
        if (!go.alive()) break;
        Behaviour* b = ref.get();
        if (!b) continue;
        // Routines stop even for a behaviour that was already disabled. Delayed calls are left
        // running; destruction or CancelInvoke ends them.
        StopRoutines(*b);
        Disable(*b);
    }
}

void Engine::OnActivated(GameObject& go) {
    if (go.dormant()) return;
    if (batchDepth_ > 0) {
        batched_.push_back({Ref<GameObject>(&go), true});
        return;
    }
    std::vector<GameObject*> list;
    CollectSubtree(go, true, list);
    // A hook on one object may destroy or deactivate another in the list, so each is looked up
    // through its Ref and tested again at its turn.
    std::vector<Ref<GameObject>> refs(list.begin(), list.end());
    for (auto& r : refs)
        if (GameObject* o = r.get(); o && o->activeInHierarchy()) ActivateObject(*o);
}

void Engine::OnDeactivated(GameObject& go) {
    // Unlike activation, this is not put off while a batch is open.
    if (go.dormant()) return;
    std::vector<GameObject*> list;
    CollectSubtree(go, true, list);
    std::vector<Ref<GameObject>> refs(list.begin(), list.end());
    for (auto& r : refs)
        if (GameObject* o = r.get(); o && !o->activeInHierarchy()) DeactivateObject(*o);
}

void Engine::OnBehaviourEnabled(Behaviour& b, bool enabled) {
    GameObject& go = *b.gameObject();
    // Here the change stays in the flag alone, and ActivateObject reads it when the object comes
    // on.
    if (go.dormant() || !go.activeInHierarchy() || !b.awoken_) return;
    if (enabled) Enable(b);
    else Disable(b);
}

void Engine::EndBatch() {
    // Batches nest: at depth 2 the first call only lowers it to 1 and the second does the work. A
    // call with no open batch does nothing.
    if (batchDepth_ <= 0 || --batchDepth_ > 0) return;
    // The depth is already 0, so objects made by the hooks below wake at once instead of joining
    // this list. For an object listed twice, awoken_ and enabledState_ stop the second round.
    auto entries = std::move(batched_);
    batched_.clear();
    for (auto& e : entries) {
        GameObject* go = e.object.get();
        if (!go || go->dormant() || !go->activeInHierarchy()) continue;
        if (e.recursive) OnActivated(*go);
        else ActivateObject(*go);
    }
}

void Engine::Destroy(Object* o, float delay) {
    if (!IsAlive(o)) return;
    if (delay > 0) {
        // pendingDestroy_ stays false until the delay is over, because only the later call without
        // a delay sets it.
        timedDestroys_.push_back({Ref<Object>(o), static_cast<float>(time_) + delay});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        if (go->pendingDestroy_) return;
        std::vector<GameObject*> all;
        // The whole subtree is marked at once, but only the root is queued. No hook runs yet, so
        // the objects go on updating until the flush.
        CollectSubtree(*go, false, all);
        for (GameObject* g : all) {
            g->pendingDestroy_ = true;
            for (auto& c : g->components_) c->pendingDestroy_ = true;
        }
    } else if (auto* c = dynamic_cast<Component*>(o)) {
        if (c->pendingDestroy_) return;
        // Parent, children and root are all reached through the Transform, so an object cannot be
        // left without one.
        if (c == c->gameObject()->transform()) {
            Log::Error("a Transform cannot be destroyed on its own; destroy its object");
            return;
        }
        c->pendingDestroy_ = true;
    }
    pendingDestroys_.push_back(Ref<Object>(o));
}

void Engine::DestroyImmediate(Object* o) {
    if (!IsAlive(o)) return;
    if (auto* go = dynamic_cast<GameObject*>(o)) DestroyObjectNow(*go);
    else if (auto* c = dynamic_cast<Component*>(o)) {
        if (c == c->gameObject()->transform()) {
            Log::Error("a Transform cannot be destroyed on its own; destroy its object");
            return;
        }
        DestroyComponentNow(*c);
    }
}

void Engine::DestroyObjectNow(GameObject& root) {
    if (!root.alive() || root.destroying_) return;
    root.destroying_ = true;
    std::vector<GameObject*> all;
    CollectSubtree(root, false, all);
    for (GameObject* g : all) {
        g->pendingDestroy_ = true;
        for (auto& c : g->components_) c->pendingDestroy_ = true;
    }
    // OnDisable first for whatever was live, then OnDestroy for whatever had woken.
    if (!root.dormant())
        for (GameObject* g : all)
            for (size_t i = 0; i < g->components_.size(); ++i)
                if (auto* b = dynamic_cast<Behaviour*>(g->components_[i].get())) {
                    StopRoutines(*b);
                    CancelInvoke(*b, nullptr);
                    Disable(*b);
                }
    for (GameObject* g : all)
        for (size_t i = 0; i < g->components_.size(); ++i)
            if (auto* b = dynamic_cast<Behaviour*>(g->components_[i].get())) {
                if (b->awoken_ && (b->hooks_ & kHookOnDestroy)) b->OnDestroy();
                // OnDestroy may have started a routine or a delayed call, so both are cleared a
                // second time.
                StopRoutines(*b);
                CancelInvoke(*b, nullptr);
            }
    // Modules are told while the objects still count as alive; the cells are cleared further down.
    for (size_t i = 0; i < modules_.size(); ++i)
        for (GameObject* g : all) modules_[i]->OnObjectDestroyed(*g);

    // Children may have been re-parented away by the hooks; recollect what is still below.
    all.clear();
    CollectSubtree(root, false, all);
    if (Transform* p = root.transform_->parent_) {
        auto& s = p->children_;
        s.erase(std::find(s.begin(), s.end(), root.transform_));
        root.transform_->parent_ = nullptr;
    }
    for (GameObject* g : all) {
        g->cell()->alive = false;
        for (auto& c : g->components_) {
            c->cell()->alive = false;
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->engineIndex_ >= 0) ForgetBehaviour(*b);
        }
    }
    for (GameObject* g : all) {
        // Moving the owner out leaves a null slot instead of shifting the later ones, which a loop
        // higher up may still be counting through.
        int idx = g->engineIndex_;
        if (idx >= 0 && idx < static_cast<int>(objects_.size()) && objects_[idx].get() == g)
            deadObjects_.push_back(std::move(objects_[idx]));
    }
    needsCompact_ = true;
}

void Engine::DestroyComponentNow(Component& c) {
    if (!c.alive()) return;
    c.pendingDestroy_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        StopRoutines(*b);
        CancelInvoke(*b, nullptr);
        Disable(*b);
        if (b->awoken_ && (b->hooks_ & kHookOnDestroy)) b->OnDestroy();
        if (b->engineIndex_ >= 0) ForgetBehaviour(*b);
    }
    c.cell()->alive = false;
    auto& list = c.gameObject()->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &c) {
            // Moved out rather than deleted, since one of the component's own methods may still be
            // on the stack.
            deadComponents_.push_back(std::move(*it));
            list.erase(it);
            c.gameObject()->ContactHooksChanged();
            break;
        }
    needsCompact_ = true;
}

void Engine::FlushDestroys() {
    // Hooks may ask for more destruction, which goes into a new list for the next round. The limit
    // ends a chain that keeps feeding itself; what is left waits for the next flush.
    for (int guard = 0; guard < 64 && !pendingDestroys_.empty(); ++guard) {
        auto list = std::move(pendingDestroys_);
        pendingDestroys_.clear();
        for (auto& r : list) {
            Object* o = r.get();
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) DestroyObjectNow(*go);
            else if (auto* c = dynamic_cast<Component*>(o)) DestroyComponentNow(*c);
        }
    }
}

void Engine::Compact() {
    // Frame calls this last, when its own passes over the arrays are over, so freeing and shifting
    // slots cannot upset them.
    deadComponents_.clear();
    deadObjects_.clear();
    if (!needsCompact_) return;
    needsCompact_ = false;
    // Slots before the first gap keep their place and index.
    size_t kept = static_cast<size_t>(std::find(behaviours_.begin(), behaviours_.end(), nullptr) - behaviours_.begin());
    // With A, null, C, null, D the first gap is 1, so C moves to slot 1 and D to slot 2, each
    // taking its new index. The hook masks move in step because both arrays share one index.
    for (size_t i = kept; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (!b) continue;
        b->engineIndex_ = static_cast<int>(kept);
        behaviours_[kept] = b;
        behaviourHooks_[kept] = behaviourHooks_[i];
        ++kept;
    }
    behaviours_.resize(kept);
    behaviourHooks_.resize(kept);
    auto firstGap = std::find(objects_.begin(), objects_.end(), nullptr);
    const size_t from = static_cast<size_t>(firstGap - objects_.begin());
    objects_.erase(std::remove(firstGap, objects_.end(), nullptr), objects_.end());
    for (size_t i = from; i < objects_.size(); ++i) objects_[i]->engineIndex_ = static_cast<int>(i);
}

void Engine::ForEachObject(bool includeInactive, const std::function<void(GameObject&)>& fn) const {
    // The size is read each turn, so objects that fn creates are visited as well.
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* go = objects_[i].get();
        if (!go || go->dormant()) continue;
        if (!includeInactive && !go->activeInHierarchy()) continue;
        fn(*go);
    }
}

// ---------------------------------------------------------------------------------------
// The frame

template <class F>
void Engine::ForEachBehaviour(uint32_t hook, F&& f) {
    // Behaviours added during the pass wait for the next one.
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        // This test must come first: a forgotten behaviour has mask 0 and a null pointer, which
        // the lines below would read through.
        if (!(behaviourHooks_[i] & hook)) continue;
        Behaviour* b = behaviours_[i];
        // Read at each turn, so a behaviour disabled earlier in the same pass is skipped.
        if (!b->started_ || !b->enabledState_) continue;
        f(*b);
    }
}

void Engine::ForgetBehaviour(Behaviour& b) {
    behaviours_[static_cast<size_t>(b.engineIndex_)] = nullptr;
    behaviourHooks_[static_cast<size_t>(b.engineIndex_)] = 0;
}

void Engine::RunPendingStarts() {
    // A Start may bring in behaviours with a Start of their own; they run in the next round, and
    // after 16 rounds the rest wait for the next pass.
    for (int guard = 0; guard < 16 && !pendingStarts_.empty(); ++guard) {
        auto list = std::move(pendingStarts_);
        pendingStarts_.clear();
        for (auto& r : list) {
            Behaviour* b = r.get();
            if (!b) continue;
            // Cleared even if Start is skipped below, so a behaviour disabled before its turn is
            // queued again by its next Enable.
            b->startQueued_ = false;
            // An object already on its way out never starts.
            if (b->started_ || !b->enabledState_ || b->pendingDestroy()) continue;
            b->started_ = true;
            if (b->hooks_ & kHookStart) b->Start();
        }
    }
}

void Engine::RunFixedStep() {
    float saved = Time::deltaTime;
    Time::inFixedTimeStep = true;
    // Code in the step reads deltaTime as the step's length; the frame's own value is put back at
    // the end.
    Time::deltaTime = Time::fixedDeltaTime;
    Time::fixedTime = static_cast<float>(fixedTime_);
    RunPendingStarts();
    ForEachBehaviour(kHookFixedUpdate, [](Behaviour& b) { b.FixedUpdate(); });
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->FixedStep(Time::fixedDeltaTime);
    ++fixedStepCount_;
    // Advanced after the step: FixedUpdate and the modules see the time at which the step begins,
    // the routines below the time at which it ends.
    fixedTime_ += Time::fixedDeltaTime;
    Time::fixedTime = static_cast<float>(fixedTime_);
    RunRoutines(true);
    Time::deltaTime = saved;
    Time::inFixedTimeStep = false;
}

void Engine::Frame(float dt) {
    if (dt < 0) dt = 0;
    ++Time::frameCount;
    Time::unscaledDeltaTime = dt;
    unscaledTime_ += dt;
    Time::unscaledTime = static_cast<float>(unscaledTime_);
    Time::realtimeSinceStartup = Time::unscaledTime;
    // The cap also limits how many fixed steps one long stall can cause. With a cap of 0.1 and a
    // timeScale of 2, a frame of 0.5 s advances game time by 0.2, while the unscaled clock takes
    // the full 0.5.
    float clamped = std::min(dt, Time::maximumDeltaTime);
    Time::deltaTime = clamped * std::max(0.0f, Time::timeScale);
    time_ += Time::deltaTime;
    Time::time = static_cast<float>(time_);
    Time::timeSinceLevelLoad = Time::time - levelStartTime_;

    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->BeginFrame();

    RunPendingStarts();
    if (Time::fixedDeltaTime > 0) {
        fixedAccumulator_ += Time::deltaTime;
        // A small tolerance so that 0.02 s of accumulated float time counts as one step.
        const float tolerance = Time::fixedDeltaTime * 1e-4f;
        bool stepped = false;
        // With a step of 0.02, a gathered 0.05 runs two steps and leaves 0.01 for the next frame.
        while (fixedAccumulator_ + tolerance >= Time::fixedDeltaTime) {
            fixedAccumulator_ -= Time::fixedDeltaTime;
            RunFixedStep();
            stepped = true;
        }
        // A step taken within the tolerance can leave a remainder just below zero.
        if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
        // A level's first frame runs a physics step before it is drawn, taken early from the
        // time of the frames that follow: the contacts it starts in (the player inside its
        // activation trigger) are known for the first picture, which then shows what the
        // second does, and the steps after keep the pace they would have had.
        if (stepEarly_ && !stepped) {
            // Borrowed after the clamp above, so the debt reaches the next frame. With steps of
            // 0.02 and frames of 0.016 it leaves -0.004; the second frame then gathers 0.012 and
            // runs no step, where it would otherwise have run one.
            fixedAccumulator_ -= Time::fixedDeltaTime;
            RunFixedStep();
        }
        stepEarly_ = false;
    }

    // Run again for behaviours enabled since the first pass, so that their Start comes before
    // their first Update.
    RunPendingStarts();
    ForEachBehaviour(kHookUpdate, [](Behaviour& b) { b.Update(); });
    // Delayed calls and routines run between Update and LateUpdate, so LateUpdate sees what they
    // changed.
    RunInvokes();
    RunRoutines(false);
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->AfterUpdate();
    ForEachBehaviour(kHookLateUpdate, [](Behaviour& b) { b.LateUpdate(); });
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->LateFrame();

    if (!timedDestroys_.empty()) {
        // An object given a delay of 2 at time 10 goes in the first frame whose time reaches 12;
        // entries not yet due are put back.
        auto list = std::move(timedDestroys_);
        timedDestroys_.clear();
        for (auto& d : list) {
            if (!d.target) continue;
            if (Time::time >= d.due) Destroy(d.target.get());
            else timedDestroys_.push_back(d);
        }
    }
    FlushDestroys();
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->EndFrame();
    // The second flush takes what the modules asked to destroy in EndFrame, before Compact frees
    // the dead.
    FlushDestroys();
    Compact();
}

void Engine::Quit() {
    // Behaviours added by these hooks are not told. Disabled ones are, as long as they have woken.
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i)
        if (Behaviour* b = behaviours_[i]; b && (b->hooks_ & kHookOnApplicationQuit) && b->awoken_)
            b->OnApplicationQuit();
    quitRequested = true;
}

// ---------------------------------------------------------------------------------------
// World.h

void Destroy(Object* o, float delay) {
    if (Engine* e = Engine::instance()) e->Destroy(o, delay);
}
void DestroyImmediate(Object* o) {
    if (Engine* e = Engine::instance()) e->DestroyImmediate(o);
}
void DontDestroyOnLoad(Object* o) {
    GameObject* go = dynamic_cast<GameObject*>(o);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(o)) go = c->gameObject();
    if (!go) return;
    Engine& e = Engine::current();
    // Given a child, the whole tree from its root upwards is kept. Passing the root also avoids
    // the warning that MoveGameObjectToScene logs for children.
    e.MoveGameObjectToScene(go->transform()->root()->gameObject(), e.dontDestroyOnLoadScene());
}

}  // namespace engine
