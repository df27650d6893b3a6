// Checkpoints: the hidden room copies made at start, reaching one, rebuilding its rooms
// from the copies with the player put back, rolling kills and style back, taking over an
// earlier checkpoint's room, and the style meter starting over at rank 0.
#include <gtest/gtest.h>
#include "FlowWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "progress/hud/StyleHUD.h"
#include "combat/TimeBomb.h"
#include "weapons/Harpoon.h"
#include "world/CheckPoint.h"

using namespace engine;
using namespace game;

namespace {

// Takes checkpoints through their cycle: the first step hides each placed room as a template and
// puts a live copy in newRooms, entering makes the checkpoint current, and a respawn replaces the
// live copies with fresh ones. Restart on the stats runs the whole path; OnRespawn and UpdateRooms
// are also called directly to test parts of it. Since a rebuild replaces the room objects, tests
// fetch the room again through Live afterwards. The player, camera and style meter are shared with
// the respawn, which resets them.
struct CheckPoints : flow_test::FlowWorld {
    GameObject* player = nullptr;
    Collider* playerCollider = nullptr;
    CameraController* cc = nullptr;
    StyleHUD* hud = nullptr;

    void SetUp() override {
        MakeRoomManager();
        // The checkpoints stand at z 20 and beyond, so a player put back at one has clearly moved.
        player = world.Make("Player", {0, 1, -20});
        player->SetTag(tag::Player);
        playerCollider = player->AddComponent<BoxCollider>();
        auto* body = player->AddComponent<Rigidbody>();
        // Without gravity the player stays where the respawn puts it during the following step,
        // which the 0.01 tolerance on its position needs.
        body->SetUseGravity(false);
        cc = MakeCamera();
        GameObject* hudObject = world.Make("Style HUD");
        hudObject->SetTag(tag::StyleHUD);
        hud = hudObject->AddComponent<StyleHUD>();
        // kTopRank is the highest index, not the count, so the loop includes it and makes kTopRank
        // + 1 icons.
        for (int r = 0; r <= StyleHUD::kTopRank; ++r) hud->ranks.emplace_back(world.Make("Rank Icon"));
    }
    // A room with one enemy-like child the tests take away, as a kill would.
    GameObject* MakeArenaRoom(const char* name, Vector3 at, Transform* parent = nullptr) {
        GameObject* room = MakeRoom(name, parent);
        room->transform()->SetPosition(at);
        GameObject* husk = world.Make("Husk");
        husk->transform()->SetParent(room->transform(), false);
        return room;
    }
    CheckPoint* MakeCheckPoint(const char* name, Vector3 at, std::vector<GameObject*> rooms,
                               std::vector<GameObject*> inherit = {}) {
        // Rooms are listed before the caller's next step, because the copies are made when the
        // checkpoint starts. Either list may be empty.
        auto* cp = world.MakeWith<CheckPoint>(name, at);
        for (GameObject* r : rooms) cp->rooms.emplace_back(r);
        for (GameObject* r : inherit) cp->roomsToInherit.emplace_back(r);
        return cp;
    }
    // A kill in a room, as a dying body charges it.
    void KillIn(GameObject* room) {
        // A kill is booked twice, in the stats' total and in the room's GoreZone. The husk must
        // still be there, as the result of Find is used unchecked, so call this once per copy of a
        // room.
        ++stats->kills;
        room->GetComponent<GoreZone>()->AddDeath();
        Destroy(room->transform()->Find("Husk")->gameObject());
    }
    // Usable after the first step, when newRooms has been filled. The result is null once that
    // copy has been destroyed and not yet rebuilt.
    static GameObject* Live(CheckPoint* cp, size_t k = 0) { return cp->newRooms[k].get(); }
};

TEST_F(CheckPoints, AtStartEachRoomIsHiddenFarAlongXAndALiveCopyTakesItsPlace) {
    GameObject* room = MakeArenaRoom("Room", {5, 0, 30});
    CheckPoint* cp = MakeCheckPoint("Checkpoint", {0, 0, 20}, {room});
    world.Step();
    ASSERT_EQ(cp->newRooms.size(), 1u);
    GameObject* live = Live(cp);
    ASSERT_NE(live, nullptr);
    EXPECT_TRUE(live->activeSelf());
    EXPECT_EQ(live->transform()->position(), Vector3(5, 0, 30));
    EXPECT_FALSE(room->activeSelf());
    // The template moves 10000 along x from where it was placed, 5 + 10000 = 10005, and keeps its
    // y and z.
    EXPECT_EQ(room->transform()->position(), Vector3(10005, 0, 30));
    EXPECT_EQ(live->GetComponent<GoreZone>()->checkpoint.get(), cp) << "kills in the copy charge the checkpoint";
}

TEST_F(CheckPoints, ARespawnRebuildsTheRoomsPutsThePlayerBackAndRollsKillsAndStyleBack) {
    GameObject* room = MakeArenaRoom("Room", {0, 0, 30});
    CheckPoint* cp = MakeCheckPoint("Checkpoint", {0, 0, 20}, {room});
    // The turn makes the checkpoint's right() differ from world x. A respawn that moved the player
    // 0.1 along a fixed x would then land about 0.14 off, well outside the tolerance.
    cp->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    world.Step();
    // These values are in place when the checkpoint is reached, and are what a respawn must return
    // to: kills go 3 to 4 and back to 3, style 400 to 650 and back to 400.
    stats->kills = 3;
    stats->stylePoints = 400;
    cp->OnTriggerEnter(*playerCollider);
    EXPECT_EQ(stats->currentCheckPoint.get(), cp);

    // The second round shows that the first rebuild left the template whole and the remembered
    // kills and style unchanged.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        GameObject* live = Live(cp);
        KillIn(live);
        stats->stylePoints += 250;
        hud->currentRank = 5;
        // Rank, drain speed and icon are set separately, so a reset that put back the rank alone
        // would fail the later checks.
        hud->drainSpeed = StyleHUD::DrainSpeedOf(5);
        for (int r = 0; r <= StyleHUD::kTopRank; ++r) hud->ranks[static_cast<size_t>(r)]->SetActive(r == 5);
        world.Step();
        ASSERT_EQ(live->transform()->Find("Husk"), nullptr);

        // The test never calls the checkpoint here: the restart has to reach it through
        // currentCheckPoint.
        stats->Restart();
        world.Step();
        EXPECT_EQ(stats->restarts, attempt);
        EXPECT_EQ(stats->kills, 3) << "attempt " << attempt << ": the kills in the room are taken back";
        EXPECT_EQ(stats->stylePoints, 400) << "attempt " << attempt;
        GameObject* rebuilt = Live(cp);
        ASSERT_NE(rebuilt, nullptr);
        EXPECT_NE(rebuilt, live);
        EXPECT_NE(rebuilt->transform()->Find("Husk"), nullptr) << "attempt " << attempt << ": the room is whole again";
        EXPECT_EQ(rebuilt->transform()->position(), Vector3(0, 0, 30));
        const Vector3 expected = cp->transform()->position() + cp->transform()->right() * 0.1f + Vector3(0, 1.25f, 0);
        EXPECT_LT(Vector3::Distance(player->transform()->position(), expected), 0.01f);
        EXPECT_NEAR(cc->rotationY, 90.1f, 0.01f) << "facing the checkpoint's way, a tenth of a degree on";
        EXPECT_EQ(cc->rotationX, 0);
        EXPECT_EQ(hud->currentRank, 0);
        EXPECT_EQ(hud->drainSpeed, StyleHUD::DrainSpeedOf(0)) << "a new combo drains at rank 0's speed";
        EXPECT_TRUE(hud->ranks[0]->activeSelf()) << "and shows rank 0's icon";
        EXPECT_FALSE(hud->ranks[5]->activeSelf());
    }
}

