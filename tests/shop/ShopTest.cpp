// The shop terminal and its pages: the money format, the zone that holsters the weapons and
// lets the arm tap, buying (and refusing) and equipping a variation, the weapon icon that
// follows the slot, and weapon pickups.
#include <gtest/gtest.h>
#include "combat/FistControl.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Schema.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"
#include "weapons/GunControl.h"
#include "weapons/GunSetter.h"
#include "weapons/VariationInfo.h"
#include "weapons/WeaponHUD.h"
#include "weapons/WeaponPickUp.h"
#include "world/Names.h"
#include "world/Shop.h"

using namespace engine;
using namespace game;

namespace {

// Catches the message box's text the way the game's message box receives it.
class MessageCatcher : public Behaviour {
public:
    std::vector<std::string> messages;
    void Receive(std::string text) { messages.push_back(std::move(text)); }
    // Ties the HUD message to Receive, so sending it to an object with this component records the
    // text instead of drawing it.
    static void Describe(Schema<MessageCatcher>& s) { s.op(message::SendHudMessage, &MessageCatcher::Receive); }
};
ENGINE_REGISTER(MessageCatcher);

// The part above the last six digits is printed whole, so 1000000000 gives 1000 and then two
// groups of zeros: "1000,000,000". Lower groups are padded to three digits, as in 1005 giving
// "1,005" and not "1,5".
TEST(Money, IsGroupedByThreeWithTheMillionsNeverSplit) {
    struct Case {
        int value;
        const char* text;
    };
    for (Case c : {Case{0, "0"}, Case{999, "999"}, Case{-5, "-5"}, Case{1000, "1,000"}, Case{1005, "1,005"},
                   Case{5007, "5,007"}, Case{1000000, "1,000,000"}, Case{1234567, "1,234,567"},
                   Case{999999999, "999,999,999"}, Case{1000000000, "1000,000,000"}}) {
        EXPECT_EQ(DivideMoney(c.value), c.text) << c.value;
        // The zone has its own entry point for the format, and both must give the same text.
        EXPECT_EQ(ShopZone::DivideMoney(c.value), c.text);
    }
}

// A player with one revolver and one arm, standing ten units away from a shop at the origin. The
// shop's trigger reaches two units each way, so tests begin outside it and enter by calling Walk.
struct Terminal : ::testing::Test {
    testing_support::TestWorld world;
    GameObject* player = nullptr;
    GunControl* gc = nullptr;
    FistControl* fists = nullptr;
    GameObject* gun = nullptr;
    ShopZone* shop = nullptr;
    GameObject* screen = nullptr;
    MessageCatcher* box = nullptr;

