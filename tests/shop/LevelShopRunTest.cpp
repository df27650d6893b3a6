// "Level 0-2"'s back room played through: the arm carries the blue skull from its pedestal
// into the socket, which opens the door to the shop terminal; inside the terminal the
// weapons are holstered and the screen is on, the revolver's page toggles it off the slots,
// and leaving gives the weapons back with the icon following the slot drawn. The room is
// reached for tests only: the player is put at its entrance.
#include <gtest/gtest.h>
#include "combat/FistControl.h"
#include "combat/ItemIdentifier.h"
#include "engine/core/Mathf.h"
#include "engine/data/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "player/CameraController.h"
#include "player/NewMovement.h"
#include "support/TestWorld.h"
#include "weapons/GunControl.h"
#include "weapons/VariationInfo.h"
#include "weapons/WeaponHUD.h"
#include "world/Door.h"
#include "world/Names.h"
#include "world/Shop.h"

using namespace engine;
using namespace game;

namespace {

GameObject* Named(const std::string& name) {
    for (Transform* t : FindObjectsOfType<Transform>(true))
        if (t->gameObject()->name() == name) return t->gameObject();
    return nullptr;
}

TEST(BackRoom, TheSkullOpensTheShopWhereTheRevolverIsTakenOffTheSlots) {
    testing_support::TestWorld world(1);
    ASSERT_NE(SceneManager::Get().LoadSceneNow(scene::Level0_2), nullptr);
    Gamepad& pad = InputSystem::Get().ConnectGamepad();
    GameObject* player = GameObject::FindWithTag(tag::Player);
    ASSERT_TRUE(player);
    auto* body = player->GetComponent<NewMovement>();
    ASSERT_TRUE(world.StepUntil([&] { return body->activated; }, 60));
    auto* gc = player->GetComponentInChildren<GunControl>(true);
    auto* fists = player->GetComponentInChildren<FistControl>(true);
    auto* cc = player->GetComponentInChildren<CameraController>(true);
    ASSERT_TRUE(gc && fists && cc);
    ASSERT_TRUE(gc->whud) << "the player's weapon icon";
    EXPECT_EQ(gc->whud->currentWeapon, gc->currentSlot);

    auto* door = Named("Skull Door")->GetComponent<Door>();
    auto* socket = Named("Skull Socket")->GetComponent<ItemPlaceZone>();
    auto* shop = Named("Shop Terminal")->GetComponent<ShopZone>();
    ASSERT_TRUE(door && socket && shop);

    auto lookAt = [&](Vector3 target) {
        const Vector3 d = target - cc->transform()->position();
        cc->rotationY = Mathf::Atan2(d.x, d.z) * Mathf::Rad2Deg;
        cc->rotationX = Mathf::Atan2(d.y, Vector2(d.x, d.z).magnitude()) * Mathf::Rad2Deg;
        world.Step(2);
    };
    auto punch = [&] {
        pad.SetButton(GamepadButton::North, true);
        world.Step();
        pad.SetButton(GamepadButton::North, false);
        world.StepSeconds(0.6f);
    };
    auto walkTo = [&](Vector3 feet) {
        player->transform()->SetPosition(feet + Vector3(0, 1.75f, 0));
        world.Step(10);
    };

    // The skull on its pedestal at (-3, 1.2, -20), from a step in front of it.
    walkTo({-3, 0, -18});
    lookAt({-3, 1.2f, -20});
    punch();
    ASSERT_TRUE(fists->heldObject) << "the arm took the skull";
    // The socket beside the door at (3, 1, -27).
    walkTo({3, 0, -25});
    lookAt({3, 1, -27});
    punch();
    EXPECT_FALSE(fists->heldObject);
    EXPECT_TRUE(socket->filled);
    world.StepSeconds(1);
    EXPECT_TRUE(door->AtOpenPos()) << "the skull opened the door";

    // Into the terminal.
    walkTo({0, 0, -35});
    EXPECT_TRUE(shop->inUse);
    EXPECT_FALSE(gc->activated) << "holstered at the terminal";
    EXPECT_TRUE(fists->shopping);
    EXPECT_TRUE(Named("Shop Screen")->activeSelf());
    auto* money = Named("Money")->GetComponent<Text>();
    EXPECT_EQ(money->text, "999,999,999<color=orange>P</color>");
    GameObject* piercer = Named("PIERCER Page");
    ASSERT_TRUE(piercer);
    EXPECT_EQ(piercer->GetComponentInChildren<Text>(true)->text, "PIERCER");
    auto* page = piercer->GetComponent<VariationInfo>();
    EXPECT_TRUE(page->alreadyOwned) << "the progress store answers every gear owned";

    // The equip toggle, as the arm's tap on the screen presses it. The coin revolver, slot 1's
    // other variation, is set aside first, so taking the piercer off empties the slot.
    ASSERT_EQ(gc->slot1.size(), 2u) << "the piercer and the coin revolver";
    Prefs::SetInt("rev2", 0);
    Named("Equip")->GetComponent<Button>()->Press();
    EXPECT_EQ(Prefs::GetInt("rev0", 1), 0);
    EXPECT_TRUE(gc->slot1.empty()) << "the slots were rebuilt without it";

    walkTo({0, 0, -22});
    EXPECT_FALSE(shop->inUse);
    EXPECT_TRUE(gc->activated);
    EXPECT_FALSE(fists->shopping);
    EXPECT_EQ(gc->currentSlot, 2) << "the shotgun is drawn instead";
    EXPECT_EQ(gc->whud->currentWeapon, 2) << "and the icon shows it";
}

}  // namespace
