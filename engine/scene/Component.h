// A part of a GameObject. Behaviour adds the enabled flag and the engine's hooks.
#pragma once
#include <string>
#include <vector>
#include "engine/scene/Object.h"
#include "engine/scene/Value.h"

namespace engine {

class GameObject;
class Transform;
struct TypeInfo;
template <class T>
class Schema;  // engine/scene/Schema.h; component headers declare Describe with it

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const override;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;
    const TypeInfo& type() const { return *type_; }

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

    // Calls the named operation on this component; false if it has none.
    bool CallOp(std::string_view op, const OpArg& arg = {});
    void SendMessage(const std::string& op, const OpArg& arg = {}) const;

    // True once Destroy was asked for this component or its object.
    bool pendingDestroy() const { return pendingDestroy_; }

private:
    friend class Engine;
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool pendingDestroy_ = false;
};

}  // namespace engine
