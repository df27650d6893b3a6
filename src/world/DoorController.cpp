// Door triggers: who is inside decides whether the door is held open.
#include "world/DoorController.h"

#include <algorithm>
#include "enemies/EnemyIdentifier.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "world/Door.h"
#include "world/Names.h"

using namespace engine;

namespace game {

// A door set in the level data wins. With no parent to search, dc stays empty and Update returns
// at once.
void DoorController::Awake() {
    if (dc) return;
    if (Transform* parent = transform()->parent()) dc = parent->gameObject()->GetComponentInChildren<Door>(true);
}

void DoorController::Update() {
    Door* door = dc.get();
    if (!door) return;
    // open is this controller's own hold on the door, not the door's position, so a long stay
    // sends one Open and not one per frame. While the door is locked neither branch runs; a
    // visitor still inside is served after the unlock.
    if ((playerIn || enemyIn) && !open && !door->locked) {
        open = true;
        door->reverseDirection = reverseDirection;
        if (playerIn) door->Optimize();
        if (type == kCloseOnce) {
            door->Close(false);
            Destroy(this);
            return;
        }
        // Counts as an enemy's request only while no player is inside.
        door->Open(!playerIn, false);
        if (type == kOpenOnce) {
            Destroy(this);
            return;
        }
    } else if (!playerIn && !enemyIn && open && !door->locked) {
        Close();
    }
    if (enemyIn) {
        // A machine destroyed or switched off inside may send no exit, so its entry is dropped
        // here; otherwise enemyIn would hold the door open.
        std::erase_if(doorUsers, [](const Ref<GameObject>& user) { return !user || !user->activeInHierarchy(); });
        if (doorUsers.empty()) enemyIn = false;
    }
    // Leaving a locked door skips the closing branch, so open can outlast the door's closing. It
    // is cleared here, or someone entering before the unlock would get no Open.
    if (!playerIn && !enemyIn && door->AtClosedPos()) open = false;
}

bool DoorController::IsMachine(GameObject* go) {
    auto* eid = go->GetComponent<EnemyIdentifier>();
    return eid && eid->type == EnemyType::Machine;
}

void DoorController::OnTriggerEnter(Collider& other) {
    GameObject* go = other.gameObject();
    if (go->CompareTag(tag::Player)) {
        playerIn = true;
    } else if (go->CompareTag(tag::Enemy) && !open && IsMachine(go)) {
        enemyIn = true;
        doorUsers.emplace_back(go);
    }
}

void DoorController::OnTriggerExit(Collider& other) {
    GameObject* go = other.gameObject();
    if (go->CompareTag(tag::Player)) {
        playerIn = false;
    } else if (go->CompareTag(tag::Enemy) && IsMachine(go)) {
        // Drops every entry of this machine, repeats included. With two machines inside, one
        // leaving keeps enemyIn true.
        std::erase_if(doorUsers, [go](const Ref<GameObject>& user) { return user.get() == go; });
        enemyIn = !doorUsers.empty();
    }
}

void DoorController::Close() {
    open = false;
    if (dc) dc->Close(false);
}

void DoorController::Describe(Schema<DoorController>& s) {
    s.field("type", &DoorController::type)
        .field("reverseDirection", &DoorController::reverseDirection)
        .field("dc", &DoorController::dc)
        .op("Close", &DoorController::Close);
}

ENGINE_REGISTER(DoorController);

}  // namespace game
