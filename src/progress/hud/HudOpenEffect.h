// Makes a HUD panel unfold when it appears: first its width grows back, then its height.
// The message box and the results items carry it; it runs on real time, so it unfolds in
// pauses too.
#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class RectTransform;
}

namespace game {

class HudOpenEffect : public engine::Behaviour {
public:
    bool skip = false;  // take the full size at once

    engine::Ref<engine::RectTransform> tran;
    float originalWidth = 1, originalHeight = 1;  // the scale's x and y when first seen
    bool gotValues = false;
    bool animating = false;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // Records the full size if it is not known yet.
    void Force();

    static void Describe(engine::Schema<HudOpenEffect>& s);
};

}  // namespace game
