// The shop terminal's zone, money display and widgets, and the menu shop.
#include "world/Shop.h"

#include "combat/FistControl.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "menus/ControlsOptions.h"
#include "player/CameraController.h"
#include "player/input/InputManager.h"
#include "player/input/NewInput.h"
#include "progress/GameProgressSaver.h"
#include "weapons/GunControl.h"
#include "weapons/VariationInfo.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
constexpr float kMusicPitchRate = 1;  // per second: the tune rises and falls over a second
constexpr const char* kMusicChild = "Music";
constexpr const char* kFirstVariationKey = "FirVar";
constexpr const char* kChangeVariation = "ChangeVariation";
constexpr const char* kMoneySuffix = "<color=orange>P</color>";
// Where the menu shop finds the terminal's tip label: child indexes below the zone.
constexpr int kTipPath[] = {1, 4, 0, 0, 1};

// The weapon slots and the arm of the player that touched a zone, kept once found.
void FindPlayerParts(GameObject* player, Ref<GunControl>& gc, Ref<FistControl>& pun) {
    // A reference that is already set is kept, so the search through the player's children is
    // repeated only for a part not yet found.
    if (!gc) gc = player->GetComponentInChildren<GunControl>(true);
    if (!pun) pun = player->GetComponentInChildren<FistControl>(true);
}

// The weapons and the arm are handled separately, so a player that has only one of the two still
// gets that one switched.
void Holster(GameObject* player, Ref<GunControl>& gc, Ref<FistControl>& pun) {
    FindPlayerParts(player, gc, pun);
    if (gc) gc->NoWeapon();
    if (pun) pun->ShopMode();
}

// The parts are looked up here as well, so leaving does not depend on an entry having found them.
void Unholster(GameObject* player, Ref<GunControl>& gc, Ref<FistControl>& pun) {
    FindPlayerParts(player, gc, pun);
    if (gc) gc->YesWeapon();
    if (pun) pun->StopShop();
}

// The player's body carries the tag; the trigger hears each of its colliders.
bool IsPlayer(const Collider& other) { return other.gameObject()->CompareTag(tag::Player); }

void SetCanvas(const Ref<Canvas>& canvas, bool on) {
    if (canvas) canvas->gameObject()->SetActive(on);
}
}  // namespace

std::string VariationHint(const std::string& keyName) {
    return "Cycle through <color=orange>EQUIPPED</color> variations with '<color=orange>" + keyName + "</color>'.";
}

// ---- ShopZone ----

void ShopZone::Start() {
    if (!shopCanvas)
        for (Canvas* c : GetComponentsInChildren<Canvas>(true))
            if (c->gameObject() != gameObject()) {
                shopCanvas = c;
                break;
            }
    SetCanvas(shopCanvas, false);
    if (!music)
        if (Transform* t = transform()->Find(kMusicChild)) music = t->gameObject()->GetComponent<AudioSource>();
    if (moneyText) moneyText->text = DivideMoney(GameProgressSaver::GetMoney()) + kMoneySuffix;
}

void ShopZone::Update() {
    if (!music) return;
    // The pitch stands in for starting and stopping: it moves to 1 while the zone is in use and to
    // 0 otherwise, without a call to Play or Stop here. A player who leaves after 0.4 seconds
    // turns it round at about 0.4 rather than making it jump.
    music->pitch = Mathf::MoveTowards(music->pitch, inUse ? 1.0f : 0.0f, kMusicPitchRate * Time::deltaTime);
}

void ShopZone::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other)) return;
    Holster(other.gameObject(), gc, pun);
    TurnOn();
}

