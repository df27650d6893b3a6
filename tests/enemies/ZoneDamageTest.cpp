// Hits entering a husk through its identity: weaknesses, hit zones and their multipliers.
#include <gtest/gtest.h>
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "enemies/Zombie.h"
#include "support/TestWorld.h"

using namespace game;
using engine::Vector3;

namespace {

struct Husk {
    engine::GameObject* root;
    EnemyIdentifier* eid;
    Zombie* zombie;
    engine::GameObject* head;
    engine::GameObject* arm;
    engine::GameObject* hand;
    engine::GameObject* torso;
};

engine::GameObject* Part(engine::GameObject* parent, const char* name, const char* tag) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->SetTag(tag);
    go->SetLayer(10);
    go->transform()->SetParent(parent->transform(), false);
    go->AddComponent<EnemyIdentifierIdentifier>();
    return go;
}

Husk MakeHusk(testing_support::TestWorld& w, float health = 10) {
    Husk h{};
    h.root = w.Make("Husk");
    h.root->SetTag("Enemy");
    h.zombie = h.root->AddComponent<Zombie>();
    h.zombie->health = health;
    h.eid = h.root->AddComponent<EnemyIdentifier>();
    h.torso = Part(h.root, "Chest", "Body");
    h.head = Part(h.torso, "Head", "Head");
    h.arm = Part(h.torso, "Arm", "Limb");
    h.hand = Part(h.arm, "Hand", "EndLimb");
    h.zombie->chest = h.torso;
    w.Step();
    return h;
}

}  // namespace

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
        engine::GameObject* target = std::string(c.zone) == "Head"      ? h.head
                                     : std::string(c.zone) == "Limb"    ? h.arm
                                     : std::string(c.zone) == "EndLimb" ? h.hand
                                     : std::string(c.zone) == "Body"    ? h.torso
                                                                        : h.root;
        h.eid->hitter = "revolver";
        h.eid->DeliverDamage(target, Vector3::zero(), Vector3::zero(), c.multiplier, false, c.crit);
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
        h.eid->hitter = "revolver";
        h.eid->DeliverDamage(h.torso, Vector3::zero(), Vector3::zero(), 1, false, 0);
        EXPECT_FLOAT_EQ(100 - h.zombie->health, c.expected);
    }
}
