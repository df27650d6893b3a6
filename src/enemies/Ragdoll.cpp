#include "enemies/Ragdoll.h"
#include "enemies/Peers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace game::ragdoll {

void DestroyJoint(engine::GameObject* part) {
    if (engine::Component* joint = peers::On(part, "CharacterJoint")) engine::Destroy(joint);
}

void Flatten(engine::GameObject* part, engine::Vector3 root, float pull) {
    engine::Vector3 p = part->transform()->position();
    part->transform()->SetPosition(engine::Vector3(p.x, root.y + 0.1f, p.z));
}

void Disable(engine::GameObject* part) {
    for (engine::Component* joint : peers::InChildren(part, "CharacterJoint")) engine::Destroy(joint);
}

void Unfreeze(engine::GameObject* part) {}

}  // namespace game::ragdoll
