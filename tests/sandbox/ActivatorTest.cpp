// Level switches and sockets: timed and contact activators, the stay variant that restores
// its lists, sockets that take only their item (doors and arena flags follow), and the
// book's scan overlay.
#include <gtest/gtest.h>
#include "combat/ItemIdentifier.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "support/TestWorld.h"
#include "world/ActivateArena.h"
#include "world/Door.h"
#include "world/Names.h"
#include "world/ObjectActivator.h"
#include "world/Readable.h"

using namespace engine;
using namespace game;

namespace {

// World with one object for each list of an activator, starting in the reversed state: on is
// inactive, off is active. The player starts ten units from the origin, clear of a zone placed
// there.
struct Switches : ::testing::Test {
    testing_support::TestWorld world;
    GameObject* on = nullptr;   // switched on by activation
    GameObject* off = nullptr;  // switched off by activation
    GameObject* player = nullptr;

    void SetUp() override {
        on = world.Make("On");
        on->SetActive(false);
        off = world.Make("Off");
        player = world.Make("Player", {0, 0, -10});
        player->SetTag(tag::Player);
        player->AddComponent<SphereCollider>()->SetRadius(0.5f);
        auto* rb = player->AddComponent<Rigidbody>();
        // Kinematic, so gravity does not pull the player away from where Walk sets it, while its
        // body still takes part in trigger contacts.
        rb->SetKinematic(true);
    }
    // The box reaches one unit from its centre and the player's sphere has radius 0.5, so along z
    // they touch up to 1.5 units apart; standing at -10 is well outside.
    GameObject* Zone(Vector3 at = Vector3::zero()) {
        GameObject* z = world.Make("Zone", at);
        auto* box = z->AddComponent<BoxCollider>();
        box->SetSize({2, 2, 2});
        box->SetTrigger(true);
        return z;
    }
    template <class A>
    A* Lists(A* a) {
        a->toActivate = {on};
        a->toDisActivate = {off};
        return a;
    }
    // Jumps rather than walks. The steps let physics report the entry or exit, and their time also
    // counts towards a delay that is already running.
    void Walk(Vector3 to) {
        player->transform()->SetPosition(to);
        world.Step(3);
    }
    // Not the opposite of Reversed: when only one of the two lists has switched, both are false.
    // Expecting Reversed to be true therefore proves that neither object changed.
    bool Applied() const { return on->activeSelf() && !off->activeSelf(); }
    bool Reversed() const { return !on->activeSelf() && off->activeSelf(); }
};

TEST_F(Switches, ATimedActivatorSwitchesAfterItsDelayUnlessItsObjectIsOff) {
    auto* timer = Lists(world.MakeWith<ObjectActivator>("Timer"));
    timer->delay = 2;
    // The checks bracket the delay: still reversed at 1.9 seconds, switched by 2.1.
    world.StepSeconds(1.9f);
    EXPECT_TRUE(Reversed());
    world.StepSeconds(0.2f);
    EXPECT_TRUE(Applied());

    // The lists are reset by hand while the first timer still exists, so the last check also needs
    // that timer not to switch them a second time.
    on->SetActive(false);
    off->SetActive(true);
    GameObject* holder = world.Make("Holder");
    auto* inactive = Lists(holder->AddComponent<ObjectActivator>());
    inactive->delay = 0.5f;
    // One frame with the holder active lets the countdown begin before it is cut off.
    world.Step();
    // Switched off before its time, it never switches.
    holder->SetActive(false);
    world.StepSeconds(1);
    EXPECT_TRUE(Reversed());
}

TEST_F(Switches, LeavingReversesTheListsUnlessTheActivatorWasOneTime) {
    struct Case {
        bool oneTime;
        bool reversedOnExit;
        bool appliedOnReentry;
    };
    // In the one-time case the lists are applied on re-entry because leaving never reversed them,
    // not because the activator has to fire again.
    for (Case c : {Case{false, true, true}, Case{true, false, true}}) {
        SCOPED_TRACE(c.oneTime ? "one time" : "every time");
        on->SetActive(false);
        off->SetActive(true);
        GameObject* z = Zone({20, 0, 0});
        auto* a = Lists(z->AddComponent<ObjectActivator>());
        a->disableOnExit = true;
        a->oneTime = c.oneTime;
        a->delay = 0.2f;
        Walk({20, 0, 0});
        EXPECT_TRUE(Reversed()) << "not before the delay";
        world.StepSeconds(0.25f);
        EXPECT_TRUE(Applied());
        Walk({20, 0, -10});
        EXPECT_EQ(Reversed(), c.reversedOnExit);
        Walk({20, 0, 0});
        world.StepSeconds(0.25f);
        EXPECT_EQ(Applied(), c.appliedOnReentry);
        // The player leaves before the zone is destroyed, so the next round's zone is created with
        // nobody inside and the walk into it is a real entry.
        Walk({20, 0, -10});
        Destroy(z);
        world.Step();
    }
}

TEST_F(Switches, LeavingBeforeTheDelayCancelsThePendingActivation) {
    auto* a = Lists(Zone()->AddComponent<ObjectActivator>());
    a->disableOnExit = true;
    a->delay = 1;
    Walk({0, 0, 0});
    Walk({0, 0, -10});
    // Longer than the whole delay, so an activation that was still pending would have shown by
    // now.
    world.StepSeconds(1.5f);
    EXPECT_TRUE(Reversed());
}

TEST_F(Switches, ActivatorsIgnoreWhatTheyAreNotFor) {
    auto* a = Lists(Zone()->AddComponent<ObjectActivator>());
    a->forEnemies = true;
    Walk({0, 0, 0});
    world.Step(3);
    EXPECT_TRUE(Reversed()) << "an enemy activator ignores the player";
    player->SetTag(tag::Enemy);
    // The tag changed while the player stood inside, so leaving and coming back gives the
    // activator a fresh entry to judge.
    Walk({0, 0, -10});
    Walk({0, 0, 0});
    EXPECT_TRUE(Applied());
}

TEST_F(Switches, AStayActivatorRestoresItsListsWhileThePlayerIsInside) {
    auto* a = Lists(Zone()->AddComponent<ObjectActivatorStay>());
    a->disableOnExit = true;
    Walk({0, 0, 0});
    EXPECT_TRUE(Applied());
    on->SetActive(false);  // another script switches it off
    world.Step(2);
    EXPECT_TRUE(on->activeSelf()) << "restored at the next physics step";
    Walk({0, 0, -10});
    EXPECT_TRUE(Reversed());
}

TEST_F(Switches, GearGatedObjectsFollowOwnedGearAndTheFullIntro) {
    struct Case {
        const char* gear;
        int fullIntro;
        bool applied;
    };
    // The first and last cases ask for the same gear, so only the intro setting can make the
    // difference. Nothing here grants gear: "rev0" has to count as owned without it.
    for (Case c : {Case{"rev0", 0, true}, Case{"nothing", 0, false}, Case{"rev0", 1, false}}) {
        SCOPED_TRACE(c.gear);
        on->SetActive(false);
        off->SetActive(true);
        Prefs::SetInt("FullIntro", c.fullIntro);
        auto* g = world.MakeWith<GearCheckEnabler>("Gate");
        g->gear = c.gear;
        g->toActivate = {on};
        g->toDisactivate = {off};
        // The fields are filled before this first frame, in which the gate acts on them. Gates of
        // earlier rounds stay in the world and must not switch the shared lists again.
        world.Step();
        EXPECT_EQ(Applied(), c.applied);
    }
}

// ---- sockets ----

struct Socket : ::testing::Test {
    testing_support::TestWorld world;
    ItemPlaceZone* zone = nullptr;
    GameObject* success = nullptr;
    GameObject* failure = nullptr;
    GameObject* hidden = nullptr;  // off on success
    Door* door = nullptr;
    ArenaStatus* arena = nullptr;

