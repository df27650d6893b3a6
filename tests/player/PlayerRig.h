// A player body built in code the way the player template builds it: capsule, rigid body,
// feet and body triggers, the action table, and a floor on the geometry layer.
#pragma once
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "player/GroundCheck.h"
#include "player/NewMovement.h"
#include "player/WallCheck.h"
#include "player/input/InputManager.h"
#include "support/TestWorld.h"
#include "world/Names.h"

namespace player_test {

inline engine::GameObject* Box(testing_support::TestWorld& w, const char* name, engine::Vector3 center,
                               engine::Vector3 size, int layer = game::layer::Environment) {
    engine::GameObject* go = w.Make(name, center);
    go->SetLayer(layer);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetFriction(0);
    return go;
}

struct PlayerRig {
    static constexpr float kStep = 0.02f;  // one frame is one physics step
    engine::GameObject* root = nullptr;
    game::NewMovement* nm = nullptr;
    engine::Rigidbody* rb = nullptr;
    game::GroundCheck* gc = nullptr;
    game::WallCheck* wc = nullptr;
    engine::Gamepad* pad = nullptr;

    // The body stands with its feet at feetY.
    explicit PlayerRig(testing_support::TestWorld& w, engine::Vector3 feet = {0, 0, 0}) {
        engine::Prefs::OpenInMemory();
        engine::Time::fixedDeltaTime = kStep;
        w.MakeWith<game::InputManager>("Input");
        pad = &engine::InputSystem::Get().ConnectGamepad();
        root = w.Make("Player", feet + engine::Vector3{0, 1.75f, 0});
        root->SetTag(game::tag::Player);
        root->SetLayer(game::layer::Player);
        rb = root->AddComponent<engine::Rigidbody>();
        rb->SetMass(1);
        rb->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
        auto* capsule = root->AddComponent<engine::CapsuleCollider>();
        capsule->SetRadius(0.5f);
        capsule->SetHeight(3.5f);
        capsule->SetFriction(0);  // the body's own rules set its speed, not the floor

        engine::GameObject* feetObj = w.Make("GroundCheck");
        feetObj->transform()->SetParent(root->transform(), false);
        feetObj->transform()->SetLocalPosition({0, -1.75f, 0});
        auto* feetBox = feetObj->AddComponent<engine::BoxCollider>();
        feetBox->SetSize({0.6f, 0.3f, 0.6f});  // inside the capsule, so walls are not ground
        feetBox->SetTrigger(true);
        gc = feetObj->AddComponent<game::GroundCheck>();

        engine::GameObject* body = w.Make("WallCheck");
        body->transform()->SetParent(root->transform(), false);
        auto* bodyCapsule = body->AddComponent<engine::CapsuleCollider>();
        bodyCapsule->SetRadius(1.0f);
        bodyCapsule->SetHeight(3.0f);
        bodyCapsule->SetTrigger(true);
        wc = body->AddComponent<game::WallCheck>();

        nm = root->AddComponent<game::NewMovement>();
        nm->walkSpeed = 300;
        nm->jumpPower = 0.15f;
        nm->airAcceleration = 50;
        nm->wallJumpPower = 0.25f;
        nm->lmask = game::layer::EnvironmentMask;
        nm->gc = gc;
        nm->activated = true;
    }

    void Hold(engine::GamepadButton b, bool down = true) { pad->SetButton(b, down); }
    // The run speed per physics step factor: walkSpeed × step.
    float Unit() const { return nm->walkSpeed * kStep; }
};

}  // namespace player_test
