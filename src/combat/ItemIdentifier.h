// Items the arm can carry (skulls, readables) and the sockets they go into. The arm picks an
// item up, hangs it at its holder, throws it or puts it into an ItemPlaceZone, which checks
// whether it holds the kind it wants and switches its objects, doors and arena flags.
#pragma once
#include <vector>
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Collider;
}

namespace game {

class ArenaStatus;
class Door;

enum class ItemType : int { None = 0, SkullBlue = 1, SkullRed = 2, SkullGreen = 3, Readable = 4 };

class ItemIdentifier : public engine::Behaviour {
public:
    ItemType itemType = ItemType::None;
    bool pickedUp = false;
    bool reverseTransformSettings = false;  // the put-down pose is the held one
    engine::Vector3 putDownPosition;
    engine::Vector3 putDownRotation;  // Euler angles
    engine::Vector3 putDownScale = engine::Vector3::one();
    engine::Ref<engine::GameObject> pickUpSound;

    static void Describe(engine::Schema<ItemIdentifier>& s);
};

class ItemPlaceZone : public engine::Behaviour {
public:
    ItemType acceptedItemType = ItemType::None;
    std::vector<engine::Ref<engine::GameObject>> activateOnSuccess, deactivateOnSuccess, activateOnFailure;
    std::vector<engine::Ref<Door>> doors, reverseDoors;
    std::vector<engine::Ref<ArenaStatus>> arenaStatuses, reverseArenaStatuses;
    engine::Ref<engine::Collider> col;  // its own collider, off while it holds anything
    bool filled = false;  // holds an item of the accepted kind

    void Start() override;

    // Looks at the item in this socket and switches its objects, doors and arena flags.
    // Called at start and by the arm after it puts an item in or takes one out.
    void CheckItem();

    static void Describe(engine::Schema<ItemPlaceZone>& s);
};

}  // namespace game
