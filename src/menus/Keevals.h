// Three small components that read or write settings whose keys level data names per
// object: SetKeeval stores a number when it starts, SliderGetKeeval shows a stored value on
// its slider, ClearKeevals wipes the store (bound to menu controls) outside custom levels.
#pragma once
#include <string>
#include "engine/scene/Behaviour.h"
#include "player/LockedOrvikBehaviour.h"

namespace game {

class SetKeeval : public engine::Behaviour {
public:
    std::string keeval;
    int intValue = 0;

    void Start() override;
    static void Describe(engine::Schema<SetKeeval>& s);
};

class SliderGetKeeval : public engine::Behaviour {
public:
    bool isFloat = false;
    std::string keeval;
    float defaultFloat = 0;
    int defaultInt = 0;

    void Awake() override;
    static void Describe(engine::Schema<SliderGetKeeval>& s);
};

class ClearKeevals : public LockedOrvikBehaviour {
public:
    bool onStart = true;

    void Start() override;
    void DeleteAll();
    // "key|value" stores value as a string under key; anything after a second "|" is dropped.
    void SetString(const std::string& text);
    static void Describe(engine::Schema<ClearKeevals>& s);
};

}  // namespace game
