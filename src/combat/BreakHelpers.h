// Small companions of the breakable world, each acting once when it starts: BreakBreakables
// breaks a list of breakables one after another, BreakChunks scatters debris into the room's
// gore, RandomForce throws its body in a random direction. Level data places them, often in
// a breakable's activateOnBreak list.
#pragma once
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace game {

class Breakable;

class BreakBreakables : public engine::Behaviour {
public:
    std::vector<engine::Ref<Breakable>> breakables;
    float delay = 0;  // s between breaks; 0 breaks the whole list at once
    int i = 0;        // the next to break

    void Start() override;
    void Break();

    static void Describe(engine::Schema<BreakBreakables>& s);
};

class BreakChunks : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> chunks;  // templates

    void Start() override;

    static void Describe(engine::Schema<BreakChunks>& s);
};

class RandomForce : public engine::Behaviour {
public:
    float force = 0;  // units per second at most, on each axis

    void Start() override;

    static void Describe(engine::Schema<RandomForce>& s);
};

}  // namespace game
