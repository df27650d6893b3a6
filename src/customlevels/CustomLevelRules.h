// What a custom level's own data may hold: the component types that may wake from a
// package. Given to every package the loader reads (LevelLoaderManager).
#pragma once
#include <string>

namespace game {

// True for the game's components that a level built outside the game may carry: the
// level's geometry, physics, sound, drawing, UI, enemies and level flow. Components that
// write settings, files or save data, pick folders, load packages or open links are not
// on the list.
bool AllowedInCustomLevel(const std::string& typeName);

}  // namespace game
