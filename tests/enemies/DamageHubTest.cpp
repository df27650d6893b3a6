// The shared death bookkeeping of the damage entry: nails and their aftershock, kills that
// count once whatever the path, the on-death lists, splatter and lost limbs.
#include <gtest/gtest.h>
#include <functional>
#include "Husk.h"
#include "Rooms.h"
#include "weapons/Nail.h"

using engine::Vector3;

namespace {
// Fills the nail list and nailsAmount together, as the damage code keeps the two apart: the list
// is cut to ten while the amount goes on holding the full count. The returned pointers are raw and
// dangle once a nail is destroyed, so a test that looks at nails afterwards wraps them in Ref
// first.
std::vector<game::Nail*> StickNails(testing_support::TestWorld& w, Husk& h, int count) {
    std::vector<game::Nail*> out;
    for (int i = 0; i < count; ++i) {
        auto* nail = w.MakeWith<game::Nail>("Nail");
        h.eid->nails.emplace_back(nail);
        out.push_back(nail);
    }
    h.eid->nailsAmount = count;
    return out;
}
}  // namespace

TEST(DamageHub, NailCapDropsTheOldestBeyondTen) {
    testing_support::TestWorld w;
    Husk h = MakeHusk(w, 100);
    auto nails = StickNails(w, h, 12);
    // Taken before the hit, because a Ref reads false once its object is gone while the raw
    // pointer would dangle. With 12 nails and room for 10, indexes 0 and 1 must go and index 2 is
    // the oldest survivor.
    engine::Ref<game::Nail> first(nails[0]), second(nails[1]), third(nails[2]);
    h.Hit(h.torso, "nail", 1);
    // The Refs are read a frame later, so that a destruction which completes at the end of the
    // frame has taken effect.
    w.Step();
    EXPECT_EQ(h.eid->nails.size(), 10u);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_TRUE(third);
}

TEST(DamageHub, RailcannonZapsTheNailsAndTheAfterShockDealsOnePerFifteen) {
    // The aftershock is nailsAmount / 15 rounded down: 14 gives 0, 15 gives 1, 100 gives 6. The
    // 100 case also shows that the damage follows the amount and not the list, which holds ten
    // nails at most by then and would give 0.
    struct Case {
        int nails;
        float aftershock;
    } cases[] = {{14, 0}, {15, 1}, {100, 6}};
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        Husk h = MakeHusk(w, 100);
        std::vector<engine::Ref<game::Nail>> nails;
        for (auto* n : StickNails(w, h, c.nails)) nails.emplace_back(n);
        // Costs 1 health, 100 to 99. The second hit below has multiplier 0, so health stays at 99
        // and a repeated zap would be the one thing it could add.
        h.Hit(h.torso, "railcannon", 1);
        int zapped = 0;
        for (auto& n : h.eid->nails) zapped += n->zaps;
        EXPECT_EQ(zapped, std::min(c.nails, 10)) << c.nails;
        // A second railcannon hit inside the second does not zap again.
        h.Hit(h.torso, "railcannon", 0);
        EXPECT_FLOAT_EQ(h.zombie->health, 99);
        // Just over a second, enough for the delayed aftershock to run. Until then the health
        // shows the direct hit alone.
        w.StepSeconds(1.05f);
        EXPECT_TRUE(h.eid->nails.empty());
        EXPECT_EQ(h.eid->nailsAmount, 0);
        // Holds for 14 nails too: an aftershock worth 0 damage still runs, empties the list,
        // resets the amount and leaves its own hitter behind.
        EXPECT_EQ(h.eid->hitter, "electricity");
        EXPECT_FLOAT_EQ(h.zombie->health, 99 - c.aftershock) << c.nails;
        for (auto& n : nails) EXPECT_FALSE(n);
    }
}