TEST_F(CheckPoints, ARoomWhoseLiveCopyIsGoneIsRebuiltAtItsPlace) {
    GameObject* room = MakeArenaRoom("Room", {0, 0, 30});
    CheckPoint* cp = MakeCheckPoint("Checkpoint", {0, 0, 20}, {room});
    world.Step();
    // With the live copy gone there is no room left in place to read a position from, and the
    // template sits at x 10000. The rebuilt room must still come back to x 0.
    Destroy(Live(cp));
    world.Step();
    cp->OnRespawn();
    world.Step();
    ASSERT_NE(Live(cp), nullptr);
    EXPECT_EQ(Live(cp)->transform()->position(), Vector3(0, 0, 30));

    CheckPoint* empty = MakeCheckPoint("Bare Checkpoint", {0, 0, 50}, {});
    world.Step();
    empty->OnRespawn();
    // The 0.2 tolerance covers the 0.1 sideways offset of a respawn, since the expected point here
    // leaves that out.
    EXPECT_LT(Vector3::Distance(player->transform()->position(), Vector3(0, 1.25f, 50.0f)), 0.2f)
        << "without rooms it still puts the player back";
}

TEST_F(CheckPoints, ARespawnRemovesStuckHarpoonsWithoutTheirBlasts) {
    CheckPoint* cp = MakeCheckPoint("Checkpoint", {0, 0, 20}, {});
    // The blast is made in the template scene, as a prefab would be. One that went off would
    // appear in the world as a copy named "Blast(Clone)", which the search at the end looks for.
    GameObject* blast = GameObject::Create("Blast", world.engine().templateScene());
    GameObject* bolt = world.Make("Harpoon", {0, 0, 10});
    bolt->AddComponent<game::Harpoon>();
    auto* bomb = bolt->AddComponent<game::TimeBomb>();
    bomb->noAutoStart = true;
    bomb->explosion = blast;
    Ref<GameObject> boltRef(bolt);
    world.Step();
    cp->OnRespawn();
    world.Step();
    EXPECT_FALSE(boltRef);
    for (auto* t : FindObjectsOfType<Transform>()) EXPECT_NE(t->gameObject()->name(), "Blast(Clone)");
}

