#include <gtest/gtest.h>
#include "AnimTestSupport.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
struct Rig {
    TestWorld w;
    GameObject* go = w.Make("Zombie");
    animtest::EventLog* log = go->AddComponent<animtest::EventLog>();
    Animator* anim = nullptr;
    Rig() {
        anim = go->AddComponent<Animator>();
        anim->controller = animtest::Controller();
        anim->Rebind();
    }
};
}  // namespace

TEST(AnimTransitions, TriggerStartsTheAttackOnceAndItsExitTimeReturnsToIdle) {
    Rig r;
    r.w.Step();
    EXPECT_EQ(r.anim->GetCurrentStateName(0), "Idle");
    r.anim->SetTrigger("Swing");
    r.w.Step();
    EXPECT_EQ(r.anim->GetCurrentStateName(0), "Attack");
    EXPECT_EQ(r.anim->GetCurrentClipName(0), "Attack");
    EXPECT_FALSE(r.anim->GetBool("Swing")) << "the transition consumes its trigger";
    r.w.StepSeconds(1.1f);
    EXPECT_EQ(r.anim->GetCurrentStateName(0), "Idle");
    EXPECT_EQ(r.log->Count("Hit"), 1);
    EXPECT_EQ(r.log->Count("End"), 1);
}
