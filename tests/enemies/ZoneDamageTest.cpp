// Hits entering a husk through its identity: weaknesses, hit zones and their multipliers.
#include <gtest/gtest.h>
#include "Arena.h"
#include "Husk.h"
#include "Rooms.h"
#include "combat/Punch.h"
#include "enemies/GroundCheckEnemy.h"
#include "engine/core/Log.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"

using engine::Vector3;

TEST(ZoneDamage, ZoneMultipliersOnAGroundedHusk) {
    // The rows pair up to show what a crit adds. On the head, multiplier 1 deals 1 without a crit
    // and 2 with crit 1. On a limb, multiplier 2 with crit 1 deals 3, half again as much, while
    // the body row gains nothing from its crit. A hit on the root, zone "Enemy", deals 0 even at
    // multiplier 5.
    struct Case {
        const char* zone;
        float multiplier, crit, expected;
    } cases[] = {
        {"Head", 1, 1, 2}, {"Head", 1, 0, 1}, {"Limb", 2, 1, 3}, {"EndLimb", 2, 0, 2},
        {"Body", 1, 1, 1}, {"Enemy", 5, 1, 0},
    };
    for (const Case& c : cases) {
        // Each row gets a new world and a husk at full health, so damage from one row cannot leak
        // into the next.
        testing_support::TestWorld w;
        Husk h = MakeHusk(w, 100);
        std::string zone = c.zone;
        // "Enemy" has no branch of its own: it is the fall-through that picks the root, so a
        // misspelt zone would also hit the root.
        engine::GameObject* target = zone == "Head"      ? h.head
                                     : zone == "Limb"    ? h.arm
                                     : zone == "EndLimb" ? h.hand
                                     : zone == "Body"    ? h.torso
                                                         : h.root;
        h.Hit(target, "revolver", c.multiplier, c.crit);
        EXPECT_FLOAT_EQ(h.zombie->health, 100 - c.expected) << c.zone << " x" << c.multiplier << " crit " << c.crit;
    }
}

TEST(ZoneDamage, EachMatchingWeaknessMultipliesOnce) {
    // The hitter is "revolver" and the weakness multiplier 3, so a list without it leaves the base
    // damage of 1. One match gives 1 x 3 = 3, and the same entry listed twice gives 1 x 3 x 3 = 9:
    // duplicates are not merged.
    struct Case {
        std::vector<std::string> weaknesses;
        float expected;
    } cases[] = {{{}, 1}, {{"nail"}, 1}, {{"revolver"}, 3}, {{"revolver", "revolver"}, 9}};
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        Husk h = MakeHusk(w, 100);
        h.eid->weaknesses = c.weaknesses;
        h.eid->weaknessMultiplier = 3;
        h.Hit(h.torso, "revolver", 1);
        EXPECT_FLOAT_EQ(100 - h.zombie->health, c.expected);
    }
}

TEST(ZoneDamage, OffTheGroundEveryZoneTakesHalfAgainMore) {
    // Each expected value is the grounded damage times 1.5. Head with crit: 1 x 2 x 1.5 = 3. Limb
    // with crit: 1 x 1.5 x 1.5 = 2.25. Body at multiplier 2: 2 x 1.5 = 3.
    struct Case {
        const char* zone;
        float multiplier, crit, expected;
    } cases[] = {{"Head", 1, 1, 3}, {"Limb", 1, 1, 2.25f}, {"Body", 2, 0, 3}};
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        Husk h = MakeHusk(w, 100, nullptr, false);
        // The ground check hangs on the husk as a child object, and the test places no floor for
        // it to touch. It is in place before the step and the hit.
        engine::GameObject* feet = w.Make("Feet");
        feet->transform()->SetParent(h.root->transform(), false);
        feet->AddComponent<game::GroundCheckEnemy>();
        w.Step();
        std::string zone = c.zone;
        h.Hit(zone == "Head" ? h.head : zone == "Limb" ? h.arm : h.torso, "revolver", c.multiplier, c.crit);
        EXPECT_FLOAT_EQ(100 - h.zombie->health, c.expected) << c.zone;
    }
}

