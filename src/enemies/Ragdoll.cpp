/*
 * Works on whichever part it is handed: some functions touch only that part's own body or joint,
 * while Disable and IgnoreSelfCollisions walk everything beneath it, inactive objects included. A
 * missing joint or body is passed over quietly. The height freeze set by Flatten lasts until
 * Unfreeze lifts it.
 */
#include "enemies/Ragdoll.h"

#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace game::ragdoll {

void DestroyJoint(engine::GameObject* part) {
    if (auto* joint = part->GetComponent<engine::CharacterJoint>()) engine::Destroy(joint);
}

// Old velocity is cleared first so that only the pull moves the part. With the root at (1, 5, 0),
// a part at x = 3 and a pull of 2, the part is laid at height 5.1 and gets (1 - 3) * 2 = -4 along
// x, whatever its mass.
void Flatten(engine::GameObject* part, engine::Vector3 root, float pull) {
    auto* body = part->GetComponent<engine::Rigidbody>();
    if (!body || body->pendingDestroy()) return;
    engine::Vector3 p = part->transform()->position();
    body->SetVelocity(engine::Vector3::zero());
    part->transform()->SetPosition(engine::Vector3(p.x, root.y + 0.1f, p.z));
    body->AddForce(engine::Vector3(root.x - p.x, 0, root.z - p.z) * pull, engine::ForceMode::VelocityChange);
    body->SetConstraints(engine::RigidbodyConstraints::FreezePositionY);
}

void Disable(engine::GameObject* part) {
    for (auto* joint : part->GetComponentsInChildren<engine::CharacterJoint>(true)) engine::Destroy(joint);
    for (auto* body : part->GetComponentsInChildren<engine::Rigidbody>(true)) {
        body->SetUseGravity(false);
        body->SetKinematic(true);
    }
}

void Unfreeze(engine::GameObject* part) {
    if (auto* body = part->GetComponent<engine::Rigidbody>()) body->SetConstraints(engine::RigidbodyConstraints::None);
}

void IgnoreSelfCollisions(engine::GameObject* root) {
    if (!root) return;
    // One group for the whole enemy: its parts never collide with one another, whatever
    // they are severed into or fall as.
    const int group = root->GetInstanceID();
    for (engine::Rigidbody* body : root->GetComponentsInChildren<engine::Rigidbody>(true)) body->SetCollisionGroup(group);
}

}  // namespace game::ragdoll
