// Removes its object a set time after a trigger contact with a collider of one tag, and
// RemoveOnTime a set time after it starts (the coin sets 5 s on a spent coin).
#pragma once
#include <string>
#include "engine/scene/Behaviour.h"

namespace game {

class RemoveOnImpact : public engine::Behaviour {
public:
    std::string otherTag;
    float timeUntilRemove = 0;  // seconds

    void OnTriggerEnter(engine::Collider& other) override;
    void RemoveSelf();

    static void Describe(engine::Schema<RemoveOnImpact>& s);
};

class RemoveOnTime : public engine::Behaviour {
public:
    float time = 0;  // seconds

    void Start() override;
    void Remove();

    static void Describe(engine::Schema<RemoveOnTime>& s);
};

}  // namespace game
