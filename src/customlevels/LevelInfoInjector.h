// The payload the host scene moves into a custom level: writes the level's own titles into
// its name popup and results screen, then lets the level's scripts run. Called by
// LevelLoaderManager's injection sequence.
#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace game {

class LevelInfoInjector : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> popup;  // the level's "Level Name Popup", hidden until the next frame

    void Inject();
    void ShowPopup();

    static void Describe(engine::Schema<LevelInfoInjector>& s);
};

}  // namespace game
