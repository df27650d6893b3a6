// An object in a scene: name, tag, layer, active flag, its transform and its components.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
public:
    // Makes an active object at the origin in the active scene (or the given one).
    static GameObject* Create(const std::string& name = "GameObject", Scene* scene = nullptr);

    const std::string& name() const override { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int l) {
        if ((l & 31) == layer_) return;
        layer_ = l & 31;
        ++layerEpoch_;
    }
    // Rises whenever any object changes layer: physics re-reads layers only then.
    static uint64_t layerEpoch() { return layerEpoch_; }
    // Rises whenever a component is added anywhere: a search by type that found nothing
    // cannot find anything until it rises.
    static uint64_t componentEpoch() { return componentEpoch_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool value);

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T> T* AddComponent();
    Component* AddComponent(std::string_view typeName);  // null for an unknown type

    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;
    Component* GetComponent(std::string_view typeName) const;

    // Calls the named operation on every component of this object that has it.
    void SendMessage(const std::string& op, const OpArg& arg = {}) const;
    // The same on this object and all its descendants.
    void BroadcastMessage(const std::string& op, const OpArg& arg = {}) const;
    void SendMessageUpwards(const std::string& op, const OpArg& arg = {}) const;

    static GameObject* Find(std::string_view name);  // active objects only
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    bool pendingDestroy() const { return pendingDestroy_; }
    bool dormant() const;  // lives in template storage: no hooks run

    // The contact hooks (kHookTriggerEnter ... kHookCollisionExit) that some woken behaviour
    // of this object overrides: physics asks before it builds an event nobody would hear.
    uint32_t contactHooks() const;

private:
    friend class Engine;
    friend class Transform;
    GameObject() = default;
    Component* AttachComponent(std::unique_ptr<Component> c, const TypeInfo& info);
    // A behaviour woke, arrived or left: the contact hooks are worked out again when asked.
    void ContactHooksChanged() { contactHooksKnown_ = false; }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool pendingDestroy_ = false;
    bool destroying_ = false;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    int engineIndex_ = -1;
    static inline uint64_t layerEpoch_ = 0;
    static inline uint64_t componentEpoch_ = 0;
    mutable uint32_t contactHooks_ = 0;
    mutable bool contactHooksKnown_ = false;
};

template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    return static_cast<T*>(AttachComponent(std::make_unique<T>(), Registry::Get<T>()));
}

namespace detail {
template <class T, class F>
bool WalkChildren(const GameObject* go, bool includeInactive, F&& f) {
    if (!includeInactive && !go->activeInHierarchy()) return false;
    for (auto& c : go->components())
        if (auto* t = dynamic_cast<T*>(c.get()))
            if (f(t)) return true;
    for (Transform* child : go->transform()->children())
        if (WalkChildren<T>(child->gameObject(), includeInactive, f)) return true;
    return false;
}
}  // namespace detail

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    detail::WalkChildren<T>(this, includeInactive, [&](T* t) { found = t; return true; });
    return found;
}
template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    detail::WalkChildren<T>(this, includeInactive, [&](T* t) { out.push_back(t); return false; });
    return out;
}
template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (Transform* t = transform_; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (!includeInactive && !go->activeInHierarchy()) continue;
        if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}
template <class T>
std::vector<T*> GameObject::GetComponentsInParent(bool includeInactive) const {
    std::vector<T*> out;
    for (Transform* t = transform_; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (!includeInactive && !go->activeInHierarchy()) continue;
        for (T* c : go->GetComponents<T>()) out.push_back(c);
    }
    return out;
}

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <class T> T* Component::GetComponentInChildren(bool i) const { return gameObject_->GetComponentInChildren<T>(i); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool i) const {
    return gameObject_->GetComponentsInChildren<T>(i);
}
template <class T> T* Component::GetComponentInParent(bool i) const { return gameObject_->GetComponentInParent<T>(i); }

}  // namespace engine

// AddComponent<T> needs Registry::Get<T>, defined with the schema machinery.
#include "engine/scene/Schema.h"
