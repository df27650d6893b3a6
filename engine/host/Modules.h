// The engine's modules, installed in one place: the game (app/main.cpp) and the test world
// (tests/support/TestWorld.h) both start from this, so a test runs the frame the game runs.
#pragma once

namespace engine {

class Engine;

// Creates every engine module on e that is not there yet. Their frame order is ModuleOrder's
// (engine/scene/Engine.h), whatever order they are created in here.
void InstallModules(Engine& e);

}  // namespace engine
