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
        engine::GameObject* go = WeaponObject("Shotgun");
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
        Draw(go, gc->slot2);
        gun->ReadyGun();
        return gun;
    }

    std::vector<engine::GameObject*> Pellets() { return Live("Pellet(Clone)"); }
};

}  // namespace weapons_test
