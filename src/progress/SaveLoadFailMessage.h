// The dialog that tells the player saving failed; its first child is the dialog. The
// scene's controls call ShowError; Y hides it again and N quits the game.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class SaveLoadFailMessage : public engine::Behaviour {
public:
    bool beenActivated = false;

    void Update() override;

    void ShowError();

    static void Describe(engine::Schema<SaveLoadFailMessage>& s);

private:
    void ShowDialog(bool show);
};

}  // namespace game
