// The crosshair marks of the HUD: the main mark, the extra marks and the circle HUD, in the
// type, colour and circle style the HUD settings ask for. It applies them when it starts and
// when the HUD options page changes them; on touch play the camera hands the auto-aim the
// crosshair's rect to move, and the statistics hide its parent at the level's end.
#pragma once
#include <memory>
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Image;
class Material;
class Sprite;
}  // namespace engine

namespace game {

class Crosshair : public engine::Behaviour {
public:
    engine::Ref<engine::Image> mainch;  // the image on the same object when unset
    std::vector<engine::Ref<engine::Image>> altchs;
    std::vector<engine::Ref<engine::Image>> chuds;
    std::vector<std::shared_ptr<engine::Sprite>> circles;  // circle style n is circles[n - 1]
    std::shared_ptr<engine::Material> invertMaterial;
    int crossHairType = 0;

    void Start() override;

    void CheckCrossHair();

    static void Describe(engine::Schema<Crosshair>& s);
};

}  // namespace game
