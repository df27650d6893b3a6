// Key capture, reset and the wheel options of the controls page; the bound-key help text.
#include "menus/ControlsOptions.h"
#include <algorithm>
#include "engine/input/KeyCode.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiModule.h"
#include "menus/OptionsManager.h"
#include "menus/Settings.h"
#include "player/input/InputManager.h"
#include "player/input/KeyCode.h"
#include "player/input/NewInput.h"

namespace game {

using engine::GuiEvent;
using engine::GuiEventType;

namespace {
// The page edits the first twelve actions; the arm's "ChangeFist" has no button.
constexpr size_t kPageActions = 12;
// Mouse buttons bind as Mouse0 onward; the key numbering ends at Mouse6.
constexpr int kHighestMouseButton = 6;
constexpr int kFirstExtraButton = 3;  // past left, right and middle
// Wheel dropdown choices.
constexpr int kWheelWeapons = 0, kWheelVariations = 1, kWheelBoth = 2;

// Prefers the graphic the button itself tints and falls back to one on the same object; null when
// there is neither.
engine::Graphic* ButtonImage(engine::GameObject* button) {
    if (!button) return nullptr;
    if (auto* s = button->GetComponent<engine::Selectable>(); s && s->targetGraphic) return s->targetGraphic.get();
    return button->GetComponent<engine::Graphic>();
}
}  // namespace

std::string KeyName(int code) { return engine::KeyCodeName(static_cast<engine::KeyCode>(code)); }

// Searches inactive objects too and keeps what it finds. Each entry point calls it again because
// either object may not have existed earlier.
void ControlsOptions::Find() {
    if (!inman) inman = engine::FindObjectOfType<InputManager>(true);
    if (!opm) opm = engine::FindObjectOfType<OptionsManager>(true);
}

void ControlsOptions::Start() {
    Find();
    // The order must match the first twelve entries of settings::Bindings(), since both this loop
    // and ResetKeys pair them by index: jumpText at 4 shows bindings[4].
    const engine::Ref<engine::Text>* texts[kPageActions] = {&wText,      &sText,     &aText,     &dText,
                                                            &jumpText,   &dodgeText, &slideText, &fire1Text,
                                                            &fire2Text,  &punchText, &lastUsedWeaponText,
                                                            &changeVariation};
    const auto bindings = settings::Bindings();
    for (size_t i = 0; i < kPageActions; ++i) {
        if (*texts[i]) (*texts[i])->text = KeyName(bindings[i].setting.Get());
        // An empty reference is pushed too, so that later texts keep their index.
        allTexts.push_back(*texts[i]);
    }
    // Only the off state is applied; when the wheel is on, the widgets stay as the scene has them.
    if (!settings::ScrollOn.On()) {
        if (scrollWheel) scrollWheel->SetIsOnWithoutNotify(false);
        if (scrollSettings) scrollSettings->SetActive(false);
    }
    if (variationWheel) {
        const bool variations = settings::ScrollVariations.On(), weapons = settings::ScrollWeapons.On();
        // Both flags give 2, variations alone 1, and anything else 0, so with neither flag stored
        // the dropdown shows weapons.
        variationWheel->SetValueWithoutNotify(variations && weapons ? kWheelBoth
                                              : variations          ? kWheelVariations
                                                                    : kWheelWeapons);
    }
    if (reverseWheel && settings::ScrollReverse.On()) reverseWheel->SetIsOnWithoutNotify(true);
}

// The Cancel that ended a capture has been seen by the pause manager by now; from the next
// frame on Cancel closes the menu again.
void ControlsOptions::LateUpdate() {
    // Set by EndCapture, so dontUnpause outlives the event that ended the capture.
    if (!canUnpause) return;
    canUnpause = false;
    Find();
    if (opm) opm->dontUnpause = false;
}

// Closing the page mid-capture drops it without a binding. The pause lock is released directly,
// because LateUpdate does not run on a disabled page.
void ControlsOptions::OnDisable() {
    if (!currentKey) return;
    PaintButton(normalColor);
    currentKey = nullptr;
    Find();
    if (opm) opm->dontUnpause = false;
}

void ControlsOptions::ChangeKey(engine::GameObject* button) {
    Find();
    // Holds the pause menu open, since Escape is needed here to cancel the capture.
    if (opm) opm->dontUnpause = true;
    // Must come before painting, because PaintButton works on currentKey.
    currentKey = button;
    PaintButton(pressedColor);
}

// Turns the frame's first key or mouse press into a binding. Only presses count: the release
// of the click that started the capture arrives in the same pass and must not bind Mouse0.
// Escape cancels, so the pause key is never bound away.
void ControlsOptions::OnGUI(const GuiEvent& current) {
    if (!currentKey) return;
    // Tested before everything else, so Escape never reaches Bind.
    if (current.type == GuiEventType::KeyDown && current.keyCode == key::Escape) {
        EndCapture();
        return;
    }
    // Events carry only a general shift flag; this state tells left from right.
    const engine::UiInput& ui = engine::Engine::current().GetModule<engine::UiModule>().input;
    const bool press = current.type == GuiEventType::KeyDown || current.type == GuiEventType::MouseDown;
    // A key press names itself. Otherwise shift is tried first, then the mouse button: button 1
    // becomes Mouse1, and one above 6 ends the capture with the old binding kept.
    if (press || current.shift) {
        if (current.type == GuiEventType::KeyDown) Bind(current.keyCode);
        // Shift names itself even when a mouse button comes with it.
        else if (ui.leftShift) Bind(key::LeftShift);
        else if (ui.rightShift) Bind(key::RightShift);
        else if (current.button > kHighestMouseButton) EndCapture();
        else Bind(key::Mouse0 + current.button);
        return;
    }
    // Extra mouse buttons held, as the input layer numbers them (1 is the left button).
    for (int b = kFirstExtraButton; b <= kHighestMouseButton; ++b)
        if (NewInput::GetMouseButton(b + 1)) {
            // Button 3 is asked for as 4 in the input layer but bound as Mouse3.
            Bind(key::Mouse0 + b);
            return;
        }
    // Catches a shift that is held without the event saying so.
    if (ui.rightShift) Bind(key::RightShift);
    else if (ui.leftShift) Bind(key::LeftShift);
}

// Writes the key in three places: the live input table, the button's label and the stored setting.
// Needs a running capture, as it reads currentKey unchecked.
void ControlsOptions::Bind(int code) {
    Find();
    // The button object's name is the action's name, so renaming the object in the scene detaches
    // it from its binding.
    const std::string action = currentKey->name();
    if (inman) inman->Inputs()[action] = code;
    for (engine::Text* t : currentKey->GetComponentsInChildren<engine::Text>(true)) t->text = KeyName(code);
    if (const settings::Binding* b = settings::BindingFor(action)) b->setting.Set(code);
    // Last, because it clears currentKey, which the lines above still use.
    EndCapture();
}

// Leaves dontUnpause set and only asks LateUpdate to clear it, so the key press that ended the
// capture does not close the menu too.
void ControlsOptions::EndCapture() {
    // The color has to go back while currentKey still names the button.
    PaintButton(normalColor);
    currentKey = nullptr;
    canUnpause = true;
}

void ControlsOptions::PaintButton(engine::Color color) {
    if (engine::Graphic* g = ButtonImage(currentKey.get())) g->color = color;
}

// Walks the texts gathered in Start, so it does nothing before the page has been started once.
void ControlsOptions::ResetKeys() {
    Find();
    const auto bindings = settings::Bindings();
    for (size_t i = 0; i < allTexts.size() && i < kPageActions; ++i) {
        engine::Text* text = allTexts[i].get();
        // A text without a parent has no button to take the action's name from.
        if (!text || !text->transform()->parent()) continue;
        const std::string action = text->transform()->parent()->gameObject()->name();
        const settings::Binding* b = settings::BindingFor(action);
        if (!b) continue;
        // The default comes by index and the setting to write by the button's name, so the two
        // agree only while the texts, the buttons and the bindings share one order.
        const int code = bindings[i].setting.defaultValue;
        if (inman) inman->Inputs()[action] = code;
        b->setting.Set(code);
        text->text = KeyName(b->setting.Get());
    }
}

// Stores the choice, passes it to the live input and shows the wheel's other options only while
// the wheel is on.
void ControlsOptions::ScrollOn(bool on) {
    settings::ScrollOn.SetOn(on);
    Find();
    if (inman) inman->ScrOn = on;
    if (scrollSettings) scrollSettings->SetActive(on);
}

void ControlsOptions::ScrollVariations(int index) {
    // Index 0 gives weapons only, 1 variations only, and 2 or any other value both, the reverse of
    // the mapping in Start.
    const bool weapons = index != kWheelVariations, variations = index != kWheelWeapons;
    settings::ScrollWeapons.SetOn(weapons);
    settings::ScrollVariations.SetOn(variations);
    Find();
    if (inman) {
        inman->ScrWep = weapons;
        inman->ScrVar = variations;
    }
}

void ControlsOptions::ScrollReverse(bool on) {
    settings::ScrollReverse.SetOn(on);
    Find();
    if (inman) inman->ScrRev = on;
}

// Widgets call the handlers by these names; Bind and the capture steps are left out because only
// OnGUI drives them.
void ControlsOptions::Describe(engine::Schema<ControlsOptions>& s) {
    s.field("inman", &ControlsOptions::inman)
        .field("opm", &ControlsOptions::opm)
        .field("wText", &ControlsOptions::wText)
        .field("sText", &ControlsOptions::sText)
        .field("aText", &ControlsOptions::aText)
        .field("dText", &ControlsOptions::dText)
        .field("jumpText", &ControlsOptions::jumpText)
        .field("dodgeText", &ControlsOptions::dodgeText)
        .field("slideText", &ControlsOptions::slideText)
        .field("fire1Text", &ControlsOptions::fire1Text)
        .field("fire2Text", &ControlsOptions::fire2Text)
        .field("punchText", &ControlsOptions::punchText)
        .field("lastUsedWeaponText", &ControlsOptions::lastUsedWeaponText)
        .field("changeVariation", &ControlsOptions::changeVariation)
        .field("scrollWheel", &ControlsOptions::scrollWheel)
        .field("scrollSettings", &ControlsOptions::scrollSettings)
        .field("variationWheel", &ControlsOptions::variationWheel)
        .field("reverseWheel", &ControlsOptions::reverseWheel)
        .field("normalColor", &ControlsOptions::normalColor)
        .field("pressedColor", &ControlsOptions::pressedColor)
        .op("ChangeKey", &ControlsOptions::ChangeKey)
        .op("ResetKeys", &ControlsOptions::ResetKeys)
        .op("ScrollOn", &ControlsOptions::ScrollOn)
        .op("ScrollVariations", &ControlsOptions::ScrollVariations)
        .op("ScrollReverse", &ControlsOptions::ScrollReverse);
}

ENGINE_REGISTER(ControlsOptions);

// Names for the mouse buttons a help line shows in words.
void TextBinds::OnEnable() {
    if (!text) text = GetComponent<engine::Text>();
    if (!text) return;
    // With no action named, the line is text1 alone and text2 is not used.
    std::string shown = text1;
    if (!input.empty()) {
        // The key is read each time the line is enabled, so a new binding shows the next time it
        // appears, not while it is on screen.
        auto* inman = engine::FindObjectOfType<InputManager>(true);
        const int code = inman ? inman->Key(input) : key::None;
        const std::string name = code == key::Mouse2   ? "Middle Mouse Button"
                                 : code == key::Mouse1 ? "Right Mouse Button"
                                 : code == key::Mouse0 ? "Left Mouse Button"
                                                       : KeyName(code);
        shown = text1 + name + text2;
    }
    // A dollar sign stands for a line break. "Hold " with the right button and "$to aim" shows
    // "Hold Right Mouse Button" and, on the next line, "to aim".
    std::replace(shown.begin(), shown.end(), '$', '\n');
    text->text = shown;
}

void TextBinds::Describe(engine::Schema<TextBinds>& s) {
    s.field("text1", &TextBinds::text1).field("input", &TextBinds::input).field("text2", &TextBinds::text2).field(
        "text", &TextBinds::text);
}

ENGINE_REGISTER(TextBinds);

}  // namespace game
