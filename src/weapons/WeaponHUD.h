// The weapon icon: a sprite per weapon kind and variation, tinted by the variation's colour.
// The weapon slots call UpdateImage with the drawn slot and variation; the black-hole
// launcher reads what it shows and puts its own picture up.
#pragma once
#include <memory>
#include <vector>
#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace game {

using SpriteList = std::vector<std::shared_ptr<engine::Sprite>>;

class WeaponHUD : public engine::Behaviour {
public:
    bool mainHud = false;  // also updates the icon on its first child
    std::vector<engine::Color> colors;  // by variation
    engine::Ref<engine::Image> img;
    int currentWeapon = 0, currentVariation = 0;
    std::shared_ptr<engine::Sprite> armSprite;
    SpriteList revolverSprites, shotgunSprites, nailgunSprites, railcannonSprites;
    std::shared_ptr<engine::Sprite> blackHoleSprite;  // the launcher shows the nailgun's picture

    void Awake() override;

    // weapon: 0 arm, 1 revolver, 2 shotgun, 3 nailgun, 4 railcannon; others keep the sprite.
    void UpdateImage(int weapon, int variation);

    static void Describe(engine::Schema<WeaponHUD>& s);
};

}  // namespace game
