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
    out.push_back(&root);
    for (Transform* c : root.transform()->children()) {
        GameObject* child = c->gameObject();
        if (skipInactive && !child->activeSelf()) continue;
        CollectSubtree(*child, skipInactive, out);
    }
}
}  // namespace

Engine::Engine() {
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
    // Objects go first: their OnDestroy may still talk to the modules.
    for (size_t i = 0; i < objects_.size(); ++i) {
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
    modules_.clear();
    moduleIndex_.clear();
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
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* go = objects_[i].get();
        if (go && go->scene() == s && !go->transform()->parent()) DestroyObjectNow(*go);
    }
    s->isLoaded = false;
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
    CollectSubtree(*go, false, all);
    for (GameObject* o : all) o->scene_ = s;
}

void Engine::ResetLevelTime() {
    levelStartTime_ = static_cast<float>(time_);
    Time::timeSinceLevelLoad = 0;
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
    GameObject& go = *c.gameObject();
    if (go.dormant() || !go.activeInHierarchy()) return;
    if (batchDepth_ > 0) {
        batched_.push_back({Ref<GameObject>(&go), false});
        return;
    }
    // Added at run time to a live object: it wakes at once.
    b->awoken_ = true;
    go.ContactHooksChanged();
    if (b->hooks_ & kHookAwake) b->Awake();
    if (IsAlive(b) && go.alive() && b->enabled_ && !b->enabledState_ && go.activeInHierarchy()) {
        b->enabledState_ = true;
        if (b->hooks_ & kHookOnEnable) b->OnEnable();
        if (!b->started_ && !b->startQueued_) {
            b->startQueued_ = true;
            pendingStarts_.push_back(Ref<Behaviour>(b));
        }
    }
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
        if (!b->awoken_) {
            b->awoken_ = true;
            go.ContactHooksChanged();
            if (b->hooks_ & kHookAwake) b->Awake();
            if (!go.alive() || !b->alive()) continue;
        }
        if (b->enabled_ && !b->enabledState_ && go.activeInHierarchy()) {
            b->enabledState_ = true;
            if (b->hooks_ & kHookOnEnable) b->OnEnable();
            if (!b->started_ && !b->startQueued_) {
                b->startQueued_ = true;
                pendingStarts_.push_back(Ref<Behaviour>(b));
            }
        }
    }
}

