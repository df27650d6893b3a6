// The HUD options page: crosshair type, colour and circles, the HUD layout, background
// opacity and the parts of the HUD shown. It restores the stored values into its controls
// when it starts; each handler stores its setting and has the crosshair or every HUD
// controller apply it at once. Its object also carries the arm's "ParryFlash".
#pragma once
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Dropdown;
class Slider;
class Toggle;
}  // namespace engine

namespace game {

class Crosshair;
class HudController;

class HUDOptions : public engine::Behaviour {
public:
    engine::Ref<engine::Dropdown> hudType, crossHairType, crossHairColor, crossHairHud;
    engine::Ref<engine::Slider> bgOpacity;
    engine::Ref<engine::Toggle> weaponIcon, armIcon, styleMeter, styleInfo, crossHairHudFade, toodeeScreens;

    engine::Ref<Crosshair> crosshair;  // among the children
    std::vector<engine::Ref<HudController>> hudCons;

    void Start() override;

    void CrossHairType(int index);
    void CrossHairColor(int index);
    void CrossHairHud(int index);
    void HudType(int index);
    void HudFade(bool on);
    void BgOpacity(float value);
    void WeaponIcon(bool on);
    void ArmIcon(bool on);
    void StyleMeter(bool on);
    void StyleInfo(bool on);
    void TooDeeScreens(bool on);

    static void Describe(engine::Schema<HUDOptions>& s);

private:
    void RecheckCrosshair();
    // Every HUD controller of the scene; the list is searched again while it holds three or
    // fewer, since a scene's HUDs may come after the page.
    std::vector<HudController*> Controllers();
};

}  // namespace game
