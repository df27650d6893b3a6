// Hits entering a husk through its identity: weaknesses, hit zones and their multipliers.
#include <gtest/gtest.h>
#include "Husk.h"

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
