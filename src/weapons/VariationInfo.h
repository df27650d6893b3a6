// One variation's page on a shop terminal: shows the money and the price, buys the variation
// with the money levels pay, and toggles whether it is equipped. The terminal refreshes it
// after every purchase; its buy button calls WeaponBought, its equip button EquipWeapon.
#pragma once
#include <string>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class FistControl;
class GunSetter;
class ShopButton;

// Points as the shop shows them: groups of three digits joined by commas, the millions
// never split further ("1000,000,000"); below 1000 the plain number, negative ones too.
std::string DivideMoney(int dosh);

class VariationInfo : public engine::Behaviour {
public:
    std::string weaponName;  // the variation's gear code
    int cost = 0;            // points
    engine::Ref<engine::GameObject> varPage;
    engine::Ref<engine::Text> moneyText, costText;
    engine::Ref<ShopButton> buyButton;
    engine::Ref<engine::Button> equipButton;  // its child 1 is the equipped mark
    engine::Ref<engine::GameObject> equipImage;
    engine::Ref<engine::GameObject> buySound;  // template
    bool alreadyOwned = false;
    int money = 0;  // the last money read
    engine::Ref<engine::Text> buttonText;
    engine::Ref<GunSetter> gs;
    engine::Ref<FistControl> fc;

    void OnEnable() override;
    void Start() override;

    void UpdateMoney();
    void WeaponBought();
    void EquipWeapon();

    // A page whose weaponName is no gear code names no setting: it is refused (logged) and
    // neither buys nor equips, so level data cannot write any stored key through it.
    bool ValidCode() const;

    static void Describe(engine::Schema<VariationInfo>& s);

private:
    void FindPlayer();
    void Rebuild();
    bool started_ = false;
};

}  // namespace game