// Point-blank blasts and punches on the body: what they deal, inside and outside the bite's
// parry window, and when they parry.
TEST(ZoneDamage, ParryWindowsForPointBlankBlastsAndPunches) {
    // Outside the window a blast deals nothing unless it hits the chest and kills: multiplier 4
    // does nothing to 10 health but takes 3 health down to -1. In the window a parry doubles the
    // blast from 4 to 8. A parried punch deals 2 whether its multiplier is 1 or 5, against 1 for a
    // punch outside the window.
    struct Case {
        const char* name;
        const char* hitter;
        const char* part;
        bool attacking;
        // Speed matters for a blast that misses the chest: on the belly in the window, a player at
        // rest deals 4 with no parry, and one moving at 20 deals 8 and parries. The chest and
        // belly punches parry at speed 0 too.
        float playerSpeed, health, multiplier;
        // Measured as health lost, which may exceed the starting health because health is not
        // stopped at zero.
        float dealt;
        int parries;
    } cases[] = {
        {"blast outside the window", "shotgunzone", "Belly", false, 0, 10, 4, 0, 0},
        {"blast on the chest that does not kill", "shotgunzone", "Chest", false, 0, 10, 4, 0, 0},
        {"blast on the chest that kills", "shotgunzone", "Chest", false, 0, 3, 4, 4, 0},
        {"blast on the chest in the window", "shotgunzone", "Chest", true, 0, 20, 4, 8, 1},
        {"blast elsewhere in the window, player slow", "shotgunzone", "Belly", true, 0, 20, 4, 4, 0},
        {"blast elsewhere in the window, player fast", "shotgunzone", "Belly", true, 20, 20, 4, 8, 1},
        {"blast on the head in the window, player fast", "shotgunzone", "Head", true, 20, 20, 4, 8, 1},
        {"punch in the window", "punch", "Belly", true, 0, 20, 1, 2, 1},
        {"heavy multiplier punch in the window", "punch", "Chest", true, 0, 20, 5, 2, 1},
        {"punch on the head in the window, player fast", "punch", "Head", true, 20, 20, 1, 2, 1},
        {"punch outside the window", "punch", "Belly", false, 0, 20, 1, 1, 0},
    };
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        engine::GameObject* player = w.Make("Player");
        player->SetTag("Player");
        // The row's speed is given to the player's body as velocity along x, before the world is
        // stepped.
        player->AddComponent<engine::Rigidbody>()->SetVelocity(engine::Vector3(c.playerSpeed, 0, 0));
        auto* arm = w.MakeWith<game::Punch>("Arm");
        Husk h = MakeHusk(w, c.health, nullptr, false);
        // The belly is a second part in the "Body" zone below the torso, so that a body hit can be
        // told from a chest hit; the torso itself stands for "Chest".
        engine::GameObject* belly = HuskPart(h.torso, "Belly", "Body");
        w.Step();
        // Set after the step and just before the hit, so no update runs in between that could
        // change the window the row asks for.
        h.zombie->attacking = c.attacking;
        std::string part = c.part;
        h.Hit(part == "Belly" ? belly : part == "Head" ? h.head : h.torso, c.hitter, c.multiplier);
        EXPECT_FLOAT_EQ(c.health - h.zombie->health, c.dealt) << c.name;
        EXPECT_EQ(arm->parries, c.parries) << c.name;
        // A punch in the window also ends the bite. The blast rows leave this flag unchecked.
        if (std::string(c.hitter) == "punch" && c.attacking) {
            EXPECT_FALSE(h.zombie->attacking) << c.name;
        }
    }
}

TEST(ZoneDamage, HeadGibsByHitter) {
    // The shotgun and the point-blank blast give half the revolver's gibs of each kind: 3, 2, 1, 1
    // against 6, 4, 2, 2. Harpoon and fire kills give none.
    struct Case {
        const char* hitter;
        int skulls, brains, eyes, jaws;
    } cases[] = {
        {"revolver", 6, 4, 2, 2}, {"shotgun", 3, 2, 1, 1}, {"shotgunzone", 3, 2, 1, 1},
        {"explosion", 2, 1, 1, 1}, {"harpoon", 0, 0, 0, 0},  {"fire", 0, 0, 0, 0},
    };
    // Matches the exact name, so asking for "Skull(Clone)" counts the spawned copies and not the
    // "Skull" they are copied from. Empty slots and dormant objects are skipped.
    auto count = [](const char* name) {
        int n = 0;
        for (auto& go : engine::Engine::current().objects())
            if (go && go->name() == name && !go->dormant()) ++n;
        return n;
    };
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        Husk h = MakeHusk(w, 1);
        h.zombie->skullFragment = w.Make("Skull");
        h.zombie->brainChunk = w.Make("Brain");
        h.zombie->eyeBall = w.Make("Eye");
        h.zombie->jawHalf = w.Make("Jaw");
        h.Hit(h.head, c.hitter, 5);
        // Multiplier 5 against 1 health must kill. Without this check the rows that expect no gibs
        // would also pass for a husk that survived.
        ASSERT_TRUE(h.zombie->limp) << c.hitter;
        EXPECT_EQ(count("Skull(Clone)"), c.skulls) << c.hitter;
        EXPECT_EQ(count("Brain(Clone)"), c.brains) << c.hitter;
        EXPECT_EQ(count("Eye(Clone)"), c.eyes) << c.hitter;
        EXPECT_EQ(count("Jaw(Clone)"), c.jaws) << c.hitter;
    }
}

