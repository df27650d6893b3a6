// A small arena for the husk brains: a floor with its navigation mesh, a player to chase,
// and husks made from the game's own templates.
#pragma once
#include <string>
#include "enemies/EnemyIdentifier.h"
#include "enemies/Zombie.h"
#include "enemies/ZombieMelee.h"
#include "enemies/ZombieProjectiles.h"
#include "engine/data/DataLibrary.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "support/TestWorld.h"

struct Arena {
    testing_support::TestWorld& w;
    engine::GameObject* player = nullptr;

    explicit Arena(testing_support::TestWorld& world, int difficulty = 2) : w(world) {
        engine::Prefs::OpenInMemory();
        engine::Prefs::SetInt("Diff", difficulty);
        engine::GameObject* floor = w.Make("Floor", engine::Vector3(0, -0.5f, 0));
        floor->SetTag("Floor");
        floor->SetLayer(8);
        floor->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(80, 1, 80));
        engine::NavMeshTriangles ground;
        ground.AddBox(engine::Vector3(0, -0.5f, 0), engine::Vector3(80, 1, 80));
        engine::Navigation::Get().Build(ground);

        // The player's object sits at the middle of its body, a unit above its feet.
        player = w.Make("Player", engine::Vector3(0, 1, 30));
        player->SetTag("Player");
        player->SetLayer(2);
        player->AddComponent<engine::CapsuleCollider>();
        auto* rb = player->AddComponent<engine::Rigidbody>();
        rb->SetKinematic(true);
        engine::GameObject* cam = w.Make("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetParent(player->transform(), false);
        cam->transform()->SetLocalPosition(engine::Vector3(0, 0.6f, 0));
    }

    engine::GameObject* Spawn(const std::string& templateName, engine::Vector3 at) {
        std::vector<std::string> errors;
        engine::GameObject* tmpl = engine::DataLibrary::Get().GetTemplate(templateName, errors);
        return tmpl ? engine::Instantiate(tmpl, at, engine::Quaternion::identity()) : nullptr;
    }

    // Puts the player's feet at the given point.
    void PlacePlayer(engine::Vector3 feet) { player->transform()->SetPosition(feet + engine::Vector3(0, 1, 0)); }
};
