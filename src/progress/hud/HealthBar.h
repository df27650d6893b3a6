// The HUD's health display: sliders that show the player's health with an after-image
// trailing behind losses, a hard-damage slider, and the health number (or the health cap
// that hard damage leaves). Each HUD layout carries one; it reads the player every frame.
#pragma once
#include <vector>
#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace game {

class NewMovement;

class HealthBar : public engine::Behaviour {
public:
    // Set per HUD.
    std::vector<engine::Ref<engine::Slider>> hpSliders;
    std::vector<engine::Ref<engine::Slider>> afterImageSliders;
    engine::Ref<engine::Slider> antiHpSlider;
    engine::Ref<engine::Text> hpText;
    bool changeTextColor = false;
    bool yellowColor = false;
    engine::Color normalTextColor = engine::Color::white();
    bool antiHpText = false;  // the text shows "/" and the cap left by hard damage

    // Running state.
    engine::Ref<NewMovement> nmov;  // the "Player" object's when unset
    float hp = 0;
    float antiHp = 0;

    void Start() override;
    void Update() override;

    static void Describe(engine::Schema<HealthBar>& s);
};

}  // namespace game
