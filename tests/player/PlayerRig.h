// A player body as the player template builds it, with the template's movement tunables:
// capsule, rigid body, feet and body triggers, the action table, and a floor on the
// geometry layer. Tests override the tunables they examine.
#pragma once
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "player/GroundCheck.h"
#include "player/NewMovement.h"
#include "player/WallCheck.h"
#include "player/input/InputManager.h"
#include "support/PlayerBody.h"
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
        testing_support::PlayerBody made = testing_support::MakePlayerBody(w, feet);
        root = made.root;
        rb = made.rb;
        gc = made.gc;

        engine::GameObject* body = w.Make("WallCheck");
        body->transform()->SetParent(root->transform(), false);
        auto* bodyCapsule = body->AddComponent<engine::CapsuleCollider>();
        bodyCapsule->SetRadius(1.0f);
        bodyCapsule->SetHeight(3.0f);
        bodyCapsule->SetTrigger(true);
        wc = body->AddComponent<game::WallCheck>();

        nm = testing_support::AddTemplateMovement(made);
        nm->activated = true;
    }

    void Hold(engine::GamepadButton b, bool down = true) { pad->SetButton(b, down); }
    // The run speed per physics step factor: walkSpeed × step.
    float Unit() const { return nm->walkSpeed * kStep; }
};

}  // namespace player_test