    void SetUp() override {
        player = world.Make("Player", {0, 0, -10});
        player->SetTag(tag::Player);
        player->AddComponent<SphereCollider>()->SetRadius(0.5f);
        // Kinematic, so the body stays where Walk puts it instead of falling; there is no floor
        // here.
        player->AddComponent<Rigidbody>()->SetKinematic(true);
        GameObject* holder = world.Make("Weapon Holder");
        holder->transform()->SetParent(player->transform(), false);
        gc = holder->AddComponent<GunControl>();
        gun = world.Make("Revolver");
        gun->transform()->SetParent(holder->transform(), false);
        // The revolver goes straight into the slot, before the first frame runs, so no stored
        // setting or pickup is needed to own it.
        gc->slot1.emplace_back(gun);
        GameObject* arm = world.Make("Arm Holder");
        arm->transform()->SetParent(player->transform(), false);
        fists = arm->AddComponent<FistControl>();
        GameObject* boxObj = world.Make("Message Box");
        // The shop is given no pointer to the box. The tag marks it as the message HUD, and the
        // hint test relies on the message arriving here.
        boxObj->SetTag(tag::MessageHud);
        box = boxObj->AddComponent<MessageCatcher>();
        shop = MakeShop({0, 0, 0});
        // Child 0 is the screen because MakeShop parents it before the music; swapping the two
        // there would break this line.
        screen = shop->transform()->GetChild(0)->gameObject();
        // The first frame lets the components start, after which the screen is expected to be off.
        world.Step();
    }
    // Builds the children first and adds ShopZone last, so the screen and the music already hang
    // under the zone when the component arrives. Neither is assigned by hand: the music test
    // expects the zone to have found its source.
    ShopZone* MakeShop(Vector3 at) {
        GameObject* z = world.Make("Shop", at);
        auto* box = z->AddComponent<BoxCollider>();
        box->SetSize({4, 4, 4});
        box->SetTrigger(true);
        GameObject* canvas = world.Make("Screen");
        canvas->transform()->SetParent(z->transform(), false);
        canvas->AddComponent<Canvas>();
        GameObject* music = world.Make("Music");
        music->transform()->SetParent(z->transform(), false);
        auto* src = music->AddComponent<AudioSource>();
        src->playOnAwake = false;
        // The zone fades the music through its pitch, so the source begins at zero, the value it
        // must also return to.
        src->pitch = 0;
        return z->AddComponent<ShopZone>();
    }
    // Sets the position directly, so nothing between the two points is touched. The three frames
    // that follow give the trigger time to notice the change and the zone time to react before a
    // test checks it.
    void Walk(Vector3 to) {
        player->transform()->SetPosition(to);
        world.Step(3);
    }
};

TEST_F(Terminal, InsideTheWeaponsAreHolsteredAndTheScreenIsOn) {
    EXPECT_FALSE(screen->activeSelf()) << "off at start";
    Walk({0, 0, 0});
    EXPECT_TRUE(shop->inUse);
    EXPECT_TRUE(screen->activeSelf());
    EXPECT_FALSE(gc->activated);
    EXPECT_FALSE(gun->activeSelf());
    EXPECT_TRUE(fists->shopping);
    Walk({0, 0, -10});
    EXPECT_FALSE(shop->inUse);
    EXPECT_FALSE(screen->activeSelf());
    EXPECT_TRUE(gc->activated);
    EXPECT_TRUE(gun->activeSelf());
    EXPECT_FALSE(fists->shopping);
    EXPECT_TRUE(box->messages.empty()) << "no hint without a purchase";
}

// The zones cover x from -2 to 2 and from 1 to 5. At 1.5 the player, half a unit in radius,
// touches both, giving two requests; at 4 just the second remains. Counting requests, rather than
// keeping a single flag, is what stops the first exit from ending the tapping.
TEST_F(Terminal, OverlappingZonesKeepTheArmTappingUntilTheLastIsLeft) {
    MakeShop({3, 0, 0});
    world.Step();
    Walk({1.5f, 0, 0});
    EXPECT_EQ(fists->shopRequests, 2);
    Walk({4, 0, 0});
    EXPECT_TRUE(fists->shopping) << "still inside the second";
    Walk({4, 0, -10});
    EXPECT_FALSE(fists->shopping);
}

TEST_F(Terminal, TheMusicRisesInsideAndFallsAtOnePerSecond) {
    AudioSource* music = shop->music.get();
    ASSERT_TRUE(music);
    Walk({0, 0, 0});
    world.StepSeconds(0.35f);
    const float reached = music->pitch;
    // At one per second, 0.35 seconds plus the three frames spent in Walk come to about 0.4. The
    // tolerance leaves room for the frame on which the entry is noticed.
    EXPECT_NEAR(reached, 0.4f, 0.05f);
    Walk({0, 0, -10});
    // Waiting as many seconds as the pitch reached is just enough at the same rate. Walk's frames
    // come on top, so the exact zero also shows that the fall stops there and does not go
    // negative.
    world.StepSeconds(reached);
    EXPECT_FLOAT_EQ(music->pitch, 0);
}

TEST_F(Terminal, CategoriesOfWeaponsNotOwnedAreHiddenAtEveryEntry) {
    GameObject* owned = world.Make("Revolvers");
    owned->transform()->SetParent(screen->transform(), false);
    owned->AddComponent<ShopCategory>()->weaponName = "rev0";
    GameObject* unknown = world.Make("Unknown");
    unknown->transform()->SetParent(screen->transform(), false);
    // No gear code has this text, so the category counts as not owned, even though the test store
    // reports every real code as owned.
    unknown->AddComponent<ShopCategory>()->weaponName = "nothing";
    Walk({0, 0, 0});
    EXPECT_TRUE(owned->activeSelf());
    EXPECT_FALSE(unknown->activeSelf());
    Walk({0, 0, -10});
    // Switched back on by hand while the player is outside. If ownership were checked just once at
    // start, it would still be on after the second entry.
    unknown->SetActive(true);
    Walk({0, 0, 0});
    EXPECT_FALSE(unknown->activeSelf());
}

// ---- pages ----

struct Page : Terminal {
    VariationInfo* page = nullptr;
    ShopButton* buy = nullptr;
    Text* buyLabel = nullptr;
    Text* cost = nullptr;
    Button* equip = nullptr;
    GameObject* mark = nullptr;
    GameObject* failSound = nullptr;