// Every way a husk can die counts one kill and one wave death, never more.
TEST(DamageHub, AKillCountsOnceWhateverThePath) {
    using Path = std::function<void(Husk&)>;
    // Each husk has 10 health and each hit here is worth at least 20, so the first call kills and
    // whatever follows lands on a corpse. That is where a second count could slip in.
    struct Case {
        const char* name;
        Path kill;
    } cases[] = {
        {"head shot, then more hits", [](Husk& h) {
             h.Hit(h.head, "revolver", 20, 1);
             h.Hit(h.head, "revolver", 20, 1);
             h.Hit(h.torso, "revolver", 20);
         }},
        {"killing hit that explodes", [](Husk& h) { h.Hit(h.torso, "ground slam", 20, 0, true); }},
        {"exploded directly", [](Husk& h) { h.eid->Explode(); }},
        {"instant kill after a kill", [](Husk& h) {
             h.Hit(h.arm, "revolver", 20);
             h.eid->InstaKill();
         }},
        {"splattered", [](Husk& h) { h.eid->Splatter(); }},
        {"killed, then splattered and exploded", [](Husk& h) {
             h.Hit(h.hand, "nail", 20);
             h.eid->Splatter();
             h.eid->Explode();
             // Goes straight to the body and past the identity, so the identity's dead flag alone
             // can't stop a second count here.
             h.zombie->GoLimp();
         }},
    };
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        engine::GameObject* rm = rooms::MakeRoomManager();
        engine::GameObject* room = rooms::MakeRoom();
        // The husk has to hang under the room for its death to reach the room's wave count. Kills
        // are kept apart from that, in the room manager.
        Husk h = MakeHusk(w, 10, room);
        c.kill(h);
        // Leaves time for delayed effects of a death to run before the counters are read, so a
        // late second count would show.
        w.StepSeconds(1.5f);
        EXPECT_TRUE(h.zombie->limp) << c.name;
        EXPECT_TRUE(h.eid->dead) << c.name;
        EXPECT_EQ(rooms::Kills(rm), 1) << c.name;
        EXPECT_EQ(rooms::DeadEnemies(room), 1) << c.name;
    }
}

TEST(DamageHub, ACorpsePlacedInTheLevelIsNotCounted) {
    testing_support::TestWorld w;
    engine::GameObject* rm = rooms::MakeRoomManager();
    engine::GameObject* room = rooms::MakeRoom();
    Husk h = MakeHusk(w, 0, room);
    // Limp is set by hand, with no death having run, which makes a husk that was never alive in
    // play. The instant kill and the head hit then try both ways in, and neither may count it.
    h.zombie->limp = true;
    h.eid->InstaKill();
    h.Hit(h.head, "revolver", 5, 1);
    EXPECT_EQ(rooms::Kills(rm), 0);
    EXPECT_EQ(rooms::DeadEnemies(room), 0);
}

TEST(DamageHub, AFriendlyHuskCountsForItsWaveButNotAsAKill) {
    testing_support::TestWorld w;
    engine::GameObject* rm = rooms::MakeRoomManager();
    engine::GameObject* room = rooms::MakeRoom();
    Husk h = MakeHusk(w, 1, room);
    // Set after the husk's first frame, so the flag has to be read at the moment of death and not
    // remembered from the start.
    h.zombie->friendly = true;
    h.Hit(h.torso, "revolver", 5);
    EXPECT_EQ(rooms::Kills(rm), 0);
    EXPECT_EQ(rooms::DeadEnemies(room), 1);
}

TEST(DamageHub, OnDeathListsSwitchOnlyAtTheFirstDeath) {
    testing_support::TestWorld w;
    Husk h = MakeHusk(w, 1);
    engine::GameObject* shown = w.Make("Shown");
    engine::GameObject* hidden = w.Make("Hidden");
    shown->SetActive(false);
    // The null entry stands for an empty slot in the list, which must be passed over without
    // stopping the rest.
    h.eid->activateOnDeath = {shown, nullptr};
    h.eid->deactivateOnDeath = {hidden};
    h.Hit(h.torso, "revolver", 5);
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_FALSE(hidden->activeSelf());
    // Both objects are put back by hand, as a level might do later. The second hit lands on a dead
    // husk and must not switch them again.
    shown->SetActive(false);
    hidden->SetActive(true);
    h.Hit(h.torso, "revolver", 5);
    EXPECT_FALSE(shown->activeSelf());
    EXPECT_TRUE(hidden->activeSelf());
}

