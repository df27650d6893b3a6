// The thrown sword: its flight out and back, the hurt it does the player once per throw, and
// the parry that sends it home to knock its thrower down.
#include <gtest/gtest.h>
#include "bodies/Bodies.h"
#include "bosses/SwordsMachine.h"
#include "bosses/ThrownSword.h"
#include "combat/CombatRig.h"
#include "combat/Punch.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "player/NewMovement.h"

using engine::Vector3;

namespace {
// The pointers are plain, and a sword that reaches its thrower is destroyed, so a test that runs
// that far counts objects by name instead of reading the sword again.
struct Throw {
    bodies::Enemy e;
    game::SwordsMachine* brain;
    engine::GameObject* hand;
    game::ThrownSword* sword;
};

// The hand hangs under the machine's root, while the sword starts at the hand's position without
// being its child, so moving the machine does not drag the sword along. One step is run before
// returning.
Throw MakeThrow(testing_support::TestWorld& w, int type) {
    Throw t{};
    t.e = bodies::MakeMachine(w, 200);
    t.brain = t.e.root->AddComponent<game::SwordsMachine>();
    t.brain->firstPhase = false;
    t.hand = w.Make("Hand", Vector3(0, 1.5f, 0));
    t.hand->transform()->SetParent(t.e.root->transform(), true);
    engine::GameObject* go = w.Make("Sword", t.hand->transform()->position());
    t.sword = go->AddComponent<game::ThrownSword>();
    t.sword->speed = 20;
    t.sword->type = type;
    w.Step();
    return t;
}
}  // namespace

TEST(ThrownSword, AnAimedSwordFliesWaitsAndComesBackToBeCaught) {
    testing_support::TestWorld w;
    Throw t = MakeThrow(w, 0);
    // SetPoints is called directly here, not through SwordSpawn, which leaves this flag set for an
    // aimed throw. It is set by hand so that the catch has something to clear.
    t.brain->inSemiAction = true;
    t.sword->SetPoints(Vector3(0, 1.5f, 10), t.hand->transform());
    // The target is 10 units from the hand and the speed is 20, so the flight out takes 10 / 20 =
    // 0.5 s. At 0.6 s the sword has arrived but not yet turned back.
    w.StepSeconds(0.6f);
    EXPECT_NEAR(t.sword->transform()->position().z, 10, 0.01f) << "it waits where it was aimed";
    EXPECT_FALSE(t.sword->returning);
    w.StepSeconds(1.0f);
    EXPECT_TRUE(t.sword->returning);
    ASSERT_TRUE(w.StepUntil([&] { return !t.brain->inSemiAction; }, 120));
    EXPECT_TRUE(t.brain->inAction) << "the catch owns the body";
    EXPECT_FALSE(t.brain->knockedDown);
}

TEST(ThrownSword, AParriedSwordKnocksItsThrowerDownHeavily) {
    for (bool alreadyDown : {false, true}) {
        testing_support::TestWorld w;
        Throw t = MakeThrow(w, 0);
        t.sword->SetPoints(Vector3(0, 1.5f, 10), t.hand->transform());
        // At speed 20 the sword has covered about 6 of its 10 units, so the parry meets it on the
        // way out, before it would turn back by itself.
        w.StepSeconds(0.3f);
        t.sword->GetParried();
        EXPECT_TRUE(t.sword->friendly);
        EXPECT_TRUE(t.sword->returning);
        if (alreadyDown) t.brain->Knockdown(true);
        // Health is read after the optional first knockdown, so whatever that one costs stays out
        // of the difference checked below.
        const float before = t.e.root->GetComponent<game::Machine>()->health;
        ASSERT_TRUE(w.StepUntil([&] { return bodies::Count("Sword") == 0; }, 120));
        EXPECT_TRUE(t.brain->knockedDown);
        EXPECT_FLOAT_EQ(before - t.e.root->GetComponent<game::Machine>()->health, 20) << "a heavy knockdown";
    }
}

