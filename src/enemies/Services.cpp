#include "enemies/Services.h"
#include "world/Peers.h"
#include "engine/core/Format.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "world/Names.h"

namespace game::services {

int Difficulty() { return engine::Prefs::GetInt("Diff", 2); }

bool BloodOn() { return engine::Prefs::GetInt("BlOn", 1) == 1; }

namespace {
engine::Component* Music() {
    engine::GameObject* rm = engine::GameObject::FindWithTag(tag::RoomManager);
    auto found = peers::InChildren(rm, "MusicManager");
    return found.empty() ? nullptr : found.front();
}
}  // namespace

void RequestBattleMusic() { peers::Call(Music(), "PlayBattleMusic"); }

void ReleaseBattleMusic() { peers::Call(Music(), "PlayCleanMusic"); }

std::string VectorText(engine::Vector3 v) {
    return "(" + engine::Format::Fixed(v.x, 1) + ", " + engine::Format::Fixed(v.y, 1) + ", " +
           engine::Format::Fixed(v.z, 1) + ")";
}

}  // namespace game::services
