// A small arena for the combat tests: a floor, the player built from the game's own template
// (camera, arm holder and arm included) and activated as the level's start trigger would,
// husks and combat objects made from their templates, and a gamepad to press the punch key.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "combat/FistControl.h"
#include "combat/Punch.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/ZombieMelee.h"
#include "enemies/ZombieProjectiles.h"
#include "engine/data/DataLibrary.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/Prefs.h"
#include "player/CameraController.h"
#include "player/NewMovement.h"
#include "support/TestWorld.h"

struct CombatRig {
    testing_support::TestWorld w;
    engine::GameObject* player = nullptr;
    game::NewMovement* body = nullptr;
    game::CameraController* cam = nullptr;
    game::FistControl* fists = nullptr;
    game::Punch* arm = nullptr;

    static engine::GameObject* Template(const std::string& name) {
        std::vector<std::string> errors;
        engine::GameObject* t = engine::DataLibrary::Get().GetTemplate(name, errors);
        if (!t) ADD_FAILURE() << name << ": " << (errors.empty() ? "" : errors.front());
        return t;
    }
    engine::GameObject* Spawn(const std::string& name, engine::Vector3 at,
                              engine::Quaternion rot = engine::Quaternion::identity()) {
        engine::GameObject* t = Template(name);
        return t ? engine::Instantiate(t, at, rot) : nullptr;
    }

    // withPlayer false leaves the arena empty but for its floor.
    explicit CombatRig(bool withPlayer = true) {
        engine::Prefs::OpenInMemory();
        engine::GameObject* floor = w.Make("Floor", engine::Vector3(0, -0.5f, 0));
        floor->SetTag("Floor");
        floor->SetLayer(8);
        floor->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(80, 1, 80));
        engine::NavMeshTriangles ground;
        ground.AddBox(engine::Vector3(0, -0.5f, 0), engine::Vector3(80, 1, 80));
        engine::Navigation::Get().Build(ground);
        if (!withPlayer) return;
        // The body's middle stands 1.75 above its feet.
        player = Spawn("Player", engine::Vector3(0, 1.75f, 0));
        body = player->GetComponent<game::NewMovement>();
        cam = player->GetComponentInChildren<game::CameraController>(true);
        w.Step();
        body->activated = true;
        if (cam) cam->activated = true;
        fists = player->GetComponentInChildren<game::FistControl>(true);
        if (fists) fists->YesFist();
        w.Step();
        arm = player->GetComponentInChildren<game::Punch>();
    }

    // A husk from the template that stands still: no attack brain.
    engine::GameObject* StandingHusk(engine::Vector3 at, const char* tmpl = "enemies/Zombie") {
        engine::GameObject* h = Spawn(tmpl, at, engine::Quaternion::Euler(0, 180, 0));
        if (auto* b = h->GetComponent<game::ZombieMelee>()) b->SetEnabled(false);
        if (auto* b = h->GetComponent<game::ZombieProjectiles>()) b->SetEnabled(false);
        return h;
    }

    // Looks from the camera at a point: yaw on the body, pitch on the camera.
    void LookAt(engine::Vector3 point) {
        const engine::Vector3 d = point - cam->transform()->position();
        cam->rotationY = std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg;
        cam->rotationX = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * engine::Mathf::Rad2Deg;
        w.Step();
    }

    // Taps the punch key (the pad's north button) for one frame.
    void PressPunch() {
        engine::Gamepad& pad = engine::InputSystem::Get().ConnectGamepad();
        pad.SetButton(engine::GamepadButton::North, true);
        w.Step();
        pad.SetButton(engine::GamepadButton::North, false);
        w.Step();
    }
};
