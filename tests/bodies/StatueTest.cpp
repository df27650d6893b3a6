// Statue bodies: zone damage with their extra damage zones, point-blank blasts, blood by
// hitter, and the blood explosion that ends them, counted once.
#include <gtest/gtest.h>
#include "Bodies.h"
#include "enemies/Rooms.h"

using bodies::Enemy;
using engine::Vector3;

namespace {
// Pairs the enemy's parts with its statue component, so the tables can pick a collider to hit and
// read the health directly.
struct Statue {
    Enemy e;
    game::Statue* body;
};

// The blood templates are named so a test can count the bursts a hit leaves.
Statue MakeStatue(testing_support::TestWorld& w, float health, engine::GameObject* parent = nullptr) {
    // The component can be looked up only once the enemy's root exists, so it starts out null and
    // is filled in on the next line. The bodies:: prefix picks the shared builder over this
    // function of the same name.
    Statue s{bodies::MakeStatue(w, health, parent), nullptr};
    s.body = s.e.root->GetComponent<game::Statue>();
    s.body->headBlood = w.Make("HeadBlood");
    s.body->limbBlood = w.Make("LimbBlood");
    s.body->bodyBlood = w.Make("BodyBlood");
    s.body->smallBlood = w.Make("SmallBlood");
    return s;
}
}  // namespace

TEST(StatueBody, ZonesExtraZonesAndTheirBlood) {
    // A plain head takes 1 + 1 = 2 and a weak point doubles that to 4, with two bursts instead of
    // one. A limb takes 2 + 1 = 3, while the body ignores the crit. A graze of 0.25 leaves only
    // small blood. An explosion leaves no blood on a limb but does on an end limb, and a blast
    // that deals nothing still leaves small blood.
    struct Case {
        const char* name;
        const char* zone;
        const char* hitter;
        bool weakPoint;
        float multiplier, crit, dealt;
        int head, limb, body, small;
    } cases[] = {
        {"head in a weak point", "Head", "revolver", true, 1, 1, 4, 2, 0, 0, 0},
        {"plain head", "Head", "revolver", false, 1, 1, 2, 1, 0, 0, 0},
        {"graze on the head", "Head", "revolver", false, 0.25f, 0, 0.25f, 0, 0, 0, 1},
        {"limb", "Limb", "revolver", false, 2, 1, 3, 0, 1, 0, 0},
        {"body", "Body", "revolver", false, 2, 1, 2, 0, 0, 1, 0},
        {"explosion on a limb", "Limb", "explosion", false, 2, 0, 2, 0, 0, 0, 0},
        {"explosion on an end limb", "EndLimb", "explosion", false, 2, 0, 2, 0, 1, 0, 0},
        {"fire leaves no blood", "Body", "fire", false, 2, 0, 2, 0, 0, 0, 0},
        {"point-blank blast on the body", "Body", "shotgunzone", false, 4, 0, 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        Statue s = MakeStatue(w, 100);
        const std::string zone = c.zone;
        engine::GameObject* target = zone == "Head" ? s.e.head : zone == "Limb" ? s.e.arm : zone == "EndLimb" ? s.e.hand : s.e.torso;
        if (c.weakPoint) {
            // The zone is matched by object, so the very collider about to be hit is listed,
            // before the statue first steps.
            s.body->extraDamageZones = {target};
            s.body->extraDamageMultiplier = 2;
        }
        w.Step();
        s.e.Hit(target, c.hitter, c.multiplier, c.crit);
        EXPECT_FLOAT_EQ(100 - s.body->health, c.dealt) << c.name;
        // All four kinds are counted in every row, zeros included, so a burst of the wrong kind
        // fails as surely as a missing one.
        EXPECT_EQ(bodies::Count("HeadBlood(Clone)"), c.head) << c.name;
        EXPECT_EQ(bodies::Count("LimbBlood(Clone)"), c.limb) << c.name;
        EXPECT_EQ(bodies::Count("BodyBlood(Clone)"), c.body) << c.name;
        EXPECT_EQ(bodies::Count("SmallBlood(Clone)"), c.small) << c.name;
    }
}

TEST(StatueBody, APointBlankBlastHurtsOnlyAChestItKills) {
    // The blast of 4 kills the statue with 3 health and lands in full, leaving -1. Against 10
    // health it would leave 6, so it deals nothing. On the side it deals nothing even though it
    // would kill.
    struct Case {
        float health;
        bool onChest;
        float dealt;
    } cases[] = {{3, true, 4}, {10, true, 0}, {3, false, 0}};
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        Statue s = MakeStatue(w, c.health);
        // The side is a "Body" zone like the chest, so zone alone cannot explain why the blast is
        // ignored there.
        engine::GameObject* side = bodies::Part(s.e.root, "Side", "Body", Vector3(0.3f, 1, 0));
        w.Step();
        s.e.Hit(c.onChest ? s.e.torso : side, "shotgunzone", 4);
        EXPECT_FLOAT_EQ(c.health - s.body->health, c.dealt) << c.health << (c.onChest ? " chest" : " side");
    }
}

