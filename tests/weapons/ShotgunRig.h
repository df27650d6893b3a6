// A shotgun in the player's hands: the camera tagged "MainCamera" at the origin looking
// along +z, the weapon holder with its action table, and one shotgun of the given variation
// with dormant pellet, grenade-core and explosion templates of its own.
#pragma once
#include <vector>
#include "combat/Projectile.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "weapons/ArmedFixture.h"
#include "weapons/Shotgun.h"

namespace weapons_test {

struct ShotgunRig : ArmedFixture {
    game::Shotgun* gun = nullptr;
    engine::GameObject* pellet = nullptr;
    engine::GameObject* core = nullptr;
    engine::GameObject* blast = nullptr;

    void SetUp() override {
        ArmedFixture::SetUp();
        pellet = Dormant("Pellet");
        pellet->AddComponent<game::Projectile>();
        core = Dormant("Core");
        core->AddComponent<engine::SphereCollider>();
        core->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
        blast = Dormant("Blast");
    }

    // Draws a shotgun of the variation with one muzzle and readies it.
    game::Shotgun* Give(int variation, float spread = 10) {
        engine::GameObject* go = world.Make("Shotgun");
        go->transform()->SetParent(gc->transform());
        go->SetActive(false);
        go->AddComponent<engine::AudioSource>();
        engine::GameObject* muzzle = world.Make("Muzzle");
        muzzle->transform()->SetParent(go->transform());
        gun = go->AddComponent<game::Shotgun>();
        gun->variation = variation;
        gun->spread = spread;
        gun->bullet = pellet;
        gun->grenade = core;
        gun->explosion = blast;
        gun->shootPoints.emplace_back(muzzle->transform());
        gun->shotgunZoneLayerMask = engine::LayerMask(1 << game::layer::Limb);
        gc->slot2.push_back(go);
        gc->UpdateWeaponList();
        gc->YesWeapon();
        world.Step();
        gun->ReadyGun();
        return gun;
    }

    // Live copies only: the dormant templates are not among them.
    static std::vector<engine::GameObject*> Live(const char* cloneName) {
        std::vector<engine::GameObject*> out;
        for (auto* t : engine::FindObjectsOfType<engine::Transform>())
            if (t->gameObject()->name() == cloneName) out.push_back(t->gameObject());
        return out;
    }
    std::vector<engine::GameObject*> Pellets() { return Live("Pellet(Clone)"); }
};

}  // namespace weapons_test
