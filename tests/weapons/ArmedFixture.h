// A shooting range with a gun in hand: the beam ranges' camera and weapon slots, the action
// table, and a pad whose right trigger is "Fire1" and left trigger "Fire2". The gun rigs
// build on it.
#pragma once
#include "engine/input/InputSystem.h"
#include "player/input/InputManager.h"
#include "weapons/BeamFixture.h"

namespace weapons_test {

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

    void Fire1(bool held) { pad->SetRightTrigger(held ? 1.0f : 0.0f); }
    void Fire2(bool held) { pad->SetLeftTrigger(held ? 1.0f : 0.0f); }
};

}  // namespace weapons_test
