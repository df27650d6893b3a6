// Volumes that move what enters: TeleportObject puts loose items (layer 22) at a fixed place;
// TeleportPlayer moves the player to a fixed place or by an offset. Level data places them;
// the physics calls them on trigger contact.
#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

namespace game {

class TeleportObject : public engine::Behaviour {
public:
    engine::Vector3 position;

    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::Schema<TeleportObject>& s);
};

class TeleportPlayer : public engine::Behaviour {
public:
    engine::Vector3 relativePosition, objectivePosition;
    bool notRelative = false;         // go to objectivePosition
    bool relativeToCollider = false;  // the offset counts from the teleporter, else the player

    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::Schema<TeleportPlayer>& s);
};

}  // namespace game
