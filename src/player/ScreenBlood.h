// A blood splash on the HUD, spawned under the full-screen canvas when the player heals
// from blood: it lands at a random spot, fades out over a second and removes itself.
#pragma once
#include <memory>
#include <vector>
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Image;
class RectTransform;
class Sprite;
}  // namespace engine

namespace game {

class ScreenBlood : public engine::Behaviour {
public:
    engine::Ref<engine::Image> img;          // its own image when unset
    engine::Ref<engine::RectTransform> rct;  // its own rectangle when unset
    engine::Color clr;
    std::vector<std::shared_ptr<engine::Sprite>> sprites;  // one is picked per splash

    void Start() override;
    void Update() override;

    static void Describe(engine::Schema<ScreenBlood>& s);
};

}  // namespace game
