// The watchers the doorless challenge needs: one on a door, one on a holdable item. Each
// fails the level's doorless challenge the first time its door opens or its item is taken,
// then stops looking. Level data puts them beside the door or the item.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class Door;
class ItemIdentifier;

class DoorlessChecker : public engine::Behaviour {
public:
    engine::Ref<Door> dr;  // the door on the same object, found when not set
    bool failed = false;

    void Start() override;
    void Update() override;
    static void Describe(engine::Schema<DoorlessChecker>& s);
};

class ItemlessChecker : public engine::Behaviour {
public:
    engine::Ref<ItemIdentifier> itid;  // the item on the same object, found when not set
    bool failed = false;

    void Start() override;
    void Update() override;
    static void Describe(engine::Schema<ItemlessChecker>& s);
};

}  // namespace game
