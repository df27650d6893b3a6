/*
 * Answers whether an object is active, attaches and looks up its components, passes named
 * operations through the hierarchy and searches the engine's object list. Activity is worked out
 * from the parent chain on demand; only a change in that result reaches the engine, which runs the
 * lifecycle. Both ways of adding a component are meant to end in AttachComponent, which also
 * registers it with the engine.
 */
#include "engine/scene/GameObject.h"

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"

namespace engine {

GameObject* GameObject::Create(const std::string& name, Scene* scene) {
    return Engine::current().CreateObject(name, scene);
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

bool GameObject::dormant() const { return scene_ && scene_->dormant; }

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    // The flag alone doesn't decide: under an inactive parent, turning a child on gives was =
    // false and now = false, so the engine hears nothing.
    bool was = activeInHierarchy();
    activeSelf_ = value;
    bool now = activeInHierarchy();
    if (was == now) return;
    if (Engine* e = Engine::instance()) {
        if (now) e->OnActivated(*this);
        else e->OnDeactivated(*this);
    }
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c, const TypeInfo& info) {
    Component* raw = c.get();
    // Owner, type and hooks are set before RegisterComponent, so the engine never receives a
    // half-filled component.
    raw->gameObject_ = this;
    raw->type_ = &info;
    if (auto* b = dynamic_cast<Behaviour*>(raw)) b->hooks_ = info.hooks;
    components_.push_back(std::move(c));
    ++componentEpoch_;
    ContactHooksChanged();
    if (Engine* e = Engine::instance()) e->RegisterComponent(*raw);
    return raw;
}

// Cached until ContactHooksChanged clears the flag. Behaviours that haven't woken are left out, so
// waking one must clear it too, or its contact hooks stay missing from the mask.
uint32_t GameObject::contactHooks() const {
    if (!contactHooksKnown_) {
        contactHooks_ = 0;
        for (auto& c : components_)
            if (auto* b = dynamic_cast<const Behaviour*>(c.get()); b && b->awoken()) contactHooks_ |= b->hooks_;
        contactHooks_ &= kHookContacts;
        contactHooksKnown_ = true;
    }
    return contactHooks_;
}

Component* GameObject::AddComponent(std::string_view typeName) {
    const TypeInfo* info = Registry::Find(typeName);
    if (!info || !info->create) {
        Log::Error("no component type named \"" + std::string(typeName) + "\"");
        return nullptr;
    }
    return info->create(*this);
}

Component* GameObject::GetComponent(std::string_view typeName) const {
    const TypeInfo* info = Registry::Find(typeName);
    if (!info) return nullptr;
    for (auto& c : components_)
        if (!c->pendingDestroy() && info->isInstance(c.get())) return c.get();
    return nullptr;
}

void GameObject::SendMessage(const std::string& op, const OpArg& arg) const {
    // Index loop: an operation may add components.
    for (size_t i = 0; i < components_.size(); ++i) {
        // The raw pointer outlives a reallocation of components_, since only the owning pointers
        // move.
        Component* c = components_[i].get();
        if (!c->pendingDestroy()) c->CallOp(op, arg);
    }
}

void GameObject::BroadcastMessage(const std::string& op, const OpArg& arg) const {
    SendMessage(op, arg);
    // A copy, so an operation that reparents children can't upset the loop.
    auto children = transform_->children();
    for (Transform* c : children) c->gameObject()->BroadcastMessage(op, arg);
}

void GameObject::SendMessageUpwards(const std::string& op, const OpArg& arg) const {
    // The parent is read after the object's own operations ran, so reparenting there changes the
    // path.
    for (Transform* t = transform_; t; t = t->parent()) t->gameObject()->SendMessage(op, arg);
}

GameObject* GameObject::Find(std::string_view name) {
    for (auto& go : Engine::current().objects())
        if (go && !go->pendingDestroy_ && !go->dormant() && go->name_ == name && go->activeInHierarchy())
            return go.get();
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (auto& go : Engine::current().objects())
        if (go && !go->pendingDestroy_ && !go->dormant() && go->tag_ == tag && go->activeInHierarchy())
            return go.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (auto& go : Engine::current().objects())
        if (go && !go->pendingDestroy_ && !go->dormant() && go->tag_ == tag && go->activeInHierarchy())
            out.push_back(go.get());
    return out;
}

}  // namespace engine
