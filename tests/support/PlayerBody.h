// The player's physical body as the player template builds it: tagged and layered root
// with a rotation-locked rigid body and a frictionless capsule, and the feet trigger with
// its ground check. Fixtures add the movement, camera and the rest on top.
#pragma once
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "player/GroundCheck.h"
#include "support/TestWorld.h"
#include "world/Names.h"

namespace testing_support {

struct PlayerBody {
    engine::GameObject* root = nullptr;
    engine::Rigidbody* rb = nullptr;
    game::GroundCheck* gc = nullptr;
};

// The body stands with its feet at feet.
inline PlayerBody MakePlayerBody(TestWorld& w, engine::Vector3 feet) {
    PlayerBody b;
    b.root = w.Make("Player", feet + engine::Vector3{0, 1.75f, 0});
    b.root->SetTag(game::tag::Player);
    b.root->SetLayer(game::layer::Player);
    b.rb = b.root->AddComponent<engine::Rigidbody>();
    b.rb->SetMass(1);
    b.rb->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    auto* capsule = b.root->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.5f);
    capsule->SetHeight(3.5f);
    capsule->SetFriction(0);  // the body's own rules set its speed, not the floor

    engine::GameObject* feetObj = w.Make("GroundCheck");
    feetObj->transform()->SetParent(b.root->transform(), false);
    feetObj->transform()->SetLocalPosition({0, -1.75f, 0});
    auto* feetBox = feetObj->AddComponent<engine::BoxCollider>();
    feetBox->SetSize({0.6f, 0.3f, 0.6f});  // inside the capsule, so walls are not ground
    feetBox->SetTrigger(true);
    b.gc = feetObj->AddComponent<game::GroundCheck>();
    return b;
}

}  // namespace testing_support
