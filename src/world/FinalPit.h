// The level's final pit: the player who drops in loses control, is drawn to the pit's
// centre line and turned to a set heading; once the view settles, progress is saved and the
// run handed to the results screen. Level data places it; the physics calls it on trigger
// contacts. A rankless pit (the tutorial) only loads the next scene.
#pragma once
#include <string>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Rigidbody;
}

namespace game {

class CameraController;
class FinalRank;
class NewMovement;
class StatsManager;

class FinalPit : public engine::Behaviour {
public:
    // Set by the level data.
    float rotation = 0;  // camera heading the player is turned to (yaw, degrees)
    bool rankless = false;
    bool secondPit = false;  // the pit below the first: the player may go on from here
    std::string targetLevelName;  // a scene of the build list, or "null" for the next one
    bool musicFadeOut = false;

    engine::Ref<NewMovement> nmov;
    engine::Ref<StatsManager> sm;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::GameObject> player;
    bool rotationReady = false;
    bool infoSent = false;
    int levelNumber = 0;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

    // The scene the results go on to: the name when the build list has it ("null": the next
    // scene in build order, when there is one), else the main menu.
    static std::string LoadableOrMainMenu(const std::string& sceneName);

    static void Describe(engine::Schema<FinalPit>& s);

private:
    CameraController* Camera() const;
    void HandOver();
};

}  // namespace game