// Going limp counts the kill and the wave; the blood explosion after it does not again, and
// a statue placed dead counts for neither.
TEST(StatueBody, AKillCountsOnceAcrossLimpAndBloodExplosion) {
    // A statue that bursts while alive counts for its wave but not as a kill, which is why the two
    // numbers differ in the middle row.
    struct Case {
        const char* name;
        bool placedLimp, killFirst;
        int kills, dead;
    } cases[] = {
        {"killed, then bursts", false, true, 1, 1},
        {"bursts alive", false, false, 0, 1},
        {"placed dead, then bursts", true, true, 0, 0},
    };
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        engine::GameObject* rm = rooms::MakeRoomManager();
        engine::GameObject* room = rooms::MakeRoom();
        Statue s = MakeStatue(w, 5, room);
        s.body->limp = c.placedLimp;
        s.body->giblet = {w.Make("Gib")};
        w.Step();
        if (c.killFirst) s.e.Hit(s.e.torso, "revolver", 10, 0, true);
        // The burst follows the kill without a step between them, so the death must already be
        // recorded for it not to be counted twice.
        s.body->BloodExplosion();
        w.Step();
        EXPECT_EQ(rooms::Kills(rm), c.kills) << c.name;
        EXPECT_EQ(rooms::DeadEnemies(room), c.dead) << c.name;
        EXPECT_FALSE(s.e.root->activeSelf()) << c.name;
        // The spray does not depend on how the statue died: each row gets the same 30 copies from
        // the single gib template.
        EXPECT_EQ(bodies::Count("Gib(Clone)"), 30) << c.name << ": it sprays from its own parts";
    }
}

TEST(StatueBody, ABloodExplosionWithNoPartsLeftSpraysNothingButStillEnds) {
    testing_support::TestWorld w;
    engine::GameObject* room = rooms::MakeRoom();
    engine::GameObject* root = w.Make("Bare statue");
    // The statue is put under its room before the first step, so its death can be credited to that
    // room.
    root->transform()->SetParent(room->transform(), false);
    auto* statue = root->AddComponent<game::Statue>();
    statue->health = 5;
    // Both templates are supplied, so the zero counts below come from having no parts to spray
    // from and not from having nothing to copy.
    statue->giblet = {w.Make("Gib")};
    statue->eyeBall = w.Make("Eye");
    root->AddComponent<game::EnemyIdentifier>()->type = game::EnemyType::Statue;
    w.Step();
    statue->BloodExplosion();
    w.Step();
    EXPECT_EQ(bodies::Count("Gib(Clone)"), 0);
    EXPECT_EQ(bodies::Count("Eye(Clone)"), 0);
    EXPECT_EQ(rooms::DeadEnemies(room), 1);
    EXPECT_FALSE(root->activeSelf());
}

TEST(StatueBody, WithoutAGroundCheckAStatueNeverFalls) {
    testing_support::TestWorld w;
    Statue s = MakeStatue(w, 100);
    // A kinematic body is not moved by gravity, so the height stays at 0 unless the statue itself
    // starts a fall.
    s.e.root->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    w.Step(30);
    EXPECT_FALSE(s.body->falling);
    EXPECT_FLOAT_EQ(s.e.root->transform()->position().y, 0);
}
