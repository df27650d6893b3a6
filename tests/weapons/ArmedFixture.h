// A shooting range with a gun in hand: the beam ranges' camera and weapon slots, the action
// table, and a pad whose right trigger is "Fire1" and left trigger "Fire2". The gun rigs
// build on it.
#pragma once
#include <vector>
#include "engine/audio/AudioSource.h"
#include "engine/input/InputSystem.h"
#include "player/input/InputManager.h"
#include "weapons/BeamFixture.h"

namespace weapons_test {

// The live copies of a template ("<name>(Clone)"); the dormant templates are not among them.
inline std::vector<engine::GameObject*> Clones(const char* cloneName) {
    std::vector<engine::GameObject*> out;
    for (auto* t : engine::FindObjectsOfType<engine::Transform>())
        if (t->gameObject()->name() == cloneName) out.push_back(t->gameObject());
    return out;
}

struct ArmedFixture : BeamFixture {
    engine::Gamepad* pad = nullptr;

    void SetUp() override {
        BeamFixture::SetUp();
        world.MakeWith<game::InputManager>("Input");
        pad = &engine::InputSystem::Get().ConnectGamepad();
    }

    // A template as level data keeps it: dormant, so it never runs itself.
    engine::GameObject* Dormant(const char* name) {
        return engine::GameObject::Create(name, world.engine().templateScene());
    }

    // A weapon under the holder, off until drawn, with the audio source its sounds play on.
    engine::GameObject* WeaponObject(const char* name) {
        engine::GameObject* go = world.Make(name);
        go->transform()->SetParent(gc->transform());
        go->SetActive(false);
        go->AddComponent<engine::AudioSource>()->playOnAwake = false;
        return go;
    }
    // Puts the weapon in the slot and draws it.
    void Draw(engine::GameObject* weapon, game::WeaponList& slot) {
        slot.push_back(weapon);
        gc->UpdateWeaponList();
        gc->YesWeapon();
        world.Step();
    }
    static std::vector<engine::GameObject*> Live(const char* cloneName) { return Clones(cloneName); }

    void Fire1(bool held) { pad->SetRightTrigger(held ? 1.0f : 0.0f); }
    void Fire2(bool held) { pad->SetLeftTrigger(held ? 1.0f : 0.0f); }
};

}  // namespace weapons_test