TEST_F(CheckPoints, ARoomThatHoldsItsOwnCheckpointIsRefusedInsteadOfCopiedWithoutEnd) {
    GameObject* room = MakeArenaRoom("Room", {0, 0, 30});
    CheckPoint* cp = MakeCheckPoint("Checkpoint", {0, 0, 20}, {room});
    // A copy of this room would contain a checkpoint that lists the same room, and would copy it
    // again on its own start. Three steps give such growth time to show in the count.
    cp->transform()->SetParent(room->transform(), true);
    world.Step(3);
    EXPECT_TRUE(room->activeSelf()) << "the room stays as placed";
    EXPECT_EQ(FindObjectsOfType<CheckPoint>().size(), 1u);
    cp->OnRespawn();
    world.Step();
    EXPECT_EQ(FindObjectsOfType<CheckPoint>().size(), 1u);
}

TEST_F(CheckPoints, ALaterCheckpointTakesOverTheRoomAsItIsAndLeavesTheEarlierTemplateAlone) {
    GameObject* level = world.Make("Level");
    GameObject* room = MakeArenaRoom("Room", {0, 0, 30}, level->transform());
    Ref<GameObject> firstTemplate(room);
    CheckPoint* first = MakeCheckPoint("First", {0, 0, 20}, {room});
    // The second checkpoint names the placed room, but by the time it is entered the first has
    // hidden that one and the player is in its live copy. It must find the copy under the same
    // parent.
    CheckPoint* second = MakeCheckPoint("Second", {0, 0, 60}, {}, {room});
    world.Step();
    first->OnTriggerEnter(*playerCollider);
    GameObject* played = Live(first);
    KillIn(played);
    GameObject* stray = world.Make("Room(Clone)");  // a duplicate earlier in child order
    stray->transform()->SetParent(level->transform(), false);
    // The stray has a matching name and comes first among the children, so picking the first match
    // would take it in place of the room that was played.
    stray->transform()->SetAsFirstSibling();
    Ref<GameObject> strayRef(stray);
    world.Step();

    second->OnTriggerEnter(*playerCollider);
    world.Step();
    ASSERT_TRUE(firstTemplate) << "the first checkpoint's hidden copy survives";
    EXPECT_FALSE(firstTemplate->activeSelf());
    ASSERT_EQ(second->defaultRooms.size(), 1u);
    EXPECT_EQ(second->defaultRooms[0].get(), played) << "the room as played becomes the new template";
    EXPECT_FALSE(strayRef) << "the duplicate goes";
    ASSERT_NE(Live(second), nullptr);
    EXPECT_TRUE(Live(second)->activeSelf());

    // The husk was killed before the second checkpoint took the room over, so its template has
    // none, and a respawn here must not bring it back.
    second->OnRespawn();
    world.Step();
    ASSERT_NE(Live(second), nullptr);
    EXPECT_EQ(Live(second)->transform()->Find("Husk"), nullptr) << "rebuilt with the kill already made";
    // The second's template was once the first's live copy. A rebuild by the first that still
    // destroyed its old copy would take the template away.
    first->UpdateRooms();
    world.Step();
    EXPECT_TRUE(second->defaultRooms[0]) << "rebuilding the first checkpoint's rooms never takes the second's template";
}

TEST_F(CheckPoints, TwoCopiesUnderTheInheritedParentKeepTheLaterOne) {
    GameObject* level = world.Make("Level");
    GameObject* room = MakeArenaRoom("Room", {0, 0, 30}, level->transform());
    CheckPoint* second = MakeCheckPoint("Second", {0, 0, 60}, {}, {room});
    world.Step();
    // No other checkpoint copies the room in this test, so the placed room itself is one of the
    // two matches.
    GameObject* earlier = room;
    GameObject* later = world.Make("Room(Clone)");
    // Parenting adds the object after the existing child, which makes it the later match.
    later->transform()->SetParent(level->transform(), false);
    later->AddComponent<GoreZone>();
    Ref<GameObject> earlierRef(earlier);
    second->OnTriggerEnter(*playerCollider);
    world.Step();
    EXPECT_EQ(second->defaultRooms[0].get(), later);
    EXPECT_FALSE(earlierRef) << "the other match is destroyed";
}

}  // namespace
