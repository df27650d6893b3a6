// Small shooting ranges for the beam: husks built from boxes on the enemy hit layer, walls,
// glass and breakables, a camera tagged "MainCamera" carrying the style meter, and the
// weapon slots. The camera records what the shots ask of it.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "enemies/Zombie.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "player/CameraController.h"
#include "progress/StyleCalculator.h"
#include "progress/hud/StyleHUD.h"
#include "support/TestWorld.h"
#include "weapons/GunControl.h"
#include "weapons/RevolverBeam.h"
#include "world/Names.h"

namespace weapons_test {

struct Husk {
    engine::GameObject* root = nullptr;
    game::EnemyIdentifier* eid = nullptr;
    game::Zombie* zombie = nullptr;
    engine::GameObject* body = nullptr;
    engine::GameObject* head = nullptr;
    float health() const { return zombie->health; }
};

struct BeamFixture : ::testing::Test {
    void TestBody() override {}  // lets a table test build one fresh range per row

    testing_support::TestWorld world;
    engine::GameObject* cam = nullptr;
    game::CameraController* cc = nullptr;
    game::StyleHUD* hud = nullptr;
    game::GunControl* gc = nullptr;

    void SetUp() override {
        game::layer::RegisterNames();
        cam = world.Make("Main Camera");
        cam->SetTag(game::tag::MainCamera);
        cc = cam->AddComponent<game::CameraController>();
        engine::GameObject* hudObj = world.Make("Style HUD");
        hudObj->SetTag(game::tag::StyleHUD);
        hudObj->transform()->SetParent(cam->transform());
        engine::GameObject* panel = world.Make("Panel");
        panel->transform()->SetParent(hudObj->transform());
        hud = hudObj->AddComponent<game::StyleHUD>();
        hudObj->AddComponent<game::StyleCalculator>();
        engine::GameObject* holder = world.Make("Weapon Holder");
        holder->SetTag(game::tag::GunControl);
        holder->transform()->SetParent(cam->transform());
        gc = holder->AddComponent<game::GunControl>();
    }

    // A live piercing hit freezes time for a moment (real time, so steps of real time pass).
    static bool Frozen() { return engine::Time::timeScale == 0; }

    engine::BoxCollider* Box(const std::string& name, engine::Vector3 pos, engine::Vector3 size, int layer,
                             const char* tag = "Untagged", engine::GameObject* parent = nullptr) {
        engine::GameObject* go = world.Make(name, pos);
        go->SetLayer(layer);
        go->SetTag(tag);
        if (parent) go->transform()->SetParent(parent->transform());
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        return box;
    }

    // A husk standing at pos: a body box and a head box on the hit layer, each linked to it.
    Husk MakeHusk(engine::Vector3 pos, float health = 100) {
        Husk h;
        h.root = world.Make("Husk", pos);
        h.root->SetTag(game::tag::Enemy);
        h.zombie = h.root->AddComponent<game::Zombie>();
        h.zombie->health = health;
        h.eid = h.root->AddComponent<game::EnemyIdentifier>();
        h.body = Box("Chest", pos, {0.8f, 1.2f, 0.4f}, game::layer::Limb, game::tag::Body, h.root)->gameObject();
        h.body->AddComponent<game::EnemyIdentifierIdentifier>();
        h.head = Box("Head", pos + engine::Vector3(0, 1, 0), {0.4f, 0.4f, 0.4f}, game::layer::Limb, game::tag::Head,
                     h.root)->gameObject();
        h.head->AddComponent<game::EnemyIdentifierIdentifier>();
        h.zombie->chest = h.body;
        return h;
    }

    // A beam along +z from pos; hitAmount above 1 makes it a piercing shot.
    game::RevolverBeam* Beam(engine::Vector3 pos, int hitAmount = 1, int maxHitsPerTarget = 0,
                             game::BeamType type = game::BeamType::Revolver) {
        engine::GameObject* go = world.Make("Beam", pos);
        engine::GameObject* flash = world.Make("Muzzle Flash");
        flash->transform()->SetParent(go->transform());
        go->AddComponent<engine::LineRenderer>();
        auto* beam = go->AddComponent<game::RevolverBeam>();
        beam->hitAmount = hitAmount;
        beam->maxHitsPerTarget = maxHitsPerTarget;
        beam->beamType = type;
        beam->damage = 1;
        return beam;
    }
};

}  // namespace weapons_test