    // Builds a page under the screen, which is off at this point, and walks in only after the
    // code, price and buttons are set, because the page reads them when it starts. Prefs that
    // should affect the start must be written before this call.
    void MakePage(const std::string& code, int price) {
        GameObject* p = world.Make("Page");
        p->transform()->SetParent(screen->transform(), false);
        page = p->AddComponent<VariationInfo>();
        page->weaponName = code;
        page->cost = price;
        GameObject* b = world.Make("Buy");
        b->transform()->SetParent(p->transform(), false);
        b->AddComponent<Image>();
        buy = b->AddComponent<ShopButton>();
        failSound = world.Make("Fail Sound");
        failSound->AddComponent<AudioSource>()->playOnAwake = false;
        // Kept off so that the original stays silent; a refusal is expected to make a copy of it,
        // which Clones counts.
        failSound->SetActive(false);
        buy->failSound = failSound;
        GameObject* label = world.Make("Label");
        label->transform()->SetParent(b->transform(), false);
        buyLabel = label->AddComponent<Text>();
        cost = world.Make("Cost")->AddComponent<Text>();
        page->costText = cost;
        GameObject* e = world.Make("Equip");
        e->transform()->SetParent(p->transform(), false);
        equip = e->AddComponent<Button>();
        world.Make("Label")->transform()->SetParent(e->transform(), false);
        mark = world.Make("Mark");
        // The page receives the equip button but not this mark. It is added after the label and so
        // is the button's second child; keep that order.
        mark->transform()->SetParent(e->transform(), false);
        mark->SetActive(false);
        page->buyButton = buy;
        page->equipButton = equip;
        Walk({0, 0, 0});  // the pages start when the screen first comes on
    }
    // The progress store answers every gear code owned; a page for sale is one the store
    // has not sold yet, as the real store will answer.
    void ForSale() {
        // Must follow MakePage, since starting the page sets the flag again from the store. The
        // flag alone changes nothing visible, so UpdateMoney is called to redraw the price and the
        // buttons.
        page->alreadyOwned = false;
        page->UpdateMoney();
    }
    int Clones() const {
        // Includes inactive objects and compares the whole name, so the original "Fail Sound" is
        // not counted, while a copy is counted whether it is on or off.
        int n = 0;
        for (AudioSource* a : FindObjectsOfType<AudioSource>(true))
            if (a->gameObject()->name() == "Fail Sound(Clone)") ++n;
        return n;
    }
};

TEST_F(Page, AnOwnedPageShowsAlreadyOwnedAndItsEquipToggle) {
    Prefs::SetInt("rev0", 1);
    MakePage("rev0", 5000);
    EXPECT_TRUE(page->alreadyOwned);
    EXPECT_EQ(cost->text, "ALREADY OWNED");
    EXPECT_EQ(buyLabel->text, "ALREADY OWNED");
    // An owned page puts its buy button in the refusing state, so the same variation cannot be
    // bought twice.
    EXPECT_TRUE(buy->failure);
    EXPECT_TRUE(equip->gameObject()->activeSelf());
    EXPECT_TRUE(mark->activeSelf()) << "equipped";
    // The toggle lives in the pref named after the gear code: 1 goes to 0 and back to 1, and the
    // mark follows the stored value each time.
    page->EquipWeapon();
    EXPECT_EQ(Prefs::GetInt("rev0"), 0);
    EXPECT_FALSE(mark->activeSelf());
    page->EquipWeapon();
    EXPECT_EQ(Prefs::GetInt("rev0"), 1);
    EXPECT_TRUE(mark->activeSelf());
}

TEST_F(Page, APriceAboveTheMoneyIsRefusedByTheButton) {
    // One more than the 999,999,999 that the terminal shows as money in LevelShopRunTest, so this
    // is the smallest price that is refused.
    MakePage("rev2", 1000000000);
    ForSale();
    EXPECT_EQ(cost->text, "<color=red>1000,000,000P</color>");
    EXPECT_TRUE(buy->failure);
    EXPECT_FALSE(equip->gameObject()->activeSelf());
    EXPECT_EQ(buy->GetComponent<Image>()->color, Color::red());
    buy->Click();
    EXPECT_FALSE(page->alreadyOwned) << "nothing bought";
    EXPECT_EQ(Clones(), 1) << "the refusal sound";
}

TEST_F(Page, BuyingEquipsTheVariationAndArmsTheHintForLeaving) {
    MakePage("rev2", 5000);
    // Cleared after the page has started, so the 1 found later can only come from the purchase
    // equipping the variation.
    Prefs::SetInt("rev2", 0);
    ForSale();
    EXPECT_EQ(cost->text, "<color=white>5,000</color><color=orange>P</color>");
    EXPECT_FALSE(buy->failure);
    buy->Click();
    EXPECT_TRUE(page->alreadyOwned);
    EXPECT_EQ(Prefs::GetInt("rev2"), 1);
    // The test does not redraw the page after the click, so this text shows that the purchase
    // itself led to the refresh.
    EXPECT_EQ(cost->text, "ALREADY OWNED") << "the terminal refreshed its pages";
    EXPECT_TRUE(shop->firstVariationBuy);
    Walk({0, 0, -10});
    ASSERT_EQ(box->messages.size(), 1u);
    // The hint is matched up to the opening quote; the text after it is left unchecked.
    EXPECT_NE(box->messages[0].find("Cycle through <color=orange>EQUIPPED</color> variations with '"), std::string::npos);
    // The default of 1 means the hint is still due. Showing it stores 0, which is what keeps the
    // second purchase below from arming it again.
    EXPECT_EQ(Prefs::GetInt("FirVar", 1), 0);
    // Once shown, never again.
    Walk({0, 0, 0});
    // The page became owned with the first purchase, so it has to be put on sale again before
    // another click can buy.
    ForSale();
    buy->Click();
    EXPECT_FALSE(shop->firstVariationBuy);
    Walk({0, 0, -10});
    EXPECT_EQ(box->messages.size(), 1u);
}

TEST_F(Page, APageNamingNoGearCodeWritesNoSetting) {
    // The page uses the hint's own pref key as its weapon name. Starting that pref at 1 makes an
    // equip toggle visible, as it would turn it to 0; a purchase that went through would show in
    // alreadyOwned instead.
    MakePage("FirVar", 10);
    Prefs::SetInt("FirVar", 1);
    ForSale();
    buy->Click();
    page->EquipWeapon();
    EXPECT_EQ(Prefs::GetInt("FirVar", 1), 1) << "level data cannot reach other stored keys through a page";
    EXPECT_FALSE(page->alreadyOwned);
}

// ---- the weapon icon ----

TEST(WeaponIcon, ShowsTheSpriteAndColourOfTheDrawnWeaponOnItAndItsChild) {
    testing_support::TestWorld world;
    GameObject* icon = world.Make("Icon");
    auto* img = icon->AddComponent<Image>();
    GameObject* shadow = world.Make("Shadow");
    shadow->transform()->SetParent(icon->transform(), false);
    auto* shadowImg = shadow->AddComponent<Image>();
    auto* hud = icon->AddComponent<WeaponHUD>();
    hud->mainHud = true;
    hud->colors = {Color::blue(), Color::green()};
    // Sprites without a texture are enough, since they are only compared with each other and not
    // drawn.
    auto sprite = [] { return Sprite::Create(nullptr); };
    hud->armSprite = sprite();
    hud->revolverSprites = {sprite(), sprite()};
    hud->shotgunSprites = {sprite(), sprite()};
    world.Step();
    // The first number picks the weapon's sprite list and the second the entry in it and in the
    // colours: weapon 2, variation 1 gives the second shotgun sprite and green.
    hud->UpdateImage(2, 1);
    EXPECT_EQ(img->sprite, hud->shotgunSprites[1]);
    EXPECT_EQ(img->color, Color::green());
    EXPECT_EQ(shadowImg->sprite, hud->shotgunSprites[1]);
    EXPECT_EQ(hud->currentWeapon, 2);
    EXPECT_EQ(hud->currentVariation, 1);
    // Weapon 7 has no sprite list, so the old sprite stays, yet the colour still follows variation
    // 0 and turns blue.
    hud->UpdateImage(7, 0);
    EXPECT_EQ(img->sprite, hud->shotgunSprites[1]) << "an unknown weapon keeps the sprite";
    EXPECT_EQ(img->color, Color::blue());
    // Weapon 0 stands for the bare arm, which has a single sprite instead of a list.
    hud->UpdateImage(0, 0);
    EXPECT_EQ(img->sprite, hud->armSprite);
}

TEST_F(Terminal, TheIconFollowsTheSlotsAndAPickupHandsItsWeaponOver) {
    GameObject* icon = world.Make("Icon");
    icon->AddComponent<Image>();
    auto* hud = icon->AddComponent<WeaponHUD>();
    gc->whud = hud;
    GameObject* shotgun = world.Make("Shotgun");
    // Serves as the template for the pickup and stays inactive; the slot must receive a copy, as
    // the "(Clone)" name below confirms.
    shotgun->SetActive(false);
    // Fills in the pickup's fields before the first frame, so it is complete when it starts. The
    // positions used are well away from both the shop and the player, which keeps the pickup
    // untaken until Walk.
    auto pickup = [&](Vector3 at) {
        auto* p = world.MakeWith<WeaponPickUp>("Pickup", at);
        p->gameObject()->AddComponent<BoxCollider>()->SetTrigger(true);
        p->weapon = shotgun;
        p->inventorySlot = 2;
        p->pPref = "sho0";
        world.Step();
        // A Ref turns false once its object is destroyed, so the test can ask whether the pickup
        // is gone; a plain pointer would be left dangling.
        return Ref<WeaponPickUp>(p);
    };
    Ref<WeaponPickUp> taken = pickup({10, 0, 0});
    Walk({10, 0, 0});
    EXPECT_FALSE(taken);
    ASSERT_EQ(gc->slot2.size(), 1u);
    EXPECT_EQ(gc->slot2[0]->name(), "Shotgun(Clone)");
    // The weapon is drawn as soon as it is taken, which also moves the icon to slot 2 without a
    // call from the test.
    EXPECT_EQ(gc->currentWeapon.get(), gc->slot2[0].get());
    EXPECT_EQ(hud->currentWeapon, 2);
    EXPECT_EQ(Prefs::GetInt("sho0"), 1);

    // A second pickup of the same weapon adds nothing but is still taken.
    Ref<WeaponPickUp> takenAgain = pickup({20, 0, 0});
    // The slot already holds a copy of this weapon, so its size must stay at one while the pickup
    // still disappears.
    Walk({20, 0, 0});
    EXPECT_FALSE(takenAgain);
    EXPECT_EQ(gc->slot2.size(), 1u);
}

}  // namespace

