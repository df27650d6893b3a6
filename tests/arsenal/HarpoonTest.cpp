// The harpoon: it strikes only the first enemy in its path and sticks there (welded to a limb,
// frozen in a solid body), carries a killed limb on to the wall beyond, drills, and sticks in
// walls under the room's gore container or jointed to a door it then follows.
#include <gtest/gtest.h>
#include "arsenal/NailgunRig.h"
#include "combat/GoreZone.h"
#include "combat/TimeBomb.h"
#include "engine/physics/Joints.h"
#include "weapons/Harpoon.h"

namespace {

using engine::Vector3;

// Fires single harpoon bolts down +z at husks, loose limbs, walls and a door placed on their path,
// and checks where each bolt ends up and what holds it there. The bolt is assembled by hand
// instead of being shot from the nailgun, so a test chooses its damage, magnet and drill directly.
// Tests then step the world until the bolt reports a hit or a stop, and read its parent, body,
// joint and bomb.
struct HarpoonRange : arsenal_test::NailgunRig {
    // A bolt flying along +z from z = 1 at 100 units per second, with a dormant bomb and,
    // for a magnet bolt, a magnet of its own.
    game::Harpoon* Bolt(bool magnet = false, bool drill = false, float damage = 10) {
        engine::GameObject* go = world.Make("Harpoon", {0, 0, 1});
        go->SetLayer(game::layer::Projectile);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize({0.2f, 0.2f, 2});
        // As a trigger the box enters what it meets without being pushed back by physics, so
        // halting the bolt is up to Harpoon.
        box->SetTrigger(true);
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        body->SetMass(5);
        auto* h = go->AddComponent<game::Harpoon>();
        h->magnet = magnet;
        h->drill = drill;
        h->damage = damage;
        engine::GameObject* bombObj = world.Make("Bomb");
        bombObj->transform()->SetParent(go->transform(), false);
        auto* bomb = bombObj->AddComponent<game::TimeBomb>();
        // The bomb stays idle until something activates it, so its activated flag shows that the
        // bolt has stuck. The long timer keeps it from running out during a test.
        bomb->noAutoStart = true;
        bomb->timer = 100;
        if (magnet) {
            game::Magnet* m = MakeMagnet({0, 0, 1}, 3);
            // The magnet is made at the bolt's own position and keeps that place when parented, so
            // it sits at the bolt's centre and travels with it.
            m->transform()->SetParent(go->transform(), true);
        }
        body->SetVelocity({0, 0, 100});
        return h;
    }
    // Gives a husk's chest a limb's kinematic body, as the husk template's limbs have.
    static void LimbBody(weapons_test::Husk& h) { h.body->AddComponent<engine::Rigidbody>()->SetKinematic(true); }
    static game::TimeBomb* Bomb(game::Harpoon* h) { return h->GetComponentInChildren<game::TimeBomb>(true); }
};

TEST_F(HarpoonRange, ABoltStrikesOnlyTheFirstHuskAndWeldsToItsLimb) {
    weapons_test::Husk first = MakeHusk({0, 0, 4});
    weapons_test::Husk second = MakeHusk({0, 0, 5.5f});
    // Both husks get a body, so the joint's connected body tells which of them the bolt chose.
    LimbBody(first);
    LimbBody(second);
    game::Harpoon* bolt = Bolt(true);
    world.Step(20);
    EXPECT_TRUE(bolt->hit);
    EXPECT_TRUE(bolt->stopped);
    EXPECT_LT(first.health(), 100);
    EXPECT_EQ(first.eid->hitter, "harpoon");
    // Bolt gives the harpoon no weapon name, so there is nothing to record in the husk's list.
    EXPECT_TRUE(first.eid->hitterWeapons.empty());
    EXPECT_FLOAT_EQ(second.health(), 100);
    // One strike leaves a third of the damage: 10 becomes about 3.33.
    EXPECT_FLOAT_EQ(bolt->damageLeft, 10.0f / 3);
    auto* joint = bolt->GetComponent<engine::FixedJoint>();
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->connectedBody(), first.body->GetComponent<engine::Rigidbody>());
    EXPECT_TRUE(Bomb(bolt)->activated);
    auto* magnet = bolt->GetComponentInChildren<game::Magnet>();
    EXPECT_TRUE(magnet->onEnemy);
    // The magnet has to ignore the husk it is stuck in, or it would pull on its own carrier.
    EXPECT_TRUE(magnet->Ignores(first.eid));
    const Vector3 stuckAt = bolt->transform()->position();
    world.Step(20);
    EXPECT_TRUE(bolt->transform()->position() == stuckAt);
}

TEST_F(HarpoonRange, InASolidEnemyColliderTheBoltFreezesAndRidesIt) {
    // The husk's own body stands 6 units behind the armour, so the armour at z = 4 is what the
    // bolt meets first.
    weapons_test::Husk husk = MakeHusk({0, 0, 10});
    engine::BoxCollider* solid = Box("Armour", {0, 0, 4}, {1, 1, 0.4f}, game::layer::EnemySolid, game::tag::Body, husk.root);
    solid->gameObject()->AddComponent<game::EnemyIdentifierIdentifier>();
    game::Harpoon* bolt = Bolt();
    world.Step(5);
    ASSERT_TRUE(bolt->stopped);
    EXPECT_EQ(bolt->transform()->parent(), solid->transform());
    EXPECT_TRUE(bolt->rb->isKinematic());
    EXPECT_EQ(bolt->rb->constraints(), engine::RigidbodyConstraints::FreezeAll);
    const Vector3 offset = bolt->transform()->position() - solid->transform()->position();
    // The armour is shifted by its transform alone. The offset must stay exactly equal, which
    // holds only if the bolt moves the same 3 units as a child.
    solid->transform()->SetPosition(solid->transform()->position() + Vector3(3, 0, 0));
    world.Step(3);
    EXPECT_TRUE(bolt->transform()->position() - solid->transform()->position() == offset);
}

