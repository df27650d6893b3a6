#include "enemies/PlayerHits.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "player/NewMovement.h"

namespace game::playerhits {

// A hit may land on a collider below the player's body; the body answers for it.
void Hurt(engine::GameObject* player, int damage) {
    if (NewMovement* nmov = player ? player->GetComponentInParent<NewMovement>() : nullptr)
        nmov->GetHurt(damage, true, 1, false, false);
}

void Launch(engine::GameObject* player, engine::Vector3 from, float strength, float maxDistance) {
    if (NewMovement* nmov = player ? player->GetComponent<NewMovement>() : nullptr)
        nmov->Launch(from, strength, maxDistance);
}

float Speed(const engine::GameObject* player) {
    const engine::Rigidbody* rb = player ? player->GetComponent<engine::Rigidbody>() : nullptr;
    return rb ? rb->velocity().magnitude() : 0;
}

}  // namespace game::playerhits