void ShopZone::OnTriggerExit(Collider& other) {
    if (!IsPlayer(other)) return;
    // This runs before the hint is built because it also fills gc, which the key look-up below
    // reads.
    Unholster(other.gameObject(), gc, pun);
    TurnOff();
    // The hint waits until the player walks out, and is skipped unless the flag is set.
    if (!firstVariationBuy) return;
    // The question mark stays in the text when there is no GunControl or it has no input manager
    // to ask for the binding.
    std::string keyName = "?";
    if (gc && gc->inman) keyName = KeyName(gc->inman->Key(kChangeVariation));
    // The game's message box is reached by its tag; a level without one just logs the hint.
    const std::string hint = VariationHint(keyName);
    Log::Info("Shop hint: " + hint);
    if (GameObject* box = GameObject::FindWithTag(tag::MessageHud)) box->SendMessage(message::SendHudMessage, hint);
    // The flag is cleared and 0 is stored even if no message box was found, so the hint is not
    // tried again on the next exit.
    firstVariationBuy = false;
    Prefs::SetInt(kFirstVariationKey, 0);
}

void ShopZone::TurnOn() {
    inUse = true;
    SetCanvas(shopCanvas, true);
    // The list is gathered on the first opening and then reused; a list already filled through the
    // schema field is left as it is. Inactive categories are included, since CheckGear switches
    // their objects off and must be able to bring them back.
    if (shopcats.empty())
        for (ShopCategory* c : GetComponentsInChildren<ShopCategory>(true)) shopcats.emplace_back(c);
    // The gear is checked on each opening, so a weapon gained since the last visit shows up.
    for (const Ref<ShopCategory>& c : shopcats)
        if (c) c->CheckGear();
}

void ShopZone::TurnOff() {
    // Clearing this is also what makes Update let the music's pitch sink back to 0.
    inUse = false;
    SetCanvas(shopCanvas, false);
}

// The amount is read afresh from the progress store, then each variation page below the zone,
// hidden ones included, refreshes its own view of it.
void ShopZone::UpdateMoney() {
    if (moneyText) moneyText->text = DivideMoney(GameProgressSaver::GetMoney()) + kMoneySuffix;
    for (VariationInfo* page : GetComponentsInChildren<VariationInfo>(true)) page->UpdateMoney();
}

// Only the screen goes dark. inUse stays true, so the music holds its pitch and the weapons stay
// holstered until the player leaves the trigger.
void ShopZone::ForceOff() {
    if (inUse) SetCanvas(shopCanvas, false);
}

// The qualifier is needed: a plain DivideMoney would resolve to this member and call itself
// without end.
std::string ShopZone::DivideMoney(int dosh) { return game::DivideMoney(dosh); }

void ShopZone::Describe(Schema<ShopZone>& s) {
    s.field("gc", &ShopZone::gc)
        .field("inUse", &ShopZone::inUse)
        .field("shopCanvas", &ShopZone::shopCanvas)
        .field("pun", &ShopZone::pun)
        .field("music", &ShopZone::music)
        .field("moneyText", &ShopZone::moneyText)
        .field("firstVariationBuy", &ShopZone::firstVariationBuy)
        .field("shopcats", &ShopZone::shopcats)
        .op("UpdateMoney", &ShopZone::UpdateMoney)
        .op("ForceOff", &ShopZone::ForceOff);
}

// ---- ShopMother ----

void ShopMother::Start() {
    ShopZone* last = nullptr;
    for (ShopZone* z : FindObjectsOfType<ShopZone>(true))
        if (z->gameObject() != gameObject()) last = z;
    shop = last;
    if (last) {
        Transform* t = last->transform();
        // Each step goes one child deeper: child 1 of the zone, then its child 4, and so on. An
        // index past the last child turns t into null, and the remaining steps keep it null, so a
        // terminal built differently just yields no label.
        for (int i : kTipPath) t = t && i < t->childCount() ? t->GetChild(i) : nullptr;
        if (Text* tip = t ? t->gameObject()->GetComponent<Text>() : nullptr) {
            origDailyTip = tip;
            // The text is copied once here, so a later change to the terminal's tip does not reach
            // the menu.
            if (dailyTip) dailyTip->text = tip->text;
        }
    }
    if (transform()->childCount() > 0) menu = transform()->GetChild(0)->gameObject();
    if (GameObject* cam = GameObject::FindWithTag(tag::MainCamera)) cc = cam->GetComponent<CameraController>();
}