TEST(ThrownSword, ItHurtsThePlayerOncePerThrow) {
    CombatRig rig;
    ASSERT_TRUE(rig.body);
    engine::GameObject* go = rig.Spawn("bosses/ThrownSword", Vector3(0, 1.5f, 3));
    auto* sword = go->GetComponentInChildren<game::ThrownSword>(true);
    rig.w.Step();
    const int before = rig.body->hp;
    auto* capsule = rig.player->GetComponent<engine::Collider>();
    ASSERT_NE(capsule, nullptr);
    // The contact is reported by hand, twice and without a step between, so the sword itself has
    // to remember that it has already hurt the player in this throw.
    sword->OnTriggerEnter(*capsule);
    sword->OnTriggerEnter(*capsule);
    rig.w.Step();
    EXPECT_EQ(before - rig.body->hp, 30);
}

TEST(ThrownSword, ASwordWhoseHandIsGoneDestroysItselfAndTheMachineGetsItBackAnyway) {
    testing_support::TestWorld w;
    engine::GameObject* player = w.Make("Player", Vector3(0, 0, 12));
    player->SetTag("Player");
    engine::GameObject* tmpl = w.Make("Aimed sword");
    tmpl->AddComponent<game::ThrownSword>()->speed = 20;
    tmpl->SetActive(false);
    Throw t = MakeThrow(w, 0);
    // Only the third slot holds a template, and throw type 2 has to find it: the type is used as
    // an index counted from zero.
    t.brain->thrownSword = {nullptr, nullptr, tmpl};
    t.brain->handTransform = t.hand->transform();
    t.brain->throwType = 2;
    t.brain->inAction = true;
    t.brain->SwordSpawn();
    EXPECT_TRUE(t.brain->inSemiAction);
    EXPECT_FALSE(t.brain->inAction) << "an aimed throw frees the legs";
    ASSERT_TRUE(t.brain->currentThrownSword);
    // The template was switched off to keep it out of play, so its copy is switched on here before
    // it can fly.
    t.brain->currentThrownSword->SetActive(true);
    // The hand is both the start and the way home, so losing it leaves the sword with nowhere to
    // return to. The machine must then recover without a catch, which is why the test goes on for
    // 3 more seconds.
    engine::Destroy(t.hand);
    w.StepSeconds(2.5f);
    EXPECT_EQ(bodies::Count("Aimed sword(Clone)"), 0);
    w.StepSeconds(3);
    EXPECT_FALSE(t.brain->inSemiAction);
    EXPECT_FLOAT_EQ(t.brain->swordThrowCharge, 3);
}

TEST(ThrownSword, TheArmsPunchParriesAFlyingSwordOnce) {
    CombatRig rig;
    ASSERT_TRUE(rig.arm);
    // A bare object is enough for a thrower, since the parry needs a transform to send the sword
    // towards and this test stops before it arrives.
    engine::GameObject* thrower = rig.w.Make("Thrower", Vector3(0, 1.5f, 20));
    engine::GameObject* go = rig.Spawn("bosses/ThrownSword", Vector3(0, 2.5f, 2.5f));
    auto* sword = go->GetComponentInChildren<game::ThrownSword>(true);
    ASSERT_NE(sword, nullptr);
    rig.w.Step();
    sword->SetPoints(Vector3(0, 2.5f, 1), thrower->transform());
    rig.LookAt(go->transform()->position());
    rig.arm->ActiveStart();
    EXPECT_TRUE(sword->friendly);
    EXPECT_TRUE(sword->returning) << "a parried sword flies back to its thrower";
    EXPECT_EQ(rig.arm->parries, 1);
    // ActiveStart is called directly, past the key press and its cooldown, so the sword's own
    // state is what keeps the count at 1.
    rig.arm->ActiveStart();
    EXPECT_EQ(rig.arm->parries, 1) << "a sword already parried is not parried again";
}
