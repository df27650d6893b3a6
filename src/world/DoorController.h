// The trigger beside a door that opens it when the player, or a machine enemy, walks in:
// by occupancy (type 0), open once (1) or close once (2). An enemy's death closes the one
// it holds.
#pragma once
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace game {

class Door;

class DoorController : public engine::Behaviour {
public:
    static constexpr int kOccupancy = 0, kOpenOnce = 1, kCloseOnce = 2;

    int type = kOccupancy;
    bool reverseDirection = false;

    engine::Ref<Door> dc;  // the first door below the controller's parent
    bool open = false;
    bool playerIn = false;
    bool enemyIn = false;
    std::vector<engine::Ref<engine::GameObject>> doorUsers;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void Close();

    static void Describe(engine::Schema<DoorController>& s);

private:
    static bool IsMachine(engine::GameObject* go);
};

}  // namespace game
