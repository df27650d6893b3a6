// Shop terminals: a room-sized trigger with a world-space screen (ShopZone) that holsters
// the weapons and puts the arm in its tapping mode while the player is inside (ScreenZone
// does the same without a shop), the shop as a menu overlay (ShopMother), and the screens'
// widgets: buttons, weapon categories and the category checker. Level data places them.
#pragma once
#include <string>
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class AudioSource;
class Canvas;
class Text;
}  // namespace engine

namespace game {

class CameraController;
class FistControl;
class GunControl;
class ShopCategory;
class VariationInfo;

// The hint shown once after the first purchase, naming the key bound to change variation.
std::string VariationHint(const std::string& keyName);

class ShopZone : public engine::Behaviour {
public:
    engine::Ref<GunControl> gc;
    bool inUse = false;
    engine::Ref<engine::Canvas> shopCanvas;
    engine::Ref<FistControl> pun;
    engine::Ref<engine::AudioSource> music;
    engine::Ref<engine::Text> moneyText;
    bool firstVariationBuy = false;
    std::vector<engine::Ref<ShopCategory>> shopcats;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void UpdateMoney();
    void ForceOff();
    static std::string DivideMoney(int dosh);

    static void Describe(engine::Schema<ShopZone>& s);

private:
    void TurnOn();
    void TurnOff();
};

// Entering holsters the weapons and lets the arm tap; leaving gives them back.
class ShopMother : public engine::Behaviour {
public:
    engine::Ref<ShopZone> shop;
    engine::Ref<engine::Text> dailyTip, origDailyTip;
    engine::Ref<engine::GameObject> menu;  // its child 0
    engine::Ref<CameraController> cc;

    void Start() override;
    void Update() override;

    void TurnOn();
    void TurnOff();

    static void Describe(engine::Schema<ShopMother>& s);
};

class ShopButton : public engine::Behaviour, public engine::PointerClickHandler {
public:
    bool failure = false;  // the purchase is not possible; written by the page
    engine::Ref<engine::GameObject> clickSound, failSound;  // templates
    std::vector<engine::Ref<engine::GameObject>> toActivate, toDeactivate;
    engine::Ref<VariationInfo> variationInfo;

    void OnPointerClick(engine::PointerEventData& e) override;
    void Click();

    static void Describe(engine::Schema<ShopButton>& s);
};

class ShopCategory : public engine::Behaviour {
public:
    std::string weaponName;  // a gear code

    void CheckGear();

    static void Describe(engine::Schema<ShopCategory>& s);
};

class ShopGearChecker : public engine::Behaviour {
public:
    std::vector<engine::Ref<ShopCategory>> shopcats;

    void OnEnable() override;

    static void Describe(engine::Schema<ShopGearChecker>& s);
};

}  // namespace game
