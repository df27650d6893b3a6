// The machine, statue, drone and sword-machine templates load, and an enemy made from one
// reaches its body through its identity and its limb links.
#include <gtest/gtest.h>
#include "bosses/SwordsMachine.h"
#include "bosses/ThrownSword.h"
#include "enemies/Drone.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "enemies/EnemyScanner.h"
#include "enemies/EnemyShotgun.h"
#include "enemies/Machine.h"
#include "enemies/Statue.h"
#include "engine/data/DataLibrary.h"
#include "engine/render/ParticleSystem.h"
#include "support/TestWorld.h"

namespace {
// The first load error goes into the failure message. The check does not abort, since GoogleTest's
// fatal checks need a function returning void; a null comes back instead, and the tests assert on
// it.
engine::GameObject* Make(const char* name) {
    std::vector<std::string> errors;
    engine::GameObject* tmpl = engine::DataLibrary::Get().GetTemplate(name, errors);
    EXPECT_NE(tmpl, nullptr) << name << ": " << (errors.empty() ? "" : errors.front());
    return tmpl ? engine::Instantiate(tmpl) : nullptr;
}

// A head hit with a crit through the first "Head" link: what it took from the body.
float HeadHit(engine::GameObject* enemy, game::EnemyIdentifier* eid) {
    engine::GameObject* head = nullptr;
    for (auto* link : enemy->GetComponentsInChildren<game::EnemyIdentifierIdentifier>(true))
        if (link->gameObject()->CompareTag("Head")) head = link->gameObject();
    // An enemy without a head reports 0 damage, which fails the comparison for any row that
    // expects a head hit.
    if (!head) return 0;
    // Health is read through the identity's body, so the same code measures a machine and a
    // statue.
    const float before = eid->Body()->health;
    eid->hitter = "revolver";
    // Multiplier and crit are both 1, so a plain head loses 1 + 1 = 2 and the statue's weak point
    // twice that, 4.
    eid->DeliverDamage(head, engine::Vector3::zero(), head->transform()->position(), 1, false, 1);
    return before - eid->Body()->health;
}
}  // namespace

TEST(BodyTemplates, EachLoadsWithItsTypeAndBody) {
    struct Case {
        const char* name;
        game::EnemyType type;
        float headHit;  // 0: a body without zones
    } cases[] = {
        {"enemies/Machine", game::EnemyType::Machine, 2},
        {"bosses/SwordsMachine", game::EnemyType::Machine, 2},
        {"enemies/Statue", game::EnemyType::Statue, 4},  // its head is a weak point
        {"enemies/Drone", game::EnemyType::Drone, 0},
    };
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        engine::GameObject* enemy = Make(c.name);
        ASSERT_NE(enemy, nullptr) << c.name;
        // The step lets the new enemy start up before its identity is asked for its body.
        w.Step();
        auto* eid = enemy->GetComponent<game::EnemyIdentifier>();
        ASSERT_NE(eid, nullptr) << c.name;
        EXPECT_EQ(eid->type, c.type) << c.name;
        ASSERT_NE(eid->Body(), nullptr) << c.name;
        EXPECT_GT(eid->maxHealth, 0) << c.name;
        // The drone's expected value of 0 means that the head hit is skipped, not that a hit must
        // deal 0.
        if (c.headHit > 0) {
            EXPECT_FLOAT_EQ(HeadHit(enemy, eid), c.headHit) << c.name;
        }
    }
}

TEST(BodyTemplates, TheSwordMachineCarriesItsSwordsGunAndArm) {
    testing_support::TestWorld w;
    engine::GameObject* boss = Make("bosses/SwordsMachine");
    ASSERT_NE(boss, nullptr);
    auto* brain = boss->GetComponent<game::SwordsMachine>();
    ASSERT_NE(brain, nullptr);
    EXPECT_TRUE(brain->firstPhase);
    ASSERT_TRUE(brain->rightArm);
    // The search includes inactive children, so a gun that starts switched off is still found.
    EXPECT_NE(brain->rightArm->GetComponentInChildren<game::EnemyShotgun>(true), nullptr);
    // The loop below indexes entries 1 and 2, so the test has to stop here if the list is shorter.
    ASSERT_EQ(brain->thrownSword.size(), 3u);
    for (size_t type : {1u, 2u}) {
        ASSERT_TRUE(brain->thrownSword[type]) << type;
        auto* sword = brain->thrownSword[type]->GetComponentInChildren<game::ThrownSword>(true);
        ASSERT_NE(sword, nullptr) << type;
        // The place in the list is not the sword's type: entry 1 holds a sword of type 1, entry 2
        // one of type 0.
        EXPECT_EQ(sword->type, type == 1 ? 1 : 0);
        EXPECT_EQ(sword->gameObject()->layer(), 14) << "the arm's punch and blasts find it";
    }
}

// A scanner's 30 m sphere meets every collider of a crowd each time it pulses, and only a
// friendly sword machine reads what it finds; a drone's glow belongs to its wind-up alone.
TEST(BodyTemplates, OnlyAFriendlySwordMachineKeepsItsScannerAndNoGlowRunsUnasked) {
    struct Case {
        const char* name;
        bool friendly;
        bool scanning;
    } cases[] = {
        {"enemies/Machine", false, false},
        {"enemies/Machine", true, true},
        {"bosses/SwordsMachine", false, false},
        {"enemies/Statue", false, false},
    };
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        engine::GameObject* enemy = Make(c.name);
        ASSERT_NE(enemy, nullptr) << c.name;
        // The flag must be set before the first step, when the brain starts and the scanner's fate
        // is decided. The statue has no such brain, so the line passes it by.
        if (auto* brain = enemy->GetComponent<game::SwordsMachine>()) brain->friendly = c.friendly;
        w.Step();
        bool scanning = false;
        // Inactive scanners are searched too but count only when active in the hierarchy, so
        // switching off the scanner or any parent of it is enough to pass.
        for (auto* scanner : enemy->GetComponentsInChildren<game::EnemyScanner>(true))
            scanning = scanning || scanner->gameObject()->activeInHierarchy();
        EXPECT_EQ(scanning, c.scanning) << c.name << (c.friendly ? ", friendly" : "");
    }
    testing_support::TestWorld w;
    engine::GameObject* drone = Make("enemies/Drone");
    ASSERT_NE(drone, nullptr);
    w.Step();
    // The glow is looked up even if inactive, so a missing particle system fails the test instead
    // of passing as one that is not playing.
    auto* glow = drone->GetComponentInChildren<engine::ParticleSystem>(true);
    ASSERT_NE(glow, nullptr);
    EXPECT_FALSE(glow->isPlaying()) << "the glow waits for the first wind-up";
}
