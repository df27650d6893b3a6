// The assists page: major assists behind a confirmation, game speed, damage taken, infinite
// stamina and no hard damage. It restores the stored values when it starts; each handler
// stores its setting and writes the level's assist controller at once.
#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Slider;
class Toggle;
}  // namespace engine

namespace game {

class AssistController;

class AssistOptions : public engine::Behaviour {
public:
    engine::Ref<engine::Toggle> majorEnable, infiniteStamina, disableHardDamage;
    engine::Ref<engine::Slider> gameSpeed, damageTaken;
    engine::Ref<engine::GameObject> majorPopup;    // the confirmation dialog
    engine::Ref<engine::GameObject> majorBlocker;  // shown while major assists are off
    engine::Ref<AssistController> asscon;

    void Start() override;

    void MajorCheck();
    void MajorEnable();
    void GameSpeed(float value);
    void DamageTaken(float value);
    void InfiniteStamina(bool on);
    void DisableHardDamage(bool on);

    static void Describe(engine::Schema<AssistOptions>& s);

private:
    AssistController* Assists();
};

}  // namespace game