namespace {

TEST(MenuShop, OpensOverTheGameWithTheTerminalsTipAndClosesAgain) {
    testing_support::TestWorld world;
    // Shop/{0, 1/{0, 1, 2, 3, 4/{0/{0/{0, Tip}}}}}: the tip label where the terminal keeps it.
    GameObject* zone = world.Make("Shop");
    // Appends to the parent, so the order of the calls below decides each child's index.
    auto child = [&](GameObject* parent, const std::string& name) {
        GameObject* go = world.Make(name);
        go->transform()->SetParent(parent->transform(), false);
        return go;
    };
    child(zone, "Screen");
    GameObject* panel = child(zone, "Panel");
    // Four fillers take indices 0 to 3 and push Tips to 4, where the path to the tip expects it.
    // Title does the same one level down, leaving Tip at index 1.
    for (int i = 0; i < 4; ++i) child(panel, "Item");
    GameObject* deep = child(child(child(panel, "Tips"), "Box"), "Inner");
    child(deep, "Title");
    child(deep, "Tip")->AddComponent<Text>()->text = "Parry the shots back.";
    zone->AddComponent<ShopZone>();
    GameObject* cam = world.Make("Main Camera");
    cam->SetTag(tag::MainCamera);
    GameObject* motherObj = world.Make("Menu Shop");
    GameObject* menu = child(motherObj, "Menu");
    // The menu starts closed and is the first child of the object that carries ShopMother. It is
    // not assigned to the component, so TurnOn has to reach it through the hierarchy.
    menu->SetActive(false);
    auto* tip = world.Make("Daily Tip")->AddComponent<Text>();
    auto* mother = motherObj->AddComponent<ShopMother>();
    mother->dailyTip = tip;
    world.Step();
    // The mother was given the label but no shop; it has to find the zone in the scene and copy
    // its tip during the first frame.
    EXPECT_EQ(mother->shop.get(), zone->GetComponent<ShopZone>());
    EXPECT_EQ(tip->text, "Parry the shots back.");
    mother->TurnOn();
    EXPECT_TRUE(menu->activeSelf());
    // An open menu needs a free pointer. Closing must lock it again, or the mouse would no longer
    // be held for looking around in the game.
    EXPECT_EQ(Screen::cursorLockState(), CursorLockMode::None);
    mother->TurnOff();
    EXPECT_FALSE(menu->activeSelf());
    EXPECT_EQ(Screen::cursorLockState(), CursorLockMode::Locked);
}

}  // namespace
