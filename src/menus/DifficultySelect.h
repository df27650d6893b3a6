// The main menu's difficulty and act choice: a DifficultySelectButton per difficulty shows
// how far it has progressed (as stage and level) and stores the choice, DifficultyTitle names
// the chosen difficulty, and MenuActSelect opens an act's button only once enough levels are
// reached on it.
#pragma once
#include <string>
#include "engine/scene/Behaviour.h"

namespace game {

// The stored difficulty's name; a value outside 0 to 5 (an edited file) shows the default's.
std::string DifficultyName(int difficulty);

class DifficultySelectButton : public engine::Behaviour {
public:
    int difficulty = 0;
    int stage = 0;  // keeps its scene value while the first layer is played
    int level = 0;

    void Start() override;
    void SetDifficulty();

    // The level to play next as stage and level: the first layer's five keep the given
    // stage; after them every ten levels form three layers of 4, 4 and 2.
    static void StageAndLevel(int progress, int& stage, int& level);

    static void Describe(engine::Schema<DifficultySelectButton>& s);
};

class DifficultyTitle : public engine::Behaviour {
public:
    bool lines = false;

    void OnEnable() override;
    void Start() override;
    void Check();

    static void Describe(engine::Schema<DifficultyTitle>& s);
};

class MenuActSelect : public engine::Behaviour {
public:
    int requiredLevels = 0;
    bool forceOff = false;

    void OnEnable() override;

    static void Describe(engine::Schema<MenuActSelect>& s);
};

}  // namespace game