TEST(DamageHub, InstaKillOnADeadEnemyOnlyLogs) {
    testing_support::TestWorld w;
    engine::GameObject* rm = rooms::MakeRoomManager();
    Husk h = MakeHusk(w, 1);
    // Only the identity is marked dead and the body is still standing, so a limp body afterwards
    // would mean that InstaKill went on past its check.
    h.eid->dead = true;
    engine::LogCapture log;
    h.eid->InstaKill();
    EXPECT_TRUE(log.Contains("Instakill Phase 2"));
    EXPECT_FALSE(h.zombie->limp);
    EXPECT_EQ(rooms::Kills(rm), 0);
}

TEST(DamageHub, SplatterOnADeadHuskStillScattersTheLimbsAndBleeds) {
    testing_support::TestWorld w;
    engine::GameObject* room = rooms::MakeRoom();
    Husk h = MakeHusk(w, 1, room);
    engine::GameObject* blood = w.Make("Splatter Blood");
    h.eid->splatterBlood = blood;
    h.Hit(h.hand, "revolver", 5);
    ASSERT_TRUE(h.eid->dead);
    // Measured after the death and before the splatter, so the comparison shows whether Splatter
    // itself turns a husk that is already dead.
    engine::Quaternion before = h.root->transform()->rotation();
    h.eid->Splatter();
    EXPECT_TRUE(h.eid->exploded);
    EXPECT_TRUE(engine::Quaternion::Angle(before, h.root->transform()->rotation()) < 0.01f);
    engine::Transform* gibs = room->transform()->Find("Gibs");
    // Every part must sit directly under Gibs. The hand starts as a child of the arm and the arm
    // as a child of the chest, so moving the chest alone would fail here.
    for (engine::GameObject* part : {h.torso, h.head, h.arm, h.hand})
        EXPECT_EQ(part->transform()->parent(), gibs) << part->name();
    EXPECT_NE(engine::GameObject::Find("Splatter Blood(Clone)"), nullptr);
}

TEST(DamageHub, ALinkThatFallsOutOfTheWorldRemovesItself) {
    testing_support::TestWorld w;
    Husk h = MakeHusk(w, 10);
    engine::Ref<engine::GameObject> hand(h.hand);
    w.StepSeconds(0.5f);
    h.hand->transform()->SetPosition(Vector3(0, -301, 0));
    // The hand is still there about 2 seconds after it was moved and gone by about 2.6, so the
    // link looks at its height at spaced times and not each frame.
    w.StepSeconds(2);
    EXPECT_TRUE(hand);
    w.StepSeconds(0.6f);
    EXPECT_FALSE(hand);
}

// A hit that kills and blows the husk apart still runs the first death's bookkeeping: the
// objects waiting on this enemy's death switch, as they do for any other kill.
TEST(DamageHub, AKillThatExplodesStillSwitchesTheOnDeathLists) {
    // The part is chosen through a function because each case builds its own husk inside the loop,
    // so there is no part to point at yet.
    struct Case {
        const char* hitter;
        engine::GameObject* (*part)(Husk&);
    } cases[] = {
        {"heavypunch", [](Husk& h) { return h.arm; }},
        {"ground slam", [](Husk& h) { return h.hand; }},
        {"projectile", [](Husk& h) { return h.head; }},
    };
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        Husk h = MakeHusk(w, 1);
        engine::GameObject* shown = w.Make("Shown");
        engine::GameObject* hidden = w.Make("Hidden");
        shown->SetActive(false);
        h.eid->activateOnDeath = {shown};
        h.eid->deactivateOnDeath = {hidden};
        h.Hit(c.part(h), c.hitter, 5, 0, true);
        // Checked first: a plain kill switches the lists as well, so without the explosion this
        // case would prove nothing new.
        ASSERT_TRUE(h.eid->exploded) << c.hitter;
        EXPECT_TRUE(shown->activeSelf()) << c.hitter;
        EXPECT_FALSE(hidden->activeSelf()) << c.hitter;
    }
}