void Engine::DeactivateObject(GameObject& go) {
    for (auto& ref : BehavioursOf(go)) {
        if (!go.alive()) break;
        Behaviour* b = ref.get();
        if (!b) continue;
        StopRoutines(*b);
        if (b->enabledState_) {
            b->enabledState_ = false;
            if (b->hooks_ & kHookOnDisable) b->OnDisable();
        }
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
    std::vector<Ref<GameObject>> refs(list.begin(), list.end());
    for (auto& r : refs)
        if (GameObject* o = r.get(); o && o->activeInHierarchy()) ActivateObject(*o);
}

void Engine::OnDeactivated(GameObject& go) {
    if (go.dormant()) return;
    std::vector<GameObject*> list;
    CollectSubtree(go, true, list);
    std::vector<Ref<GameObject>> refs(list.begin(), list.end());
    for (auto& r : refs)
        if (GameObject* o = r.get(); o && !o->activeInHierarchy()) DeactivateObject(*o);
}

void Engine::OnBehaviourEnabled(Behaviour& b, bool enabled) {
    GameObject& go = *b.gameObject();
    if (go.dormant() || !go.activeInHierarchy() || !b.awoken_) return;
    if (enabled && !b.enabledState_) {
        b.enabledState_ = true;
        if (b.hooks_ & kHookOnEnable) b.OnEnable();
        if (!b.started_ && !b.startQueued_) {
            b.startQueued_ = true;
            pendingStarts_.push_back(Ref<Behaviour>(&b));
        }
    } else if (!enabled && b.enabledState_) {
        b.enabledState_ = false;
        if (b.hooks_ & kHookOnDisable) b.OnDisable();
    }
}

void Engine::EndBatch() {
    if (batchDepth_ <= 0 || --batchDepth_ > 0) return;
    auto entries = std::move(batched_);
    batched_.clear();
    for (auto& e : entries) {
        GameObject* go = e.object.get();
        if (!go || go->dormant() || !go->activeInHierarchy()) continue;
        if (e.recursive) OnActivated(*go);
        else ActivateObject(*go);
    }
}

GameObject* Engine::CloneObject(const GameObject& src, Transform* parent, Scene* scene, RemapTable& map,
                                std::vector<std::pair<const Component*, Component*>>& pairs) {
    GameObject* c = CreateObject(src.name_, scene);
    c->tag_ = src.tag_;
    c->layer_ = src.layer_;
    c->activeSelf_ = src.activeSelf_;
    Transform* t = c->transform_;
    t->localPosition_ = src.transform_->localPosition_;
    t->localRotation_ = src.transform_->localRotation_;
    t->localScale_ = src.transform_->localScale_;
    if (parent) {
        t->parent_ = parent;
        parent->children_.push_back(t);
    }
    map[&src] = c;
    map[src.transform_] = t;
    batched_.push_back({Ref<GameObject>(c), false});
    for (auto& comp : src.components_) {
        if (comp.get() == src.transform_) continue;
        const TypeInfo& info = comp->type();
        if (!info.create) {
            Log::Warning("\"" + info.name + "\" cannot be copied: it has no factory");
            continue;
        }
        Component* copy = info.create(*c);
        if (auto* sb = dynamic_cast<const Behaviour*>(comp.get()))
            static_cast<Behaviour*>(copy)->enabled_ = sb->enabled_;
        map[comp.get()] = copy;
        pairs.emplace_back(comp.get(), copy);
    }
    for (Transform* child : src.transform_->children_) CloneObject(*child->gameObject(), t, scene, map, pairs);
    return c;
}

GameObject* Engine::Instantiate(const GameObject& original, Transform* parent, const Vector3* position,
                                const Quaternion* rotation, bool worldPositionStays) {
    if (!IsAlive(&original)) {
        Log::Error("Instantiate was given an object that no longer exists");
        return nullptr;
    }
    BeginBatch();
    Scene* scene = parent ? parent->gameObject()->scene() : activeScene_;
    RemapTable map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    GameObject* root = CloneObject(original, nullptr, scene, map, pairs);
    root->name_ = original.name_ + "(Clone)";
    for (auto& [src, dst] : pairs)
        for (auto& f : src->type().fields) f.copy(*dst, *src, map);

    Transform* t = root->transform_;
    if (parent) {
        if (worldPositionStays && !position) {
            Vector3 p = original.transform_->position();
            Quaternion r = original.transform_->rotation();
            t->SetParent(parent, false);
            t->SetPosition(p);
            t->SetRotation(r);
        } else {
            t->SetParent(parent, false);
        }
    } else if (!position && original.transform_->parent()) {
        t->SetPosition(original.transform_->position());
        t->SetRotation(original.transform_->rotation());
        t->SetLocalScale(original.transform_->lossyScale());
    }
    if (position) t->SetPosition(*position);
    if (rotation) t->SetRotation(*rotation);
    EndBatch();
    return IsAlive(root) ? root : nullptr;
}

void Engine::Destroy(Object* o, float delay) {
    if (!IsAlive(o)) return;
    if (delay > 0) {
        timedDestroys_.push_back({Ref<Object>(o), static_cast<float>(time_) + delay});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        if (go->pendingDestroy_) return;
        std::vector<GameObject*> all;
        CollectSubtree(*go, false, all);
        for (GameObject* g : all) {
            g->pendingDestroy_ = true;
            for (auto& c : g->components_) c->pendingDestroy_ = true;
        }
    } else if (auto* c = dynamic_cast<Component*>(o)) {
        if (c->pendingDestroy_) return;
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
                    if (b->enabledState_) {
                        b->enabledState_ = false;
                        if (b->hooks_ & kHookOnDisable) b->OnDisable();
                    }
                }
    for (GameObject* g : all)
        for (size_t i = 0; i < g->components_.size(); ++i)
            if (auto* b = dynamic_cast<Behaviour*>(g->components_[i].get())) {
                if (b->awoken_ && (b->hooks_ & kHookOnDestroy)) b->OnDestroy();
                StopRoutines(*b);
                CancelInvoke(*b, nullptr);
            }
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
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->engineIndex_ >= 0)
                behaviours_[b->engineIndex_] = nullptr;
        }
    }
    for (GameObject* g : all) {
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
        if (b->enabledState_) {
            b->enabledState_ = false;
            if (b->hooks_ & kHookOnDisable) b->OnDisable();
        }
        if (b->awoken_ && (b->hooks_ & kHookOnDestroy)) b->OnDestroy();
        if (b->engineIndex_ >= 0) behaviours_[b->engineIndex_] = nullptr;
    }
    c.cell()->alive = false;
    auto& list = c.gameObject()->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &c) {
            deadComponents_.push_back(std::move(*it));
            list.erase(it);
            c.gameObject()->ContactHooksChanged();
            break;
        }
    needsCompact_ = true;
}