TEST_F(HarpoonRange, ABoltThatKillsThroughALimbCarriesItOnToTheWallBeyond) {
    // The husk stands low and far back, out of the flight line, so only the arm at z = 4 can be
    // struck. With 0.1 health the blow to the arm is enough to kill.
    weapons_test::Husk husk = MakeHusk({0, -3, 20}, 0.1f);
    engine::BoxCollider* arm = Box("Arm", {0, 0, 4}, {0.3f, 0.3f, 0.3f}, game::layer::Limb, game::tag::Limb, husk.root);
    arm->gameObject()->AddComponent<game::EnemyIdentifierIdentifier>();
    auto* armBody = arm->gameObject()->AddComponent<engine::Rigidbody>();
    // Without this the arm could drop out of the bolt's path before it is hit.
    armBody->SetUseGravity(false);
    Box("Wall", {0, 0, 12}, {4, 4, 0.5f}, game::layer::Environment);
    game::Harpoon* bolt = Bolt();
    ASSERT_TRUE(world.StepUntil([&] { return bolt->hit; }, 10));
    EXPECT_TRUE(husk.eid->dead);
    EXPECT_FALSE(bolt->stopped);  // skewered, flying on
    ASSERT_TRUE(world.StepUntil([&] { return bolt->stopped; }, 60));
    EXPECT_TRUE(bolt->rb->isKinematic());
    // The arm began at z = 4 and the wall's near face is at 11.75, so passing 9 means it was
    // carried most of the way.
    EXPECT_GT(arm->transform()->position().z, 9);  // the limb went with it
    EXPECT_TRUE(Bomb(bolt)->activated);
}

TEST_F(HarpoonRange, ADrillTicksWhileItsColliderLastsAndStopsWhenItGoes) {
    weapons_test::Husk husk = MakeHusk({0, 0, 4}, 1000);
    LimbBody(husk);
    // With zero damage the first strike costs no health, so the losses counted below come from
    // drilling. The 1000 health lets the husk outlast the ticks.
    game::Harpoon* bolt = Bolt(false, true, 0);
    ASSERT_TRUE(world.StepUntil([&] { return bolt->drilling; }, 10));
    // Counts frames in which health fell. One tick in three frames gives 20 over 60 frames, and
    // the margin of 1 covers where in that cycle the counting begins.
    int ticks = 0;
    float last = husk.health();
    for (int frame = 0; frame < 60; ++frame) {
        world.Step();
        if (husk.health() < last) ++ticks;
        last = husk.health();
    }
    // 0.025 s rounded up to whole frames, plus the frame of the tick itself: every third frame.
    EXPECT_NEAR(ticks, 20, 1);
    EXPECT_EQ(husk.eid->hitter, "drill");
    engine::Destroy(husk.body);
    world.Step();
    // Health is read again only after the step that completes the destruction, so a last tick in
    // that frame is not mistaken for continued drilling.
    last = husk.health();
    world.Step(30);
    EXPECT_FLOAT_EQ(husk.health(), last);
}

TEST_F(HarpoonRange, InAWallTheBoltGoesUnderTheNearestRoomAndInADoorItFollowsTheDoor) {
    // The far room is made first and lies about 194 units from the wall, against 14 for the near
    // one, so taking the first room found would fail the test.
    engine::GameObject* far = world.Make("Far Room", {0, 0, 200});
    engine::GameObject* near = world.Make("Near Room", {0, 0, 20});
    engine::GameObject* gore = world.Make("Gore");
    gore->transform()->SetParent(near->transform());
    far->AddComponent<game::GoreZone>();
    near->AddComponent<game::GoreZone>()->goreZone = gore->transform();
    engine::BoxCollider* wall = Box("Wall", {0, 0, 6}, {4, 4, 0.5f}, game::layer::Environment);
    game::Harpoon* wallBolt = Bolt();
    ASSERT_TRUE(world.StepUntil([&] { return wallBolt->stopped; }, 10));
    EXPECT_EQ(wallBolt->transform()->parent(), gore->transform());
    EXPECT_TRUE(wallBolt->rb->isKinematic());
    // The door goes where the wall stood, so the wall and its bolt must be gone, with a step to
    // complete it, before the second shot.
    engine::Destroy(wallBolt->gameObject());
    engine::Destroy(wall->gameObject());
    world.Step();

    engine::BoxCollider* door = Box("Door", {0, 0, 6}, {4, 4, 0.5f}, game::layer::Environment, game::tag::Door);
    auto* doorBody = door->gameObject()->AddComponent<engine::Rigidbody>();
    doorBody->SetKinematic(true);
    game::Harpoon* doorBolt = Bolt();
    ASSERT_TRUE(world.StepUntil([&] { return doorBolt->stopped; }, 10));
    EXPECT_EQ(doorBolt->transform()->parent(), door->transform());
    // The body has to stay under physics here: a kinematic bolt would not be dragged along by the
    // joint.
    EXPECT_FALSE(doorBolt->rb->isKinematic());
    ASSERT_NE(doorBolt->GetComponent<engine::FixedJoint>(), nullptr);
    const float before = doorBolt->transform()->position().y;
    // The door climbs 0.1 per step to a height of 3. The margin of 0.3 allows the joint to trail
    // by three steps' travel.
    for (int i = 1; i <= 30; ++i) {
        doorBody->MovePosition({0, 0.1f * i, 6});
        world.Step();
    }
    EXPECT_NEAR(doorBolt->transform()->position().y - before, 3, 0.3f);
}

}  // namespace
