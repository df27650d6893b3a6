// The effect object every boss hangs on itself when it enrages: its arrival scores and shakes
// the camera, its end (with the boss) leaves its end sound behind. Spawned by StatueBoss,
// SpiderBody and Mass from their enrage-effect templates.
#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace game {

class EnrageEffect : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> endSound;

    void Start() override;
    void OnDestroy() override;

    // A boss's copy of its effect template, hung on its chest at the boss's scale.
    static engine::GameObject* SpawnOn(const engine::Ref<engine::GameObject>& effect, engine::Transform* chest,
                                       float scale);

    static void Describe(engine::Schema<EnrageEffect>& s);
};

}  // namespace game
