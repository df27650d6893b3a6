// The sword machine's brain: its attack choice by distance, phase and chance, the shotgun's
// arming, knockdowns from parries, the enrage, and the phase change that takes its gun arm.
#include <gtest/gtest.h>
#include "bodies/Bodies.h"
#include "bosses/SwordsMachine.h"
#include "enemies/EnemyShotgun.h"
#include "enemies/Rooms.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "player/NewMovement.h"

using engine::Vector3;

namespace {
struct Boss {
    engine::GameObject* player;
    bodies::Enemy e;
    game::Machine* body;
    game::SwordsMachine* brain;
    game::EnemyShotgun* gun;
    engine::GameObject* rightArm;
};

// A sword machine standing at the origin with the player at distance along z; its agent has
// no mesh to walk on, so it holds its place and the test sets the distance.
Boss MakeBoss(testing_support::TestWorld& w, float distance, float health, bool firstPhase) {
    Boss b{};
    b.player = w.Make("Player", Vector3(0, 0, distance));
    b.player->SetTag("Player");
    b.player->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    b.e = bodies::MakeMachine(w, health);
    b.body = b.e.root->GetComponent<game::Machine>();
    b.e.root->AddComponent<engine::NavMeshAgent>();
    auto* rb = b.e.root->AddComponent<engine::Rigidbody>();
    rb->SetKinematic(true);
    rb->SetUseGravity(false);  // no floor here: a dynamic machine would fall off the map
    b.rightArm = bodies::Part(b.e.torso, "RightArm", "Limb", Vector3(-0.5f, 0, 0));
    engine::GameObject* gun = w.Make("Shotgun");
    gun->transform()->SetParent(b.rightArm->transform(), false);
    b.gun = gun->AddComponent<game::EnemyShotgun>();
    b.brain = b.e.root->AddComponent<game::SwordsMachine>();
    b.brain->firstPhase = firstPhase;
    b.brain->rightArm = b.rightArm->transform();
    b.brain->active = false;  // the first frame only starts it; the tests choose what it faces
    w.Step();
    b.brain->active = true;
    return b;
}

void Place(Boss& b, float distance, float height = 0) {
    b.player->transform()->SetPosition(Vector3(0, height, distance));
}
}  // namespace

TEST(SwordsMachine, FirstPhaseShotgunArmsBelow110AndRestsNoMoreBelow95) {
    struct Case {
        float health;
        bool gunDelayAfterShot;
    } cases[] = {{150, true}, {105, true}, {90, false}};
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        Boss b = MakeBoss(w, 10, c.health, true);
        w.Step(2);
        if (c.health >= 110) {
            EXPECT_FALSE(b.brain->shotgunning) << c.health << ": the gun stays holstered";
            continue;
        }
        EXPECT_TRUE(b.brain->shotgunning) << c.health;
        b.brain->StopShootAnimation();
        w.Step();
        EXPECT_EQ(b.brain->gunDelay, c.gunDelayAfterShot) << c.health;
    }
}

TEST(SwordsMachine, AttackChoiceByDistanceAndPhase) {
    struct Case {
        const char* name;
        bool firstPhase, enraged;
        float distance, height;
        int damage;  // what the chosen attack's swing deals; 0 for a throw
        int throwType;
        bool inAction;
    } cases[] = {
        {"first phase in reach: combo", true, false, 3, 0, 25, 0, true},
        {"first phase far: no throw", true, false, 30, 0, 0, 0, false},
        {"second phase far: aimed throw", false, false, 30, 0, 0, 2, true},
        {"second phase, target high above: aimed throw", false, false, 10, 5, 0, 2, true},
        {"enraged far: nothing", false, true, 30, 0, 0, 0, false},
        {"enraged in reach: combo", false, true, 3, 0, 25, 0, true},
    };
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        Boss b = MakeBoss(w, 50, 200, c.firstPhase);
        if (c.enraged) b.brain->Enrage();
        b.brain->runningAttack = false;
        b.brain->runningAttackCharge = 100;  // keep the running swing out of the choice
        b.brain->swordThrowCharge = 0;       // the wait between throw rolls is over
        Place(b, c.distance, c.height);
        w.Step();
        EXPECT_EQ(b.brain->inAction, c.inAction) << c.name;
        EXPECT_EQ(b.brain->damage, c.damage) << c.name;
        EXPECT_EQ(b.brain->throwType, c.throwType) << c.name;
        EXPECT_FALSE(b.brain->shotgunning) << c.name;
    }
}