void ShopMother::Update() {
    if (menu && menu->activeSelf() && NewInput::GetButtonDown("Cancel")) TurnOff();
}

void ShopMother::TurnOn() {
    // An already open menu is left alone, so the camera and cursor are changed only on a real
    // opening.
    if (!menu || menu->activeSelf()) return;
    menu->SetActive(true);
    if (cc) cc->SetEnabled(false);
    Screen::SetCursorLockState(CursorLockMode::None);
    Screen::SetCursorVisible(true);
}

void ShopMother::TurnOff() {
    // Without this check, closing a menu that is not open would lock the cursor and turn the
    // camera control back on under whatever else had released them.
    if (!menu || !menu->activeSelf()) return;
    menu->SetActive(false);
    if (cc) cc->SetEnabled(true);
    Screen::SetCursorLockState(CursorLockMode::Locked);
    Screen::SetCursorVisible(false);
}

void ShopMother::Describe(Schema<ShopMother>& s) {
    s.field("shop", &ShopMother::shop)
        .field("dailyTip", &ShopMother::dailyTip)
        .field("origDailyTip", &ShopMother::origDailyTip)
        .field("menu", &ShopMother::menu)
        .field("cc", &ShopMother::cc)
        .op("TurnOn", &ShopMother::TurnOn)
        .op("TurnOff", &ShopMother::TurnOff);
}

// ---- widgets ----

void ShopButton::OnPointerClick(PointerEventData&) { Click(); }

// Activation runs before deactivation, so an object in both lists ends up off. Both lists are
// applied even when the purchase fails, which lets a button show its page or message either way.
void ShopButton::Click() {
    for (const Ref<GameObject>& go : toActivate)
        if (go) go->SetActive(true);
    for (const Ref<GameObject>& go : toDeactivate)
        if (go) go->SetActive(false);
    const Vector3 here = transform()->position();
    // A failed click plays its own sound and returns here, so WeaponBought is reached only when
    // failure is false.
    if (failure) {
        if (failSound) Instantiate(failSound.get(), here, Quaternion::identity());
        return;
    }
    if (variationInfo) variationInfo->WeaponBought();
    if (clickSound) Instantiate(clickSound.get(), here, Quaternion::identity());
}

void ShopButton::Describe(Schema<ShopButton>& s) {
    s.field("failure", &ShopButton::failure)
        .field("clickSound", &ShopButton::clickSound)
        .field("failSound", &ShopButton::failSound)
        .field("toActivate", &ShopButton::toActivate)
        .field("toDeactivate", &ShopButton::toDeactivate)
        .field("variationInfo", &ShopButton::variationInfo)
        .op("Click", &ShopButton::Click);
}

// This switches its own object on or off, so after a zero result it cannot wake itself; a caller
// holding a reference has to run it again.
void ShopCategory::CheckGear() { gameObject()->SetActive(GameProgressSaver::CheckGear(weaponName) != 0); }

void ShopCategory::Describe(Schema<ShopCategory>& s) {
    s.field("weaponName", &ShopCategory::weaponName).op("CheckGear", &ShopCategory::CheckGear);
}

void ShopGearChecker::OnEnable() {
    // The search includes inactive objects, for categories hidden by an earlier check would
    // otherwise be missing from the list for good.
    if (shopcats.empty())
        for (ShopCategory* c : GetComponentsInChildren<ShopCategory>(true)) shopcats.emplace_back(c);
    for (const Ref<ShopCategory>& c : shopcats)
        if (c) c->CheckGear();
}

void ShopGearChecker::Describe(Schema<ShopGearChecker>& s) { s.field("shopcats", &ShopGearChecker::shopcats); }

ENGINE_REGISTER(ShopZone);
ENGINE_REGISTER(ShopMother);
ENGINE_REGISTER(ShopButton);
ENGINE_REGISTER(ShopCategory);
ENGINE_REGISTER(ShopGearChecker);

}  // namespace game
