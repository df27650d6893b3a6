// Instantiate: copies an object and its subtree by schema, remapping references that point
// inside the copy. Called through World.h by game code, by scene loading for templates.
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"

namespace engine {

// Builds the hierarchy without field values: it walks the children depth first, records each
// original with its copy in map, and leaves the component pairs for Instantiate to fill. A field
// may point at an object that is copied later in the walk, so values can only be copied once the
// map is complete.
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
        // CreateObject has already given the copy its transform, filled in above, so the
        // original's is not copied as a component.
        if (comp.get() == src.transform_) continue;
        const TypeInfo& info = comp->type();
        if (!info.create) {
            Log::Warning("\"" + info.name + "\" cannot be copied: it has no factory");
            continue;
        }
        Component* copy = info.create(*c);
        // The enabled flag is carried over here directly, apart from the fields in the schema.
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
    // The copy is built with no parent and attached further down. If parent were the original
    // itself, attaching first would add the copy to the very child list being walked.
    GameObject* root = CloneObject(original, nullptr, scene, map, pairs);
    root->name_ = original.name_ + "(Clone)";
    for (auto& [src, dst] : pairs)
        for (auto& f : src->type().fields) f.copy(*dst, *src, map);

    Transform* t = root->transform_;
    if (parent) {
        // Both branches attach with the local values kept; this one then puts back the original's
        // world position and rotation. With an explicit position that is skipped, since the given
        // one is applied below.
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
        // The copy becomes a root, so the original's local values would be read as world ones.
        // With the original at local (1,0,0) under an unrotated, unscaled parent at (10,0,0), the
        // copy belongs at (11,0,0), not (1,0,0).
        t->SetPosition(original.transform_->position());
        t->SetRotation(original.transform_->rotation());
        t->SetLocalScale(original.transform_->lossyScale());
    }
    if (position) t->SetPosition(*position);
    if (rotation) t->SetRotation(*rotation);
    EndBatch();
    // The copy may be dead by the time the batch has closed; the caller then gets null rather than
    // a pointer to a destroyed object.
    return IsAlive(root) ? root : nullptr;
}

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

}  // namespace engine
