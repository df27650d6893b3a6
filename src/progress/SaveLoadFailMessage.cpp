/*
 * Switches the object's first child on as a dialog and uses beenActivated as a gate, so keys are
 * polled only between ShowError and the answer that dismisses it.
 */
#include "progress/SaveLoadFailMessage.h"

#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Schema.h"
#include "engine/scene/Transform.h"
#include "player/input/KeyCode.h"
#include "player/input/NewInput.h"

namespace game {

void SaveLoadFailMessage::ShowDialog(bool show) {
    engine::Transform* self = transform();
    if (self->childCount() > 0) self->GetChild(0)->gameObject()->SetActive(show);
}

void SaveLoadFailMessage::ShowError() {
    ShowDialog(true);
    beenActivated = true;
}

void SaveLoadFailMessage::Update() {
    // Without this gate, an N pressed during ordinary play would quit the game.
    if (!beenActivated) return;
    if (NewInput::GetKeyDown(key::Y)) {
        ShowDialog(false);
        beenActivated = false;
    } else if (NewInput::GetKeyDown(key::N)) {
        engine::Screen::Quit();
    }
}

void SaveLoadFailMessage::Describe(engine::Schema<SaveLoadFailMessage>& s) {
    s.field("beenActivated", &SaveLoadFailMessage::beenActivated).op("ShowError", &SaveLoadFailMessage::ShowError);
}

ENGINE_REGISTER(SaveLoadFailMessage);

}  // namespace game
