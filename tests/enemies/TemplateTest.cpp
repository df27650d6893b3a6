// The husk templates load, and a husk made from one is wired the way its body expects.
#include <gtest/gtest.h>
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "enemies/Zombie.h"
#include "engine/data/DataLibrary.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "support/TestWorld.h"

// Both templates go through the same checks, each in its own world. A failed ASSERT leaves the
// whole test, so the second template is not tried when the first will not load.
TEST(HuskTemplates, LoadWithLimbLinksAndJointedRagdolls) {
    for (const char* name : {"enemies/Zombie", "enemies/ZombieProjectiles"}) {
        testing_support::TestWorld w;
        std::vector<std::string> errors;
        engine::GameObject* tmpl = engine::DataLibrary::Get().GetTemplate(name, errors);
        // The error list may be empty even when the template is null, and front() on an empty
        // vector is undefined, hence the check before it is read.
        ASSERT_NE(tmpl, nullptr) << name << ": " << (errors.empty() ? "" : errors.front());
        engine::GameObject* husk = engine::Instantiate(tmpl);
        EXPECT_EQ(husk->layer(), 12);
        EXPECT_EQ(husk->tag(), "Enemy");
        auto* eid = husk->GetComponent<game::EnemyIdentifier>();
        auto* zombie = husk->GetComponent<game::Zombie>();
        ASSERT_TRUE(eid && zombie);
        ASSERT_TRUE(zombie->chest);
        EXPECT_EQ(zombie->chest->tag(), "Body");
        int links = 0;
        for (auto* link : husk->GetComponentsInChildren<game::EnemyIdentifierIdentifier>(true)) {
            ++links;
            EXPECT_EQ(link->gameObject()->layer(), 10) << link->gameObject()->name();
            // A link on the chest is let off the joint check; a link on any other part must carry
            // a CharacterJoint.
            if (link->gameObject() != zombie->chest.get()) {
                EXPECT_NE(link->GetComponent<engine::CharacterJoint>(), nullptr) << link->gameObject()->name();
            }
        }
        // Without this count a husk with no links would pass, since the loop body would never run.
        EXPECT_EQ(links, 10) << name;
    }
}