    void SetUp() override {
        success = world.Make("Success");
        success->SetActive(false);
        failure = world.Make("Failure");
        failure->SetActive(false);
        hidden = world.Make("Hidden");
        door = world.MakeWith<Door>("Door", {5, 0, 0});
        door->openPos = {0, 5, 0};
        arena = world.MakeWith<ArenaStatus>("Arena");
        GameObject* s = world.Make("Socket");
        s->AddComponent<BoxCollider>()->SetTrigger(true);
        zone = s->AddComponent<ItemPlaceZone>();
        zone->acceptedItemType = ItemType::SkullBlue;
        zone->activateOnSuccess = {success};
        zone->deactivateOnSuccess = {hidden};
        zone->activateOnFailure = {failure};
        zone->doors = {door};
        zone->arenaStatuses = {arena};
        world.Step();
    }
    // The item has to hang under the socket before CheckItem runs, since the parent is what tells
    // the zone that it is filled. No physics contact is involved.
    GameObject* Put(ItemType type) {
        GameObject* item = world.Make("Skull");
        item->AddComponent<ItemIdentifier>()->itemType = type;
        item->transform()->SetParent(zone->transform(), false);
        zone->CheckItem();
        return item;
    }
    // Undoes Put in the same order: first the parent, then the check that finds the socket empty.
    void TakeOut(GameObject* item) {
        item->transform()->SetParent(nullptr, true);
        zone->CheckItem();
    }
};

TEST_F(Socket, TheWrongItemSwitchesOnlyTheFailureList) {
    GameObject* red = Put(ItemType::SkullRed);
    EXPECT_TRUE(failure->activeSelf());
    EXPECT_FALSE(success->activeSelf());
    EXPECT_TRUE(hidden->activeSelf());
    EXPECT_FALSE(zone->col->enabled()) << "a full socket takes nothing more";
    TakeOut(red);
    EXPECT_FALSE(failure->activeSelf());
    EXPECT_TRUE(zone->col->enabled());
    world.StepSeconds(1);
    EXPECT_TRUE(door->AtClosedPos());
}

TEST_F(Socket, TheRightItemOpensALockedDoorAndTakingItOutUndoesIt) {
    door->Lock();
    GameObject* blue = Put(ItemType::SkullBlue);
    EXPECT_TRUE(success->activeSelf());
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_TRUE(arena->activated);
    // The lists and the arena flag change within CheckItem and are checked without a frame; the
    // door travels, so it gets a second to arrive.
    world.StepSeconds(1);
    EXPECT_TRUE(door->AtOpenPos()) << "opened even though locked";
    TakeOut(blue);
    EXPECT_FALSE(success->activeSelf());
    EXPECT_TRUE(hidden->activeSelf());
    EXPECT_FALSE(arena->activated);
    world.StepSeconds(1);
    EXPECT_TRUE(door->AtClosedPos());
}

// ---- the book ----

struct Book : ::testing::Test {
    testing_support::TestWorld world;
    Readable* book = nullptr;
    GameObject* overlay = nullptr;
    GameObject* scanning = nullptr;
    GameObject* reading = nullptr;
    Image* meter = nullptr;

