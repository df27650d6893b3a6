// A revolver in the player's hands: the camera tagged "MainCamera" (a stand-in controller
// supplies the field of view at rest), the weapon holder with its slots, charges and action
// table, and one revolver of the given variation with its barrel, charge effect, cylinder
// and beam templates.
#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "weapons/ArmedFixture.h"
#include "weapons/Revolver.h"
#include "weapons/SecondaryRevolver.h"
#include "weapons/Turn.h"
#include "weapons/WeaponCharges.h"

namespace weapons_test {

struct RevolverRig : ArmedFixture {
    engine::Camera* camera = nullptr;
    game::WeaponCharges* wc = nullptr;
    game::Revolver* rev = nullptr;
    engine::GameObject* barrel = nullptr;
    engine::GameObject* normalBeam = nullptr;
    engine::GameObject* chargedBeam = nullptr;

    void SetUp() override {
        ArmedFixture::SetUp();
        camera = cam->AddComponent<engine::Camera>();
        camera->fieldOfView = 105;
        wc = gc->gameObject()->AddComponent<game::WeaponCharges>();
        normalBeam = BeamTemplate("Revolver Beam", 1);
        chargedBeam = BeamTemplate("Revolver Beam Super", 3);
    }

    engine::GameObject* BeamTemplate(const char* name, int hitAmount) {
        engine::GameObject* go = Dormant(name);
        go->AddComponent<engine::LineRenderer>();
        go->AddComponent<game::RevolverBeam>()->hitAmount = hitAmount;
        return go;
    }

    // Adds the revolver to slot 1 and draws it.
    game::Revolver* Give(int variation) {
        engine::GameObject* gun = world.Make("Revolver");
        gun->transform()->SetParent(gc->transform());
        gun->SetActive(false);
        gun->AddComponent<engine::AudioSource>();
        barrel = world.Make("Barrel");
        barrel->transform()->SetParent(gun->transform());
        barrel->transform()->SetLocalPosition({0.3f, -0.2f, 0.8f});
        engine::GameObject* effect = world.Make("Charge Effect");
        effect->transform()->SetParent(barrel->transform());
        effect->AddComponent<engine::Light>();
        effect->AddComponent<engine::AudioSource>();
        engine::GameObject* cylinder = world.Make("Cylinder");
        cylinder->transform()->SetParent(gun->transform());
        cylinder->AddComponent<game::Turn>();
        rev = gun->AddComponent<game::Revolver>();
        rev->gunVariation = variation;
        rev->revolverBeam = normalBeam;
        rev->revolverBeamSuper = chargedBeam;
        rev->gunBarrel = barrel;
        if (variation == 2) {
            engine::GameObject* second = world.Make("Second Revolver");
            second->transform()->SetParent(gun->transform());
            second->SetActive(false);
            engine::GameObject* secondBarrel = world.Make("Second Barrel");
            secondBarrel->transform()->SetParent(second->transform());
            second->AddComponent<engine::AudioSource>();
            second->AddComponent<game::SecondaryRevolver>();
        }
        gc->slot1.push_back(gun);
        gc->UpdateWeaponList();
        gc->YesWeapon();
        world.Step();
        return rev;
    }

    // The live beams a shot spawned (the inactive templates are not among them).
    std::vector<game::RevolverBeam*> Shots() { return engine::FindObjectsOfType<game::RevolverBeam>(); }
};

}  // namespace weapons_test