void Engine::FlushDestroys() {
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
    deadComponents_.clear();
    deadObjects_.clear();
    if (!needsCompact_) return;
    needsCompact_ = false;
    std::erase(behaviours_, nullptr);
    for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->engineIndex_ = static_cast<int>(i);
    std::erase_if(objects_, [](const auto& p) { return !p; });
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->engineIndex_ = static_cast<int>(i);
}

void Engine::ForEachObject(bool includeInactive, const std::function<void(GameObject&)>& fn) const {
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
        Behaviour* b = behaviours_[i];
        if (!b || !(b->hooks_ & hook) || !b->started_ || !b->enabledState_) continue;
        f(*b);
    }
}

void Engine::RunPendingStarts() {
    for (int guard = 0; guard < 16 && !pendingStarts_.empty(); ++guard) {
        auto list = std::move(pendingStarts_);
        pendingStarts_.clear();
        for (auto& r : list) {
            Behaviour* b = r.get();
            if (!b) continue;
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
    Time::deltaTime = Time::fixedDeltaTime;
    Time::fixedTime = static_cast<float>(fixedTime_);
    RunPendingStarts();
    ForEachBehaviour(kHookFixedUpdate, [](Behaviour& b) { b.FixedUpdate(); });
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->FixedStep(Time::fixedDeltaTime);
    ++fixedStepCount_;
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
        while (fixedAccumulator_ + tolerance >= Time::fixedDeltaTime) {
            fixedAccumulator_ -= Time::fixedDeltaTime;
            RunFixedStep();
        }
        if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
    }

    RunPendingStarts();
    ForEachBehaviour(kHookUpdate, [](Behaviour& b) { b.Update(); });
    RunInvokes();
    RunRoutines(false);
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->AfterUpdate();
    ForEachBehaviour(kHookLateUpdate, [](Behaviour& b) { b.LateUpdate(); });
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->LateFrame();

    if (!timedDestroys_.empty()) {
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
    FlushDestroys();
    Compact();
}

void Engine::Quit() {
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i)
        if (Behaviour* b = behaviours_[i]; b && (b->hooks_ & kHookOnApplicationQuit) && b->awoken_)
            b->OnApplicationQuit();
    quitRequested = true;
}

// ---------------------------------------------------------------------------------------
// Delayed calls

void Engine::Invoke(Behaviour& b, const std::string& op, float delay, float rate) {
    if (!b.type().FindOp(op)) {
        Log::Warning("\"" + b.type().name + "\" has no operation \"" + op + "\" to call later");
        return;
    }
    const uint64_t seq = nextInvocationSeq_++;
    invocations_.push_back({Ref<Behaviour>(&b), op, static_cast<float>(time_) + std::max(0.0f, delay), rate,
                            Time::frameCount, false, seq, b.GetInstanceID()});
    invocationsByOwner_[b.GetInstanceID()].push_back(seq);
}

// Where a pending call sits, or -1 once it has been swept out.
std::ptrdiff_t Engine::InvocationIndex(uint64_t seq) const {
    auto it = std::lower_bound(invocations_.begin(), invocations_.end(), seq,
                               [](const Invocation& inv, uint64_t s) { return inv.seq < s; });
    return it != invocations_.end() && it->seq == seq ? it - invocations_.begin() : -1;
}

void Engine::ForgetInvocation(const Invocation& inv) {
    auto it = invocationsByOwner_.find(inv.owner);
    if (it == invocationsByOwner_.end()) return;
    std::erase(it->second, inv.seq);
    if (it->second.empty()) invocationsByOwner_.erase(it);
}

void Engine::RunInvokes() {
    size_t n = invocations_.size();
    for (size_t i = 0; i < n; ++i) {
        if (invocations_[i].cancelled) continue;
        Behaviour* b = invocations_[i].target.get();
        if (!b) {
            invocations_[i].cancelled = true;
            continue;
        }
        for (int guard = 0; guard < 64; ++guard) {
            Invocation& inv = invocations_[i];
            if (inv.cancelled || Time::time < inv.due || Time::frameCount <= inv.frame) break;
            std::string op = inv.op;
            if (inv.rate >= 0) {
                inv.due += std::max(inv.rate, 0.0f);
                if (inv.rate <= 0) inv.frame = Time::frameCount;
            } else {
                inv.cancelled = true;
            }
            b->CallOp(op);
            if (!invocations_[i].target) break;
        }
    }
    for (const Invocation& inv : invocations_)
        if (inv.cancelled) ForgetInvocation(inv);
    std::erase_if(invocations_, [](const Invocation& inv) { return inv.cancelled; });
}

// Marks rather than removes: the call being run may cancel itself or others, and the
// frame's pass sweeps the marked ones out when it ends.
void Engine::CancelInvoke(Behaviour& b, const std::string* op) {
    auto it = invocationsByOwner_.find(b.GetInstanceID());
    if (it == invocationsByOwner_.end()) return;
    for (uint64_t seq : it->second)
        if (std::ptrdiff_t i = InvocationIndex(seq); i >= 0 && (!op || invocations_[i].op == *op))
            invocations_[i].cancelled = true;
}

bool Engine::IsInvoking(const Behaviour& b, const std::string* op) const {
    auto it = invocationsByOwner_.find(b.GetInstanceID());
    if (it == invocationsByOwner_.end()) return false;
    for (uint64_t seq : it->second)
        if (std::ptrdiff_t i = InvocationIndex(seq);
            i >= 0 && !invocations_[i].cancelled && (!op || invocations_[i].op == *op))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------
// Routines

Engine::RoutineEntry* Engine::FindRoutine(RoutineId id) const {
    auto it = routineById_.find(id);
    return it == routineById_.end() ? nullptr : it->second;
}

Engine::RoutineEntry& Engine::AddRoutine(Ref<Behaviour> owner, int ownerId, Routine::Handle handle, RoutineId parent) {
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId_++;
    entry->owner = std::move(owner);
    entry->ownerId = ownerId;
    entry->handle = handle;
    entry->parent = parent;
    handle.promise().entry = entry->id;
    RoutineEntry& r = *entry;
    routineById_[r.id] = &r;
    if (ownerId) routinesByOwner_[ownerId].push_back(r.id);
    if (RoutineEntry* p = FindRoutine(parent)) p->children.push_back(r.id);
    routines_.push_back(std::move(entry));
    return r;
}

RoutineId Engine::StartRoutine(Behaviour& b, Routine routine) {
    if (!routine) return 0;
    if (!b.gameObject()->activeInHierarchy()) {
        Log::Warning("a routine of \"" + b.name() + "\" could not start: the object is inactive");
        return 0;
    }
    RoutineEntry& r = AddRoutine(Ref<Behaviour>(&b), b.GetInstanceID(), routine.release(), 0);
    const RoutineId id = r.id;
    StepRoutine(r);
    return id;
}

void Engine::StartChildRoutine(Routine::Handle parentHandle, Routine child) {
    RoutineEntry* parent = FindRoutine(parentHandle.promise().entry);
    Ref<Behaviour> owner = parent ? parent->owner : Ref<Behaviour>(routineOwner_);
    const int ownerId = parent ? parent->ownerId : (routineOwner_ ? routineOwner_->GetInstanceID() : 0);
    RoutineEntry& r = AddRoutine(std::move(owner), ownerId, child.release(), parent ? parent->id : 0);
    RoutineWait w;
    w.kind = WaitKind::Child;
    w.child = r.id;
    parentHandle.promise().wait = std::move(w);
    StepRoutine(r);
}

void Engine::SetWait(Routine::Handle h, RoutineWait wait) { h.promise().wait = std::move(wait); }

void Engine::StepRoutine(RoutineEntry& r) {
    if (r.done || !r.handle || r.running) return;
    Behaviour* owner = r.owner.get();
    if (!owner) {
        r.done = true;
        return;
    }
    RoutineId id = r.id;
    Routine::Handle h = r.handle;
    Behaviour* savedOwner = routineOwner_;
    routineOwner_ = owner;
    h.promise().wait = {};
    r.running = true;
    h.resume();
    // The entry may have moved in memory? No: entries are heap-held; but it may be stopped.
    RoutineEntry* self = FindRoutine(id);
    routineOwner_ = savedOwner;
    if (!self) return;
    self->running = false;
    if (h.done()) self->done = true;
}

bool Engine::RoutineReady(const RoutineEntry& r, bool fixedPhase) const {
    const RoutineWait& w = r.handle.promise().wait;
    switch (w.kind) {
        case WaitKind::NextFixedStep: return fixedPhase && fixedStepCount_ > w.fixedStep;
        case WaitKind::Child: {
            RoutineEntry* c = FindRoutine(w.child);
            return !c || c->done;
        }
        default: break;
    }
    if (fixedPhase) return false;
    switch (w.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame: return Time::frameCount > w.frame;
        case WaitKind::Seconds: return Time::frameCount > w.frame && Time::time >= w.until;
        case WaitKind::RealSeconds: return Time::frameCount > w.frame && Time::realtimeSinceStartup >= w.until;
        case WaitKind::Until: return Time::frameCount > w.frame && w.predicate && w.predicate();
        case WaitKind::Operation: return !w.operation || w.operation->isDone;
        default: return false;
    }
}

void Engine::RunRoutines(bool fixedPhase) {
    size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        RoutineEntry& r = *routines_[i];
        if (r.done || r.running) continue;
        if (!r.owner) {
            r.done = true;
            continue;
        }
        if (RoutineReady(r, fixedPhase)) StepRoutine(*routines_[i]);
    }
    // A finished child frees its parent in the same pass.
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry& r = *routines_[i];
        if (r.done || r.running || !r.owner) continue;
        const RoutineWait& w = r.handle.promise().wait;
        if (w.kind == WaitKind::Child && RoutineReady(r, fixedPhase)) StepRoutine(*routines_[i]);
    }
    std::erase_if(routines_, [this](const std::unique_ptr<RoutineEntry>& r) {
        if (!r->done || r->running) return false;
        ForgetRoutine(*r);
        if (r->handle) r->handle.destroy();
        return true;
    });
}

