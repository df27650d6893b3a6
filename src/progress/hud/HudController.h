// One HUD variant under the player's camera: the classic HUD (the weapon canvas beside the
// view) or an alternative one, in colour or colourless. It applies the HUD settings when it
// starts; the HUD options page calls the same operations when a setting changes. The camera
// finds the first controller to narrow it on narrow screens.
#pragma once
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioSource;
class Image;
}  // namespace engine

namespace game {

class HudController : public engine::Behaviour {
public:
    // Set per HUD.
    bool altHud = false;
    bool colorless = false;
    engine::Ref<engine::GameObject> weaponIcon, armIcon, styleMeter, styleInfo;
    std::vector<engine::Ref<engine::Image>> hudBackgrounds;

    // Found when first needed.
    engine::Ref<engine::GameObject> altHudObj;  // the alternative HUD's body: the first child
    engine::Ref<engine::GameObject> gunCanvas;  // the classic weapon canvas, "GunCanvas"

    void Start() override;

    // Shows the variant that the stored HUD type asks for.
    void CheckSituation();
    // Background alpha = amount / 100.
    void SetOpacity(float amount);
    // The HUD options page's toggles: show or hide one part of this HUD.
    void ShowWeaponIcon(bool on);
    void ShowArmIcon(bool on);
    void ShowStyleMeter(bool on);
    void ShowStyleInfo(bool on);

    static void Describe(engine::Schema<HudController>& s);

private:
    void FindParts();
    // The classic HUD moves a part along its depth axis (in view or out of it); the
    // alternative HUDs switch it on and off.
    void Place(engine::GameObject* part, bool on, float shownDepth);
    engine::AudioSource* FeedSound() const;
};

}  // namespace game
