// Small door switches placed in level data: a blocker forces the door it touches shut while
// it exists; an opener opens its door when switched on; an unlocker unlocks (and may open)
// its door when switched on.
#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioSource;
}

namespace game {

class Door;

class DoorBlocker : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> aud;
    engine::Ref<Door> blockedDoor;

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& c) override;
    void OnDestroy() override;

    static void Describe(engine::Schema<DoorBlocker>& s);
};

class DoorOpener : public engine::Behaviour {
public:
    engine::Ref<Door> door;
    void OnEnable() override;
    static void Describe(engine::Schema<DoorOpener>& s);
};

class DoorUnlocker : public engine::Behaviour {
public:
    engine::Ref<Door> door;
    bool open = false;
    void OnEnable() override;
    static void Describe(engine::Schema<DoorUnlocker>& s);
};

}  // namespace game
