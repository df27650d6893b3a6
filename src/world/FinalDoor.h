// The level-exit door group: opened after the boss (by its bar) or at the level's start (a
// FinalDoorOpener below it), it ends the arena music, lights up, swaps its renderers to the
// lit materials and opens its doors a second later; the opener may start the clock and music.
#pragma once
#include <memory>
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Material;
}

namespace game {

class Door;

class FinalDoor : public engine::Behaviour {
public:
    std::vector<engine::Ref<Door>> doors;
    engine::Ref<engine::GameObject> doorLight;  // default: the first light below
    bool startOpen = false;
    std::vector<std::shared_ptr<engine::Material>> offMaterials, onMaterials;  // parallel lists
    bool levelNameOnOpen = false;

    void Start() override;

    void Open();
    void OpenDoors();
    void LevelNameGo();

    static void Describe(engine::Schema<FinalDoor>& s);
};

class FinalDoorOpener : public engine::Behaviour {
public:
    bool startTimer = false;
    bool startMusic = false;

    void Awake() override;
    void GoTime();

    static void Describe(engine::Schema<FinalDoorOpener>& s);
};

}  // namespace game
