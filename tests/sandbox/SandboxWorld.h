// A floor, a player with its camera looking down +z, an input pad and husks from the game's
// own template: the ground the sandbox tools, boss bars and the black hole are tried on.
#pragma once
#include <string>
#include <vector>
#include "engine/data/DataLibrary.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "player/input/InputManager.h"
#include "support/TestWorld.h"
#include "world/Names.h"

namespace sandbox_test {

struct SandboxWorld {
    testing_support::TestWorld world;
    engine::GameObject* player = nullptr;
    engine::GameObject* cam = nullptr;
    engine::Gamepad* pad = nullptr;

    SandboxWorld() {
        engine::GameObject* floor = world.Make("Floor", {0, -0.5f, 0});
        floor->SetTag(game::tag::Floor);
        floor->SetLayer(game::layer::Environment);
        floor->AddComponent<engine::BoxCollider>()->SetSize({80, 1, 80});
        engine::NavMeshTriangles ground;
        ground.AddBox({0, -0.5f, 0}, {80, 1, 80});
        engine::Navigation::Get().Build(ground);
        player = world.Make("Player", {0, 1, 0});
        player->SetTag(game::tag::Player);
        player->SetLayer(game::layer::Player);
        player->AddComponent<engine::CapsuleCollider>();
        player->AddComponent<engine::Rigidbody>()->SetKinematic(true);
        cam = world.Make("Main Camera");
        cam->SetTag(game::tag::MainCamera);
        cam->transform()->SetParent(player->transform(), false);
        cam->transform()->SetLocalPosition({0, 0.6f, 0});
        world.MakeWith<game::InputManager>("Input");
        pad = &engine::InputSystem::Get().ConnectGamepad();
    }

    engine::GameObject* Template(const std::string& name) {
        std::vector<std::string> errors;
        return engine::DataLibrary::Get().GetTemplate(name, errors);
    }
    engine::GameObject* Husk(engine::Vector3 at) {
        return engine::Instantiate(Template("enemies/Zombie"), at, engine::Quaternion::identity());
    }
    void Look(engine::Vector3 at) { cam->transform()->LookAt(at); }
    // One frame with the button held, then one with it up.
    void Tap(engine::GamepadButton b) {
        pad->SetButton(b, true);
        world.Step();
        pad->SetButton(b, false);
        world.Step();
    }
};

}  // namespace sandbox_test
