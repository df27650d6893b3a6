// Hits entering a husk through its identity: weaknesses, hit zones and their multipliers.
#include <gtest/gtest.h>
#include "Husk.h"
#include "StandIns.h"
#include "enemies/GroundCheckEnemy.h"
#include "engine/physics/Rigidbody.h"

using engine::Vector3;

TEST(ZoneDamage, ZoneMultipliersOnAGroundedHusk) {
    struct Case {
        const char* zone;
        float multiplier, crit, expected;
    } cases[] = {
        {"Head", 1, 1, 2}, {"Head", 1, 0, 1}, {"Limb", 2, 1, 3}, {"EndLimb", 2, 0, 2},
        {"Body", 1, 1, 1}, {"Enemy", 5, 1, 0},
    };
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        Husk h = MakeHusk(w, 100);
        std::string zone = c.zone;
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
    struct Case {
        const char* zone;
        float multiplier, crit, expected;
    } cases[] = {{"Head", 1, 1, 3}, {"Limb", 1, 1, 2.25f}, {"Body", 2, 0, 3}};
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        Husk h = MakeHusk(w, 100, nullptr, false);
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
    struct Case {
        const char* name;
        const char* hitter;
        const char* part;
        bool attacking;
        float playerSpeed, health, multiplier;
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
        player->AddComponent<engine::Rigidbody>()->SetVelocity(engine::Vector3(c.playerSpeed, 0, 0));
        engine::Component* arm = standins::Add<standins::Punch>(w.Make("Arm"), "Punch");
        Husk h = MakeHusk(w, c.health, nullptr, false);
        engine::GameObject* belly = HuskPart(h.torso, "Belly", "Body");
        w.Step();
        h.zombie->attacking = c.attacking;
        std::string part = c.part;
        h.Hit(part == "Belly" ? belly : part == "Head" ? h.head : h.torso, c.hitter, c.multiplier);
        EXPECT_FLOAT_EQ(c.health - h.zombie->health, c.dealt) << c.name;
        EXPECT_EQ(*engine::FieldOf<int>(arm, "parries"), c.parries) << c.name;
        if (std::string(c.hitter) == "punch" && c.attacking) {
            EXPECT_FALSE(h.zombie->attacking) << c.name;
        }
    }
}

TEST(ZoneDamage, HeadGibsByHitter) {
    struct Case {
        const char* hitter;
        int skulls, brains, eyes, jaws;
    } cases[] = {
        {"revolver", 6, 4, 2, 2}, {"shotgun", 3, 2, 1, 1}, {"shotgunzone", 3, 2, 1, 1},
        {"explosion", 2, 1, 1, 1}, {"harpoon", 0, 0, 0, 0},  {"fire", 0, 0, 0, 0},
    };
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
    EXPECT_TRUE(h.zombie->limp);
    EXPECT_EQ(engine::GameObject::Find("Skull(Clone)"), nullptr);
}
