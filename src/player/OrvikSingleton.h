// A per-type singleton component base. Subclasses pick a policy with a compile-time
// trait: `using Configure = ConfigureSingletonAttribute<SingletonFlags::NoAutoInstance>;`.
// Instance() finds the registered component, or makes or finds one on demand.
#pragma once
#include <string>
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"

namespace game {

enum class SingletonFlags : int {
    None = 0,
    NoAutoInstance = 1,
    HideAutoInstance = 2,
    NoAwakeInstance = 4,
    PersistAutoInstance = 8,
    DestroyDuplicates = 16,
};

constexpr bool HasFlag(SingletonFlags set, SingletonFlags f) {
    return (static_cast<int>(set) & static_cast<int>(f)) != 0;
}
constexpr SingletonFlags operator|(SingletonFlags a, SingletonFlags b) {
    return static_cast<SingletonFlags>(static_cast<int>(a) | static_cast<int>(b));
}

template <SingletonFlags F>
struct ConfigureSingletonAttribute {
    static constexpr SingletonFlags Flags = F;
};

// The non-generic base, so that code can ask "is this a singleton" without knowing T.
class OrvikSingletonBase : public engine::Behaviour {};

template <class T>
class OrvikSingleton : public OrvikSingletonBase {
public:
    static constexpr SingletonFlags flags = [] {
        if constexpr (requires { T::Configure::Flags; }) return T::Configure::Flags;
        else return SingletonFlags::None;
    }();

    static T* Instance() {
        if (T* live = instance.get()) return live;
        T* made = Initialize();
        instance = made;
        return made;
    }
    static void SetInstance(T* value) { instance = value; }

    // Subclasses that override these must call them first.
    void Awake() override {
        T* live = instance.get();
        if (live && HasFlag(flags, SingletonFlags::DestroyDuplicates) && live != self()) {
            engine::Destroy(this);
            return;
        }
        if (HasFlag(flags, SingletonFlags::NoAwakeInstance)) return;
        if (live && live->isActiveAndEnabled() && !isActiveAndEnabled()) return;
        instance = self();
    }
    void OnEnable() override {
        // A duplicate that removed itself on waking must not take over on its way out.
        if (!pendingDestroy()) instance = self();
    }

private:
    T* self() { return static_cast<T*>(this); }

    static T* Initialize() {
        if (HasFlag(flags, SingletonFlags::NoAutoInstance)) {
            engine::Scene* active = engine::Engine::current().activeScene();
            if (active && active->isLoaded) return nullptr;
            return engine::FindObjectOfType<T>();
        }
        engine::GameObject* go = engine::GameObject::Create(engine::detail::TypeNameOf<T>());
        // Hidden objects have no meaning headless and are never saved: there is no scene saving.
        if (HasFlag(flags, SingletonFlags::PersistAutoInstance)) engine::DontDestroyOnLoad(go);
        return go->AddComponent<T>();
    }

    static inline engine::Ref<T> instance;
};

}  // namespace game
