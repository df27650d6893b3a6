// A living husk's limbs ride in its body's compound, one broadphase entry for the lot, yet a
// shot still finds the limb it hit with its tag and zone; a death lets them go into a
// ragdoll of separate jointed bodies.
#include <gtest/gtest.h>
#include "Arena.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "world/Names.h"

using engine::Vector3;

namespace {
engine::GameObject* Part(engine::GameObject* husk, const char* name) {
    for (auto* c : husk->GetComponentsInChildren<engine::Collider>(true))
        if (c->gameObject()->name() == name) return c->gameObject();
    return nullptr;
}
}  // namespace

TEST(HuskLimbs, ALivingHuskIsOneBodyWhoseLimbsStillTakeTheirOwnHits) {
    testing_support::TestWorld w;
    Arena arena(w);
    engine::GameObject* husk = arena.Spawn("enemies/Zombie", Vector3(0, 0, 0));
    ASSERT_NE(husk, nullptr);
    w.Step(10);
    engine::PhysicsStats alive = engine::PhysicsWorld::Current()->Stats();
    EXPECT_EQ(alive.bodiesRiding, 10);  // every limb in the husk's own compound
    EXPECT_EQ(alive.constraints, 0);

    struct Case {
        const char* part;
        const char* tag;
        float damage;  // of a 1x revolver shot with a full critical bonus
    } cases[] = {{"Head", game::tag::Head, 2}, {"Arm L", game::tag::Limb, 1.5f}, {"Chest", game::tag::Body, 1}};
    auto* zombie = husk->GetComponent<game::Zombie>();
    auto* eid = husk->GetComponent<game::EnemyIdentifier>();
    for (const Case& c : cases) {
        engine::GameObject* part = Part(husk, c.part);
        ASSERT_NE(part, nullptr) << c.part;
        const Vector3 at = part->GetComponent<engine::Collider>()->bounds().center;
        // From the side, level with the part, on the limb layer only.
        engine::RaycastHit hit;
        const Vector3 from = at + Vector3(0, 0, -5);
        ASSERT_TRUE(engine::Physics::Raycast(from, Vector3::forward(), hit, 10, 1 << game::layer::Limb)) << c.part;
        ASSERT_EQ(hit.collider->gameObject(), part) << c.part;
        EXPECT_EQ(hit.collider->gameObject()->tag(), c.tag);
        EXPECT_EQ(hit.rigidbody.get(), part->GetComponent<engine::Rigidbody>()) << c.part;
        const float before = zombie->health;
        eid->hitter = "revolver";
        eid->DeliverDamage(hit.collider->gameObject(), Vector3::zero(), hit.point, 1, false, 1);
        EXPECT_FLOAT_EQ(before - zombie->health, c.damage) << c.part;
    }
}

TEST(HuskLimbs, ADeathLetsTheLimbsGoAsJointedBodiesOfTheirOwn) {
    testing_support::TestWorld w;
    Arena arena(w);
    engine::GameObject* husk = arena.Spawn("enemies/Zombie", Vector3(0, 0, 0));
    ASSERT_NE(husk, nullptr);
    w.Step(10);
    auto* eid = husk->GetComponent<game::EnemyIdentifier>();
    eid->hitter = "revolver";
    // A body shot that kills without blowing the chest apart (that would drop head and arms).
    husk->GetComponent<game::Zombie>()->health = 1;
    eid->DeliverDamage(Part(husk, "Chest"), Vector3::zero(), Vector3::zero(), 1, false);
    ASSERT_TRUE(husk->GetComponent<game::Zombie>()->limp);
    w.Step(2);
    engine::PhysicsStats dead = engine::PhysicsWorld::Current()->Stats();
    EXPECT_EQ(dead.bodiesRiding, 0);
    EXPECT_EQ(dead.constraints, 9);  // every limb but the chest hangs from its parent
    w.Step(120);
    // The ragdoll fell to the floor in one piece: the head still sits by the chest.
    engine::GameObject* chest = Part(husk, "Chest");
    engine::GameObject* head = Part(husk, "Head");
    EXPECT_LT(chest->transform()->position().y, 0.6f);
    EXPECT_LT(Vector3::Distance(head->transform()->position(), chest->transform()->position()), 1.0f);
}
