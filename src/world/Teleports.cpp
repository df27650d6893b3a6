// Teleport volumes for loose items and the player.
#include "world/Teleports.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Schema.h"
#include "world/Names.h"

namespace game {

void TeleportObject::OnTriggerEnter(engine::Collider& other) {
    // The layer is read from the object that carries the collider, and that object is the one
    // moved, so a parent above it stays where it was.
    if (other.gameObject()->layer() == layer::LooseItem) other.transform()->SetPosition(position);
}

void TeleportObject::Describe(engine::Schema<TeleportObject>& s) { s.field("position", &TeleportObject::position); }

ENGINE_REGISTER(TeleportObject);

void TeleportPlayer::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject()->CompareTag(tag::Player)) return;
    engine::Transform* player = other.transform();
    // notRelative takes priority, and relativeToCollider then has no effect. With an offset of (0,
    // 10, 0), this volume at (5, 0, 0) and the player at (6, 1, 0), the player lands at (5, 10, 0)
    // if relativeToCollider is set, else at (6, 11, 0).
    if (notRelative)
        player->SetPosition(objectivePosition);
    else
        player->SetPosition(relativePosition + (relativeToCollider ? transform()->position() : player->position()));
}

void TeleportPlayer::Describe(engine::Schema<TeleportPlayer>& s) {
    s.field("relativePosition", &TeleportPlayer::relativePosition)
        .field("objectivePosition", &TeleportPlayer::objectivePosition)
        .field("notRelative", &TeleportPlayer::notRelative)
        .field("relativeToCollider", &TeleportPlayer::relativeToCollider);
}

ENGINE_REGISTER(TeleportPlayer);

}  // namespace game
