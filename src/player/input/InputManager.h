// The table of the game's thirteen named actions and the key codes bound to them, read
// from the settings store. Gameplay reads `Inputs()[name]` and passes the code to NewInput;
// the controls page rebinds by writing entries.
#pragma once
#include <map>
#include <string>
#include "engine/scene/Behaviour.h"
#include "engine/scene/Schema.h"

namespace game {

class InputManager : public engine::Behaviour {
public:
    std::map<std::string, int> inputsDictionary;
    bool ScrOn = true;
    bool ScrWep = true;
    bool ScrVar = false;
    bool ScrRev = false;

    void Awake() override;
    void Start() override;

    // The action table, filled on first use.
    std::map<std::string, int>& Inputs();
    // Fills an empty table from the stored bindings and their defaults; a table that holds
    // anything is left alone.
    void CheckInputs();

    // The bound code of one action, or key::None when the action is not in the table.
    int Key(const std::string& action);

    static void Describe(engine::Schema<InputManager>& s);
};

}  // namespace game
