/*
 * Passes setting queries and music requests straight on and keeps no state of its own; a music
 * request made while no manager is found is simply dropped.
 */
#include "enemies/Services.h"
#include "menus/Settings.h"
#include "engine/core/Format.h"
#include "engine/scene/GameObject.h"
#include "world/MusicManager.h"
#include "world/Names.h"

namespace game::services {

int Difficulty() { return settings::Difficulty.Get(); }

bool BloodOn() { return settings::BloodOn.On(); }

void RequestBattleMusic() {
    if (MusicManager* music = MusicManager::Find()) music->PlayBattleMusic();
}

void ReleaseBattleMusic() {
    if (MusicManager* music = MusicManager::Find()) music->PlayCleanMusic();
}

// For example, (1.5, 0, -3) becomes "(1.5, 0.0, -3.0)".
std::string VectorText(engine::Vector3 v) {
    return "(" + engine::Format::Fixed(v.x, 1) + ", " + engine::Format::Fixed(v.y, 1) + ", " +
           engine::Format::Fixed(v.z, 1) + ")";
}

}  // namespace game::services
