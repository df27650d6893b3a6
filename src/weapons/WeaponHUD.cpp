// Picks the icon's sprite and colour for the drawn weapon.
#include "weapons/WeaponHUD.h"
#include "engine/scene/Schema.h"
#include "engine/ui/Image.h"

namespace game {

namespace {
// A variation past the end of a list keeps what the icon showed: level data may list fewer.
template <class T>
const T* At(const std::vector<T>& list, int i) {
    // Returns a pointer so that null can mean "no such entry". With two entries, index 1 gives the
    // second and index 2 or -1 gives null. The pointer is valid only while the list is unchanged.
    return i >= 0 && static_cast<size_t>(i) < list.size() ? &list[static_cast<size_t>(i)] : nullptr;
}
}  // namespace

void WeaponHUD::Awake() {
    if (!img) img = GetComponent<engine::Image>();
}

void WeaponHUD::UpdateImage(int weapon, int variation) {
    // Looked up again here because a call may arrive before Awake has run.
    if (!img) img = GetComponent<engine::Image>();
    // Null means the sprite on show is kept. This differs from an entry that exists but holds no
    // sprite, which is still assigned to the icon.
    const std::shared_ptr<engine::Sprite>* sprite = nullptr;
    switch (weapon) {
    // The arm has a single sprite, so the variation affects only its colour.
    case 0: sprite = &armSprite; break;
    case 1: sprite = At(revolverSprites, variation); break;
    case 2: sprite = At(shotgunSprites, variation); break;
    case 3: sprite = At(nailgunSprites, variation); break;
    case 4: sprite = At(railcannonSprites, variation); break;
    default: break;
    }
    // Sprite and colour are decided separately: with three sprites and four colours, variation 3
    // keeps the old sprite but takes the fourth colour. A missing image is skipped.
    auto show = [&](engine::Image* image) {
        if (!image) return;
        if (sprite) image->sprite = *sprite;
        if (const engine::Color* c = At(colors, variation)) image->color = *c;
    };
    show(img.get());
    // Records what was asked for, even when the sprite or colour was kept.
    currentWeapon = weapon;
    currentVariation = variation;
    if (mainHud && transform()->childCount() > 0) show(transform()->GetChild(0)->gameObject()->GetComponent<engine::Image>());
}

void WeaponHUD::Describe(engine::Schema<WeaponHUD>& s) {
    s.field("mainHud", &WeaponHUD::mainHud)
        .field("colors", &WeaponHUD::colors)
        .field("img", &WeaponHUD::img)
        .field("currentWeapon", &WeaponHUD::currentWeapon)
        .field("currentVariation", &WeaponHUD::currentVariation)
        .field("armSprite", &WeaponHUD::armSprite)
        .field("revolverSprites", &WeaponHUD::revolverSprites)
        .field("shotgunSprites", &WeaponHUD::shotgunSprites)
        .field("nailgunSprites", &WeaponHUD::nailgunSprites)
        .field("railcannonSprites", &WeaponHUD::railcannonSprites)
        .field("blackHoleSprite", &WeaponHUD::blackHoleSprite);
}

ENGINE_REGISTER(WeaponHUD);

}  // namespace game
