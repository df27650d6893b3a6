// The nailgun in the player's hands, for the arsenal tests: the armed range (camera tagged
// "MainCamera" at the origin looking along +z, the weapon holder with its charges and action
// table), one nailgun of a given variation with dormant nail, heated-nail, magnet-bolt and
// flash templates of its own, and helpers to build husks with physical bodies, walls and
// magnets.
#pragma once
#include <vector>
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "weapons/ArmedFixture.h"
#include "weapons/Magnet.h"
#include "weapons/Nail.h"
#include "weapons/Nailgun.h"
#include "weapons/WeaponCharges.h"

namespace arsenal_test {

struct NailgunRig : weapons_test::ArmedFixture {
    static constexpr float kFireRate = 5;  // hundredths of a second at full heat
    game::Nailgun* gun = nullptr;
    game::WeaponCharges* wc = nullptr;
    engine::GameObject* nail = nullptr;
    engine::GameObject* heatedNail = nullptr;
    engine::GameObject* bolt = nullptr;
    engine::GameObject* flash = nullptr;

    void SetUp() override {
        ArmedFixture::SetUp();
        wc = gc->gameObject()->AddComponent<game::WeaponCharges>();
        nail = NailTemplate("Nail", false);
        heatedNail = NailTemplate("Heated Nail", true);
        bolt = Dormant("Bolt");
        bolt->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
        flash = Dormant("Flash");
        flash->AddComponent<engine::AudioSource>()->playOnAwake = false;
    }

    // A nail as its template keeps it: a light, gravity-free body on the shot layer, tagged as
    // metal for magnets, sweeping so that it cannot pass through a thin limb in one step.
    engine::GameObject* NailTemplate(const char* name, bool heated, float damage = 1) {
        engine::GameObject* go = Dormant(name);
        go->SetLayer(game::layer::Projectile);
        go->SetTag(game::tag::Metal);
        go->AddComponent<engine::SphereCollider>()->SetRadius(0.05f);
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        body->SetMass(0.1f);
        body->SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
        auto* n = go->AddComponent<game::Nail>();
        n->damage = damage;
        n->heated = heated;
        return go;
    }

    // Draws a nailgun of the variation with two muzzles, two sink images and the animation's
    // ready-to-fire already given.
    game::Nailgun* Give(int variation) {
        engine::GameObject* go = WeaponObject("Nailgun");
        gun = go->AddComponent<game::Nailgun>();
        for (const char* name : {"Muzzle A", "Muzzle B"}) {
            engine::GameObject* muzzle = world.Make(name);
            muzzle->transform()->SetParent(go->transform());
            gun->shootPoints.emplace_back(muzzle->transform());
        }
        for (const char* name : {"Sink 1", "Sink 2"}) {
            engine::GameObject* image = world.Make(name);
            image->transform()->SetParent(go->transform());
            gun->heatSinkImages.emplace_back(image->AddComponent<engine::Image>());
        }
        gun->variation = variation;
        gun->fireRate = kFireRate;
        gun->spread = 3;
        gun->nail = nail;
        gun->heatedNail = heatedNail;
        gun->magnetNail = bolt;
        gun->muzzleFlash = flash;
        gun->muzzleFlash2 = flash;
        Draw(go, gc->slot3);
        gun->CanShoot();
        return gun;
    }

    size_t Nails() { return Live("Nail(Clone)").size(); }
    size_t HeatedNails() { return Live("Heated Nail(Clone)").size(); }
    // Nails leave the range at once, so counts stay what the gun fired.
    void ClearNails() {
        for (auto* n : Live("Nail(Clone)")) engine::DestroyImmediate(n);
        for (auto* n : Live("Heated Nail(Clone)")) engine::DestroyImmediate(n);
    }

    // A husk whose main collider carries a body physics moves (as a knocked-back husk's does),
    // so magnets can pull it.
    weapons_test::Husk MovableHusk(engine::Vector3 pos, float health = 100) {
        weapons_test::Husk h = MakeHusk(pos, health);
        h.root->SetLayer(game::layer::EnemyTrigger);
        h.root->AddComponent<engine::CapsuleCollider>();
        auto* body = h.root->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
        return h;
    }

    // A magnet sphere of the radius at pos, on a kinematic body of its own.
    game::Magnet* MakeMagnet(engine::Vector3 pos, float radius = 10, float strength = 10) {
        engine::GameObject* go = world.Make("Magnet", pos);
        go->SetLayer(game::layer::Projectile);
        auto* sphere = go->AddComponent<engine::SphereCollider>();
        sphere->SetRadius(radius);
        sphere->SetTrigger(true);
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->SetKinematic(true);
        auto* m = go->AddComponent<game::Magnet>();
        m->strength = strength;
        return m;
    }
};

}  // namespace arsenal_test
