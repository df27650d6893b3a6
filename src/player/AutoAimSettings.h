// The options slider for the auto-aim window's size: shows the stored amount and stores
// what the player sets. A slider holding the marker value is refilled from the store and
// the marker itself is never stored. Custom levels remove it.
#pragma once
#include "engine/scene/GameObject.h"
#include "player/LockedOrvikBehaviour.h"

namespace engine {
class Slider;
}

namespace game {

class AutoAimSettings : public LockedOrvikBehaviour {
public:
    static constexpr float kReloadMarker = 0.16942f;

    void Start() override;
    void FixedUpdate() override;

    void SetAmount(float amount);

    static void Describe(engine::Schema<AutoAimSettings>& s);

private:
    void Reload();
    float SliderValue() const;
    void SetSliderValue(float value);
};

}  // namespace game