// The adaptive chances: a success drops a chance to min(chance, 50) - 25, a failure raises it
// to max(chance, 50) + 25; a forced throw still counts as a success.
TEST(SwordsMachine, ForcedThrowsLowerTheThrowChanceAsSuccesses) {
    testing_support::TestWorld w;
    Boss b = MakeBoss(w, 50, 200, false);
    b.brain->runningAttack = false;
    b.brain->runningAttackCharge = 100;
    const float expected[] = {25, 0, -25};
    for (float chance : expected) {
        Place(b, 30);
        w.Step();
        ASSERT_TRUE(b.brain->inAction);
        EXPECT_FLOAT_EQ(b.brain->swordThrowChance, chance);
        b.brain->StopAction();
        b.brain->SwordCatch();
        b.brain->StopAction();
    }
}

TEST(SwordsMachine, StandingCloseZeroesTheThrowWait) {
    testing_support::TestWorld w;
    Boss b = MakeBoss(w, 3, 200, false);
    b.brain->StopAction();
    b.brain->swordThrowCharge = 3;
    b.brain->inAction = true;  // the close attack owns the body; the wait still runs
    w.Step();
    EXPECT_FLOAT_EQ(b.brain->swordThrowCharge, 0);
}

TEST(SwordsMachine, AHeavyKnockdownNeverKills) {
    struct Case {
        float health, after;
    } cases[] = {{15, 0.1f}, {50, 30}};
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        Boss b = MakeBoss(w, 50, c.health, false);
        b.brain->Knockdown(false);
        EXPECT_NEAR(b.body->health, c.after, 0.0001f) << c.health;
        EXPECT_FALSE(b.body->limp);
        EXPECT_TRUE(b.brain->knockedDown);
        EXPECT_TRUE(b.brain->enraged) << "a knockdown enrages";
        EXPECT_EQ(b.e.eid->hitter, "projectile");
    }
}

TEST(SwordsMachine, AKnockdownEndsAndAnEnrageRunsOut) {
    testing_support::TestWorld w;
    engine::GameObject* effect = w.Make("Rage");
    effect->SetActive(false);
    Boss b = MakeBoss(w, 50, 200, false);
    b.brain->enrageEffect = effect;
    b.brain->Knockdown(true);
    ASSERT_TRUE(b.brain->currentEnrageEffect);
    engine::GameObject* first = b.brain->currentEnrageEffect.get();
    b.brain->Knockdown(true);
    EXPECT_EQ(b.brain->currentEnrageEffect.get(), first) << "a second knockdown keeps the effect";
    b.brain->Disappear();
    EXPECT_FALSE(b.brain->knockedDown);
    EXPECT_FALSE(b.brain->inAction);
    w.StepSeconds(10.1f);
    EXPECT_FALSE(b.brain->enraged);
    EXPECT_FALSE(b.brain->currentEnrageEffect);
}

TEST(SwordsMachine, EternalRageAndBothPhasesNeverEnrage) {
    for (bool eternal : {true, false}) {
        testing_support::TestWorld w;
        Boss b = MakeBoss(w, 50, 200, false);
        if (eternal) b.brain->eternalRage = true;
        else b.brain->bothPhases = true;
        b.brain->Enrage();
        EXPECT_FALSE(b.brain->enraged);
    }
}

TEST(SwordsMachine, ThePhaseChangeTakesTheGunArmAndTheSecondPhaseBegins) {
    testing_support::TestWorld w;
    engine::GameObject* next = w.Make("Second phase stage");
    next->SetActive(false);
    engine::GameObject* pickup = w.Make("Shotgun pickup");
    Boss b = MakeBoss(w, 50, 200, true);
    b.brain->phaseChangeHealth = 100;
    b.brain->activateOnPhaseChange = next;
    b.brain->bossVersion = true;
    b.brain->shotgunPickUp = pickup;
    b.e.Hit(b.e.torso, "revolver", 101);
    w.Step();
    EXPECT_FALSE(b.brain->firstPhase);
    EXPECT_FALSE(b.brain->active);
    EXPECT_TRUE(b.brain->knockedDown);
    EXPECT_FALSE(b.rightArm->activeSelf()) << "the gun arm is torn off";
    EXPECT_EQ(bodies::Count("Shotgun pickup(Clone)"), 1);
    b.brain->Disappear();
    EXPECT_TRUE(b.brain->active);
    EXPECT_TRUE(next->activeSelf());
    EXPECT_FLOAT_EQ(b.brain->phaseChangeHealth, 0);
}