// Takes a finished routine out of the lookups, its parent's list included, so that a
// routine that awaits one child after another for a whole level does not pile up ids.
void Engine::ForgetRoutine(const RoutineEntry& r) {
    routineById_.erase(r.id);
    if (RoutineEntry* parent = FindRoutine(r.parent)) std::erase(parent->children, r.id);
    if (auto it = routinesByOwner_.find(r.ownerId); it != routinesByOwner_.end()) {
        std::erase(it->second, r.id);
        if (it->second.empty()) routinesByOwner_.erase(it);
    }
}

void Engine::StopRoutineEntry(RoutineEntry& r) {
    if (r.done) return;
    r.done = true;
    for (RoutineId c : r.children)
        if (RoutineEntry* child = FindRoutine(c)) StopRoutineEntry(*child);
}

void Engine::StopRoutine(RoutineId id) {
    if (RoutineEntry* r = FindRoutine(id)) StopRoutineEntry(*r);
}

void Engine::StopRoutines(const Behaviour& b) {
    auto it = routinesByOwner_.find(b.GetInstanceID());
    if (it == routinesByOwner_.end()) return;
    for (RoutineId id : it->second)
        if (RoutineEntry* r = FindRoutine(id)) StopRoutineEntry(*r);
}

bool Engine::RoutineRunning(RoutineId id) const {
    RoutineEntry* r = FindRoutine(id);
    return r && !r->done;
}

// ---------------------------------------------------------------------------------------
// World.h

GameObject* Instantiate(const GameObject* original) {
    if (!original) return nullptr;
    return Engine::current().Instantiate(*original, nullptr, nullptr, nullptr, false);
}
GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original) return nullptr;
    return Engine::current().Instantiate(*original, parent, nullptr, nullptr, worldPositionStays);
}
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation) {
    if (!original) return nullptr;
    return Engine::current().Instantiate(*original, nullptr, &position, &rotation, false);
}
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
    if (!original) return nullptr;
    return Engine::current().Instantiate(*original, parent, &position, &rotation, false);
}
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
    e.MoveGameObjectToScene(go->transform()->root()->gameObject(), e.dontDestroyOnLoadScene());
}

}  // namespace engine
