// A component with an enabled flag and the hooks the engine calls in its frame loop.
// Override the hooks publicly; the engine calls only the hooks a class overrides.
#pragma once
#include <string>
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace engine {

class Collider;
struct Collision;

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& c) {}
    virtual void OnCollisionStay(const Collision& c) {}
    virtual void OnCollisionExit(const Collision& c) {}
    virtual void OnApplicationQuit() {}

    // Delayed calls by operation name, on scaled time. They keep running while this
    // behaviour is disabled and die with it.
    void Invoke(const std::string& op, float delay);
    void InvokeRepeating(const std::string& op, float delay, float rate);
    void CancelInvoke();
    void CancelInvoke(const std::string& op);
    bool IsInvoking() const;
    bool IsInvoking(const std::string& op) const;

    // Resumable routines; they stop when the object is deactivated or destroyed.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

private:
    friend class Engine;
    friend class GameObject;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledState_ = false;  // between OnEnable and OnDisable
    uint32_t hooks_ = 0xFFFFFFFFu;
    int engineIndex_ = -1;
};

}  // namespace engine
