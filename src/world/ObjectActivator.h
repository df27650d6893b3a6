// The level's switch lists: a trigger (or, without a collider, a timer from level start)
// that turns some objects on and others off, a variant that keeps re-applying them while
// the player stays inside, and a switch that follows owned gear. Level data places them;
// the tile puzzle writes an activator's disableOnExit.
#pragma once
#include <string>
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/Callbacks.h"
#include "engine/scene/GameObject.h"

namespace game {

using ObjectList = std::vector<engine::Ref<engine::GameObject>>;

// Switches every set entry of off out, then every set entry of on in.
void SwitchLists(const ObjectList& off, const ObjectList& on);

class ObjectActivator : public engine::Behaviour {
public:
    bool oneTime = false;
    bool skippable = false;     // Escape fires a pending activation at once (cut-scenes)
    bool disableOnExit = false;  // leaving reverses the lists
    bool activated = false;      // a one-time activation happened
    float delay = 0;             // seconds from contact to activation
    ObjectList toActivate, toDisActivate;
    bool forEnemies = false;  // answers to "Enemy" colliders instead of "Player"
    bool canSkip = false;
    engine::CallbackList onActivate, onDisactivate;

    void Start() override;
    void LateUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& c) override;
    void OnCollisionExit(const engine::Collision& c) override;
    void OnDisable() override;

    void Activate();

    static void Describe(engine::Schema<ObjectActivator>& s);

private:
    bool Accepts(const engine::GameObject* other) const;
    void Enter(const engine::GameObject* other);
    void Exit(const engine::GameObject* other);
};

class ObjectActivatorStay : public engine::Behaviour {
public:
    bool oneTime = false;
    bool disableOnExit = false;
    bool activated = false;
    float delay = 0;
    ObjectList toActivate, toDisActivate;
    bool forEnemies = false;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnDisable() override;

    void Activate();

    static void Describe(engine::Schema<ObjectActivatorStay>& s);

private:
    bool Accepts(const engine::GameObject* other) const;
};

class GearCheckEnabler : public engine::Behaviour {
public:
    std::string gear;  // a gear code
    ObjectList toActivate, toDisactivate;

    void Start() override;

    static void Describe(engine::Schema<GearCheckEnabler>& s);
};

}  // namespace game
