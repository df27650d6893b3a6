// Scene-load buttons of the custom-level pages ("back" to the main menu, for one): bound
// to controls in the scene data.
#pragma once
#include <string>
#include "engine/scene/Behaviour.h"

namespace game {

class LoadScene : public engine::Behaviour {
public:
    void LoadSceneStr(const std::string& name);
    void LoadAsyncSceneStr(const std::string& name);

    static void Describe(engine::Schema<LoadScene>& s);
};

}  // namespace game