TEST(ZoneDamage, NoGibsWithBloodSwitchedOff) {
    testing_support::TestWorld w;
    Husk h = MakeHusk(w, 1);
    engine::Prefs::SetInt("BlOn", 0);
    h.zombie->skullFragment = w.Make("Skull");
    h.Hit(h.head, "revolver", 5);
    // The husk has to die here: the same hit gives six skull pieces in the test above, so their
    // absence comes from the setting and not from a failed kill.
    EXPECT_TRUE(h.zombie->limp);
    EXPECT_EQ(engine::GameObject::Find("Skull(Clone)"), nullptr);
}

// A killing hit on a head or a limb of a husk from the game's template severs it: what hangs
// below on joints falls away as gore, the part folds into its first child, which drops into
// the room's gibs, and the part is left without a collider at zero size.
TEST(ZoneDamage, AKillingHitSeversTheHitPart) {
    struct Case {
        const char* part;
        const char* jointedBelow;  // null when nothing jointed hangs below the part
    } cases[] = {{"Head", nullptr}, {"Arm L", "Hand L"}, {"Leg R", "Foot R"}};
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        Arena arena(w);
        engine::GameObject* room = rooms::MakeRoom();
        engine::GameObject* husk = arena.Spawn("enemies/Zombie", Vector3(0, 0, 0));
        ASSERT_NE(husk, nullptr);
        // The severed pieces are looked for in this room's containers, so the husk is put below
        // the room before it is hit; true keeps its place in the world.
        husk->transform()->SetParent(room->transform(), true);
        w.Step(3);
        engine::Transform* partT = nullptr;
        for (auto* t : husk->GetComponentsInChildren<engine::Transform>(true))
            if (t->gameObject()->name() == c.part) partT = t;
        ASSERT_NE(partT, nullptr) << c.part;
        engine::GameObject* part = partT->gameObject();
        // Taken before the hit, because severing turns the two around: afterwards the part is a
        // child of this transform, and GetChild(0) on the part would no longer find it.
        engine::Transform* firstChild = partT->GetChild(0);
        engine::GameObject* below = nullptr;
        if (c.jointedBelow)
            for (auto* t : part->GetComponentsInChildren<engine::Transform>(true))
                if (t->gameObject()->name() == c.jointedBelow) below = t->gameObject();

        // Capture starts after the spawn and the first steps, so the error check covers just the
        // hit and the step after it.
        engine::LogCapture log;
        auto* eid = husk->GetComponent<game::EnemyIdentifier>();
        eid->hitter = "revolver";
        eid->DeliverDamage(part, Vector3::zero(), partT->position(), 10, false, 1);
        w.Step();
        for (const auto& e : log.entries()) EXPECT_NE(e.level, engine::LogLevel::Error) << c.part << ": " << e.text;
        EXPECT_EQ(partT->parent(), firstChild) << c.part;
        EXPECT_EQ(firstChild->parent(), room->transform()->Find("Gibs")) << c.part;
        EXPECT_EQ(part->GetComponent<engine::Collider>(), nullptr) << c.part;
        EXPECT_EQ(partT->localScale(), Vector3::zero()) << c.part;
        // The search starts at the first child and so takes in the part now folded below it. World
        // scale is what counts, since a zero scale on a parent also shrinks everything beneath it.
        for (auto* look : firstChild->gameObject()->GetComponentsInChildren<engine::Renderer>(true))
            EXPECT_LT(look->transform()->lossyScale().magnitude(), 0.001f) << c.part << ": a severed part stays in view";
        // The jointed piece goes to "Gore" while the first child goes to "Gibs", and it must have
        // lost its joint. The head row has no such piece and skips this.
        if (below) {
            EXPECT_EQ(below->transform()->parent(), room->transform()->Find("Gore")) << c.part;
            EXPECT_EQ(below->GetComponent<engine::CharacterJoint>(), nullptr) << c.part;
        }
    }
}
