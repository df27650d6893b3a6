// The controls page of the pause menu: click an action's button, then press a key or mouse
// button to bind it (captured in the GUI event pass); reset the twelve bindings; set the
// mouse-wheel weapon switching. Edits the live action table and stores every change.
// TextBinds writes the key bound to an action into a help text.
#pragma once
#include <string>
#include <vector>
#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/GuiEvent.h"

namespace engine {
class Dropdown;
class Text;
class Toggle;
}  // namespace engine

namespace game {

class InputManager;
class OptionsManager;

class ControlsOptions : public engine::Behaviour, public engine::GuiEventHandler {
public:
    engine::Ref<InputManager> inman;
    engine::Ref<OptionsManager> opm;
    // The key name on each action's button; each text is a child of a button named after
    // its action.
    engine::Ref<engine::Text> wText, sText, aText, dText, jumpText, dodgeText, slideText, fire1Text, fire2Text,
        punchText, lastUsedWeaponText, changeVariation;
    std::vector<engine::Ref<engine::Text>> allTexts;  // the twelve above, in that order
    engine::Ref<engine::Toggle> scrollWheel;
    engine::Ref<engine::GameObject> scrollSettings;  // shown while wheel switching is on
    engine::Ref<engine::Dropdown> variationWheel;    // 0 weapons, 1 variations, 2 both
    engine::Ref<engine::Toggle> reverseWheel;
    engine::Color normalColor = engine::Color::white();
    engine::Color pressedColor = engine::Color::white();

    // Running state.
    engine::Ref<engine::GameObject> currentKey;  // the button being captured
    bool canUnpause = false;

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnGUI(const engine::GuiEvent& current) override;

    void ChangeKey(engine::GameObject* button);
    void ResetKeys();
    void ScrollOn(bool on);
    void ScrollVariations(int index);
    void ScrollReverse(bool on);

    static void Describe(engine::Schema<ControlsOptions>& s);

private:
    void Find();
    void Bind(int code);
    void EndCapture();
    void PaintButton(engine::Color color);
};

class TextBinds : public engine::Behaviour {
public:
    std::string text1, input, text2;
    engine::Ref<engine::Text> text;

    void OnEnable() override;
    static void Describe(engine::Schema<TextBinds>& s);
};

// The key name the game shows for a bound code: the engine's key-code name ("Space",
// "LeftShift", "Mouse0").
std::string KeyName(int code);

}  // namespace game
