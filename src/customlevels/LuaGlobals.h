// What every custom-level script is given: the proxy types registered once per process,
// its print routed to the game log, and the globals "entiton" (its host object) and
// "Torvo". Called by LuaScript when a script starts.
#pragma once
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {
class LuaState;
}

namespace game {

// The proxies a script sees; each holds its one engine object, which reads in the script
// as the same proxy again (entiton.entiton == entiton).
struct LuaEntiton {
    engine::Ref<engine::GameObject> entiton;
};
struct LuaTransform {
    engine::Ref<engine::Transform> transform;
};
struct LuaOrvikBehaviour {
    engine::Ref<engine::Behaviour> behaviour;
};
struct LuaComponent {
    engine::Ref<engine::Component> c;
};
// Exposed as an empty table: a place for a level's scripts to share nothing yet.
struct LuaTorvo {};

struct LuaGlobals {
    static bool hasinit;
    static void InitGlobalsGlobally();
    // label names the script in its print lines.
    static void InjectGlobals(engine::LuaState& script, engine::GameObject* target, const std::string& label);
};

}  // namespace game
