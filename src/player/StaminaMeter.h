// The stamina meter on the HUD: a slider, a number, or both, showing the player's stamina
// (0 to 300, one dash per 100). The shown value chases the real one, the bar flashes white
// when it fills and red when a dash fails for want of stamina (StaminaFail, on the
// stamina-fail sound the player body spawns, asks every meter to).
#pragma once
#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioSource;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace game {

class NewMovement;

class StaminaMeter : public engine::Behaviour {
public:
    // Set per object.
    engine::Color emptyColor{0.5f, 0.5f, 0.5f, 1};
    bool changeTextColor = false;
    engine::Color normalTextColor = engine::Color::white();

    // Found at start unless set.
    engine::Ref<NewMovement> nmov;
    engine::Ref<engine::Slider> stm;
    engine::Ref<engine::Image> staminaBar;
    engine::Ref<engine::Image> staminaFlash;
    engine::Ref<engine::Text> stmText;
    engine::Ref<engine::AudioSource> aud;

    // Running state.
    float stamina = 0;
    bool intro = true;
    bool full = true;
    engine::Color origColor = engine::Color::white();
    engine::Color flashColor = engine::Color::clear();

    void Start() override;
    void Update() override;

    void Flash(bool red);

    static void Describe(engine::Schema<StaminaMeter>& s);
};

class StaminaFail : public engine::Behaviour {
public:
    void Start() override;
    static void Describe(engine::Schema<StaminaFail>& s);
};

}  // namespace game
