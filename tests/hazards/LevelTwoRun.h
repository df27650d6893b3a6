// "Level 0-2" loaded for a run with the player from its template: the yard's husks found
// (their attack brains off, so they stand), the camera and weapon slots, a gamepad, and the
// moves a run is made of: aim, walk by the stick, change the slot's variation.
#pragma once
#include <cmath>
#include <initializer_list>
#include <vector>
#include "enemies/EnemyIdentifier.h"
#include "enemies/ZombieMelee.h"
#include "enemies/ZombieProjectiles.h"
#include "engine/data/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"
#include "player/CameraController.h"
#include "player/NewMovement.h"
#include "support/TestWorld.h"
#include "weapons/GunControl.h"
#include "weapons/Revolver.h"
#include "world/Names.h"

namespace hazards_test {

struct LevelTwoRun {
    testing_support::TestWorld world;
    engine::GameObject* player = nullptr;
    game::NewMovement* nm = nullptr;
    game::CameraController* cc = nullptr;
    game::GunControl* gc = nullptr;
    engine::Gamepad* pad = nullptr;
    std::vector<game::EnemyIdentifier*> husks;  // the yard's, west of x -20

    bool Load() {
        if (!engine::SceneManager::Get().LoadSceneNow(game::scene::Level0_2)) return false;
        for (auto* eid : engine::FindObjectsOfType<game::EnemyIdentifier>()) {
            if (eid->transform()->position().x > -20) continue;
            if (auto* b = eid->GetComponent<game::ZombieMelee>()) b->SetEnabled(false);
            if (auto* b = eid->GetComponent<game::ZombieProjectiles>()) b->SetEnabled(false);
            husks.push_back(eid);
        }
        world.Step();
        player = engine::GameObject::FindWithTag(game::tag::Player);
        nm = player ? player->GetComponent<game::NewMovement>() : nullptr;
        engine::GameObject* cam = engine::GameObject::FindWithTag(game::tag::MainCamera);
        cc = cam ? cam->GetComponent<game::CameraController>() : nullptr;
        gc = cam ? cam->GetComponentInChildren<game::GunControl>(true) : nullptr;
        if (!nm || !cc || !gc) return false;
        pad = &engine::InputSystem::Get().ConnectGamepad();
        // The player drops into the level's start trigger first, as every run begins.
        return world.StepUntil([&] { return nm->activated; }, 600);
    }

    engine::Vector3 Feet() const { return player->transform()->position() - engine::Vector3(0, 1.75f, 0); }
    void Place(engine::Vector3 feet) {
        player->transform()->SetPosition(feet + engine::Vector3(0, 1.75f, 0));
        nm->rb->SetVelocity(engine::Vector3::zero());
        world.Step();
    }
    void Aim(engine::Vector3 point) {
        const engine::Vector3 d = point - cc->transform()->position();
        cc->rotationY = std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg;
        cc->rotationX = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * engine::Mathf::Rad2Deg;
    }
    // Walks by the stick from point to point, turning the view toward each; false when a
    // point is not reached in time (a wall, a fall).
    bool WalkTo(std::initializer_list<engine::Vector3> points, float secondsEach = 8) {
        constexpr float kThere = 0.75f;  // m, across the floor
        bool reached = true;
        for (engine::Vector3 p : points) {
            reached = world.StepUntil(
                [&] {
                    engine::Vector3 d = p - Feet();
                    d.y = 0;
                    if (d.magnitude() < kThere) return true;
                    cc->rotationY = std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg;
                    cc->rotationX = 0;
                    pad->SetLeftStick({0, 1});
                    return false;
                },
                static_cast<int>(secondsEach / testing_support::TestWorld::kFrame));
            if (!reached) break;
        }
        pad->SetLeftStick({0, 0});
        world.StepSeconds(0.3f);
        return reached;
    }
    game::Revolver* Held() {
        return gc->currentWeapon ? gc->currentWeapon->GetComponent<game::Revolver>() : nullptr;
    }
    void NextVariation() {
        gc->SwitchWeapon(1, &gc->slot1, false);
        world.StepSeconds(0.6f);  // the draw
    }
};

}  // namespace hazards_test
