/*
 * Checks how the animator moves between states: by trigger, exit time, bool, float and int
 * conditions, and any-state transitions, and what it does with unknown names. The tests set
 * parameters, step the world so that transitions are evaluated, then read the current state by
 * name. Because a step changes the state the next one starts from, the order of the calls matters
 * throughout.
 */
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
        // Rebind starts the layers and parameters from the controller's defaults before the first
        // frame.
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
    // An exitTime of 1 means the clip's full length, here 1 s, so 1.1 s is enough to leave. The
    // End event at that same moment must still fire before the state is left.
    r.w.StepSeconds(1.1f);
    EXPECT_EQ(r.anim->GetCurrentStateName(0), "Idle");
    EXPECT_EQ(r.log->Count("Hit"), 1);
    EXPECT_EQ(r.log->Count("End"), 1);
}

TEST(AnimTransitions, BoolAndFloatConditionsPickAndLeaveTheirStates) {
    Rig r;
    // The steps share one rig and build on each other: Run and Fast are reached only from Idle, so
    // each has to be left before the other is tried.
    struct Step {
        const char* set;
        float value;
        const char* expected;
    } steps[] = {
        {"Running", 1, "Run"}, {"Running", 0, "Idle"}, {"Speed", 3, "Fast"},
        {"Speed", 2, "Fast"},  // neither above 2 nor below it: stays
        {"Speed", 1, "Idle"},
    };
    for (const Step& s : steps) {
        // The table holds bools as 0 or 1, so the name decides which setter is used.
        if (std::string(s.set) == "Running") r.anim->SetBool(s.set, s.value != 0);
        else r.anim->SetFloat(s.set, s.value);
        r.w.Step();
        EXPECT_EQ(r.anim->GetCurrentStateName(0), s.expected) << s.set << " = " << s.value;
    }
    EXPECT_EQ(r.anim->GetFloat("Speed"), 1);
    EXPECT_FALSE(r.anim->GetBool("Running"));
}

TEST(AnimTransitions, AnyStateTransitionsWinAndIntConditionsCompareExactly) {
    TestWorld w;
    auto* anim = w.Make("Machine")->AddComponent<Animator>();
    anim->controller = animtest::Controller(R"({
      "parameters": [ { "name": "Mode", "type": "int" }, { "name": "Knockdown", "type": "trigger" } ],
      "layers": [ { "default": "A", "states": [
          { "name": "A", "transitions": [ { "to": "B", "conditions": [ { "parameter": "Mode", "mode": "equals", "value": 2 } ] } ] },
          { "name": "B" }, { "name": "Down" } ],
        "anyState": [ { "to": "Down", "conditions": [ { "parameter": "Knockdown" } ], "canTransitionToSelf": false } ] } ] })");
    anim->SetInteger("Mode", 1);
    w.Step();
    EXPECT_EQ(anim->GetCurrentStateName(), "A");
    anim->SetInteger("Mode", 2);
    // Both transitions out of A are now ready in the same frame, so the result shows which is
    // tried first.
    anim->SetTrigger("Knockdown");
    w.Step();
    EXPECT_EQ(anim->GetCurrentStateName(), "Down") << "any-state transitions are checked first";
    anim->SetTrigger("Knockdown");
    w.Step(3);
    EXPECT_TRUE(anim->GetBool("Knockdown")) << "not to itself, so the trigger waits";
    // A waiting trigger stays set until a transition uses it or it is reset, and GetBool can read
    // it meanwhile.
    anim->ResetTrigger("Knockdown");
    EXPECT_FALSE(anim->GetBool("Knockdown"));
    EXPECT_EQ(anim->GetInteger("Mode"), 2);
}

TEST(AnimTransitions, UnknownNamesAreReportedOnceAndIgnored) {
    Rig r;
    LogCapture log;
    r.anim->SetTrigger("Nope");
    r.anim->SetTrigger("Nope");
    r.anim->SetFloat("Running", 3);  // a bool
    r.anim->Play("Nowhere", 0, 0);
    r.w.Step();
    // Four bad calls give three warnings: one for both uses of "Nope", one for setting a bool as a
    // float, and one for the missing state.
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
    EXPECT_TRUE(log.Contains("\"Nope\" does not exist"));
    // The warning also names the object, which tells apart many animators sharing one controller.
    EXPECT_TRUE(log.Contains("Zombie"));
    EXPECT_EQ(r.anim->GetCurrentStateName(0), "Idle");
}