    // The overlay is never handed to the book, which has to find it by itself although it is
    // already inactive when the book is created.
    void SetUp() override {
        overlay = world.Make(object::ScanningStuff);
        scanning = world.Make("Scanning");
        scanning->transform()->SetParent(overlay->transform(), false);
        reading = world.Make("Reading");
        reading->transform()->SetParent(overlay->transform(), false);
        reading->SetActive(false);
        meter = scanning->AddComponent<Image>();
        overlay->AddComponent<ScanningStuff>()->meter = meter;
        overlay->SetActive(false);
        book = world.MakeWith<Readable>("Book");
        world.Step();
    }
};

TEST_F(Book, DroppedWithinHalfASecondTheOverlayNeverShows) {
    book->gameObject()->SendMessage(message::PickUp);
    world.StepSeconds(0.4f);
    book->gameObject()->SendMessage(message::PutDown);
    // Runs to 1.4 seconds after the pick-up, well past the half second, so a showing that was
    // delayed but not cancelled would be caught.
    world.StepSeconds(1);
    EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(Book, HeldUpTheScanFillsOverTwoSecondsThenShowsThePage) {
    book->gameObject()->SendMessage(message::PickUp);
    world.StepSeconds(0.55f);
    ASSERT_TRUE(overlay->activeSelf());
    // At 1.55 seconds after the pick-up, the scan that began at about 0.5 has run for 1.05 of its
    // 2 seconds: a fill of about 0.52, within the tolerance. The next wait ends at 2.65, just past
    // the end of the scan at 2.5.
    world.StepSeconds(1);
    EXPECT_NEAR(meter->fillAmount, 0.5f, 0.05f);
    EXPECT_TRUE(scanning->activeSelf());
    world.StepSeconds(1.1f);
    EXPECT_FALSE(scanning->activeSelf());
    EXPECT_TRUE(reading->activeSelf());
    EXPECT_FALSE(overlay->GetComponent<ScanningStuff>()) << "read once, the page shows at once after";
    // Putting the book down hides the overlay within the message itself, so no frame is stepped
    // before the check.
    book->gameObject()->SendMessage(message::PutDown);
    EXPECT_FALSE(overlay->activeSelf());
}

}  // namespace
