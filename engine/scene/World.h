// The scene-wide calls game code makes: instantiate, destroy, find by type, keep across
// loads. They act on the current engine.
#pragma once
#include <vector>
#include "engine/scene/Engine.h"

namespace engine {

// A copy of original (an object in a scene or a template) named "<name>(Clone)". Fields
// are copied by schema; references into the copied hierarchy point at the copies.
GameObject* Instantiate(const GameObject* original);
GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation);
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent);

template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(const T* original, Vector3 position, Quaternion rotation) {
    GameObject* go = Instantiate(original->gameObject(), position, rotation);
    return go ? go->GetComponent<T>() : nullptr;
}
template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(const T* original) {
    GameObject* go = Instantiate(original->gameObject());
    return go ? go->GetComponent<T>() : nullptr;
}

// Deferred to the end of the frame (or after delay seconds of scaled time); idempotent.
void Destroy(Object* o, float delay = 0);
void DestroyImmediate(Object* o);
void DontDestroyOnLoad(Object* o);

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    for (auto& go : Engine::current().objects()) {
        if (!go || go->dormant()) continue;
        if (!includeInactive && !go->activeInHierarchy()) continue;
        for (auto& c : go->components()) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
    }
    return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (auto& go : Engine::current().objects()) {
        if (!go || go->dormant()) continue;
        if (!includeInactive && !go->activeInHierarchy()) continue;
        for (auto& c : go->components()) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
    }
    return out;
}

}  // namespace engine
