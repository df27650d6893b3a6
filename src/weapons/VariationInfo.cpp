// A shop page's price display, purchase and equip toggle, and the money format.
#include "weapons/VariationInfo.h"

#include <cstdio>
#include "combat/FistControl.h"
#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/Settings.h"
#include "progress/GameProgressSaver.h"
#include "weapons/GunControl.h"
#include "weapons/GunSetter.h"
#include "world/Names.h"
#include "world/Shop.h"

using namespace engine;

namespace game {

namespace {
constexpr const char* kFirstVariationKey = "FirVar";
constexpr int kFirstVariationDefault = 1;  // the hint has not been shown yet
constexpr const char* kMoneySuffix = "<color=orange>P</color>";
constexpr const char* kOwned = "ALREADY OWNED";

// Padding keeps the zeros of inner groups: 5 becomes "005" when padded and "5" when not. Sixteen
// bytes hold any 32-bit int, at most eleven characters and the terminator.
std::string Group(int value, bool pad) {
    char buf[16];
    std::snprintf(buf, sizeof buf, pad ? "%03d" : "%d", value);
    return buf;
}

// What the buy button shows and whether it takes a click.
void ShowButton(ShopButton* button, Text* text, const std::string& label, bool failure, Color tint) {
    if (text) text->text = label;
    // The label is written before this test because text and button are independent here; either
    // may be null.
    if (!button) return;
    button->failure = failure;
    if (auto* sel = button->gameObject()->GetComponent<Selectable>()) sel->interactable = !failure;
    if (auto* img = button->gameObject()->GetComponent<Image>()) img->color = tint;
}
}  // namespace

// The leading group stays unpadded and later ones are padded. 12005 splits into 12 and 5 and gives
// "12,005"; 1234567 splits into 1234 and 567, then 1234 into 1 and 234, giving "1,234,567".
// Negative amounts take the first return, whatever their size.
std::string DivideMoney(int dosh) {
    if (dosh < 1000) return std::to_string(dosh);
    const int thousands = dosh / 1000, units = dosh % 1000;
    if (thousands < 1000) return Group(thousands, false) + "," + Group(units, true);
    return Group(thousands / 1000, false) + "," + Group(thousands % 1000, true) + "," + Group(units, true);
}

bool VariationInfo::ValidCode() const { return GameProgressSaver::IsGearCode(weaponName); }

// An enable that comes before Start does nothing, since the button's text and the ownership flag
// are not set up yet; Start does the first refresh itself. Later enables reread the money, which
// may have changed while the page was hidden.
void VariationInfo::OnEnable() {
    if (started_) UpdateMoney();
}

// Looks up the button's text and the ownership before the first UpdateMoney, which draws from
// both. The buy button also gets a pointer back to this page.
void VariationInfo::Start() {
    started_ = true;
    if (buyButton) {
        buttonText = buyButton->gameObject()->GetComponentInChildren<Text>(true);
        buyButton->variationInfo = this;
    }
    // Child 1 is the second child, so at least two are needed. With fewer, equipImage keeps the
    // reference from level data.
    if (equipButton && equipButton->transform()->childCount() > 1)
        equipImage = equipButton->transform()->GetChild(1)->gameObject();
    if (!ValidCode())
        Log::DeveloperWarning("shop page \"" + gameObject()->name() + "\": \"" + weaponName +
                   "\" is no gear code; the page neither buys nor equips");
    // The code test comes first, so CheckGear is asked only about real gear codes. The result
    // replaces whatever level data put in alreadyOwned.
    alreadyOwned = ValidCode() && GameProgressSaver::CheckGear(weaponName) > 0;
    UpdateMoney();
}

// Redraws the page in one of three states: not owned and too dear, not owned and affordable, or
// owned. The money is reread from the saved progress each time, so a caller that changes it must
// store it before calling this.
void VariationInfo::UpdateMoney() {
    money = GameProgressSaver::GetMoney();
    if (moneyText) moneyText->text = DivideMoney(money) + kMoneySuffix;
    Text* label = buttonText.get();
    if (!alreadyOwned) {
        std::string price;
        // Exactly enough money is enough: with a cost of 500, 499 shows the red price and 500 the
        // white one.
        if (money < cost) {
            price = "<color=red>" + DivideMoney(cost) + "P</color>";
            // The failure flag also makes the button non-interactable, which is how the page holds
            // back a purchase the player can't pay for.
            ShowButton(buyButton.get(), label, price, true, Color::red());
        } else {
            price = "<color=white>" + DivideMoney(cost) + "</color>" + kMoneySuffix;
            ShowButton(buyButton.get(), label, price, false, Color::white());
        }
        if (costText) costText->text = price;
        if (equipButton) equipButton->gameObject()->SetActive(false);
        return;
    }
    if (costText) costText->text = kOwned;
    // An owned page uses the failure flag too, so it can't be bought twice, but keeps the white
    // tint.
    ShowButton(buyButton.get(), label, kOwned, true, Color::white());
    if (equipButton) {
        equipButton->gameObject()->SetActive(true);
        equipButton->interactable = true;
    }
    // Only switches the mark on; switching it off is left to EquipWeapon.
    if (equipImage && ValidCode() && settings::GearEquipped(weaponName)) equipImage->SetActive(true);
}

// References already held are kept and only missing ones are searched for, so calling this before
// every use is cheap. Without a player in the scene both may stay null.
void VariationInfo::FindPlayer() {
    GameObject* player = GameObject::FindWithTag(tag::Player);
    if (!player) return;
    if (!gs) gs = player->GetComponentInChildren<GunSetter>(true);
    if (!fc) fc = player->GetComponentInChildren<FistControl>(true);
}

void VariationInfo::Rebuild() {
    FindPlayer();
    if (gs) gs->ResetWeapons();
}

// Ownership, money and gear are all updated before the displays are refreshed, because UpdateMoney
// reads alreadyOwned and the stored money. A page with an invalid code leaves before anything is
// charged.
void VariationInfo::WeaponBought() {
    if (!ValidCode()) return;
    alreadyOwned = true;
    if (buySound) Instantiate(buySound.get(), transform()->position(), Quaternion::identity());
    GameProgressSaver::AddMoney(-cost);
    GameProgressSaver::AddGear(weaponName);
    settings::SetGearEquipped(weaponName, true);
    // Inside a terminal the refresh goes through the shop; a page standing alone refreshes only
    // itself.
    ShopZone* shop = GetComponentInParent<ShopZone>(true);
    if (shop) shop->UpdateMoney();
    else UpdateMoney();
    if (shop && Prefs::GetInt(kFirstVariationKey, kFirstVariationDefault) == 1) shop->firstVariationBuy = true;
    // Must come before gs and fc are used below, as this is the call that looks them up.
    Rebuild();
    if (gs) {
        gs->ForceWeapon(weaponName);
        // Still at the terminal: the purchase is drawn, then holstered again.
        if (GunControl* gc = gs->GetComponent<GunControl>()) gc->NoWeapon();
    }
    if (fc) fc->ResetFists();
}

// Stores the opposite of the current setting and shows the mark to match, so two calls bring back
// the first state. The setting is written before the weapons and fists are reset.
void VariationInfo::EquipWeapon() {
    if (!ValidCode()) return;
    const bool equip = !settings::GearEquipped(weaponName);
    settings::SetGearEquipped(weaponName, equip);
    if (equipImage) equipImage->SetActive(equip);
    Rebuild();
    if (fc) fc->ResetFists();
}

void VariationInfo::Describe(Schema<VariationInfo>& s) {
    s.field("weaponName", &VariationInfo::weaponName)
        .field("cost", &VariationInfo::cost)
        .field("varPage", &VariationInfo::varPage)
        .field("moneyText", &VariationInfo::moneyText)
        .field("costText", &VariationInfo::costText)
        .field("buyButton", &VariationInfo::buyButton)
        .field("equipButton", &VariationInfo::equipButton)
        .field("equipImage", &VariationInfo::equipImage)
        .field("buySound", &VariationInfo::buySound)
        .field("alreadyOwned", &VariationInfo::alreadyOwned)
        .field("money", &VariationInfo::money)
        .field("buttonText", &VariationInfo::buttonText)
        .field("gs", &VariationInfo::gs)
        .field("fc", &VariationInfo::fc)
        .op("UpdateMoney", &VariationInfo::UpdateMoney)
        .op("WeaponBought", &VariationInfo::WeaponBought)
        .op("EquipWeapon", &VariationInfo::EquipWeapon);
}

ENGINE_REGISTER(VariationInfo);

}  // namespace game
