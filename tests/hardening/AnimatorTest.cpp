// The animator's loop arithmetic holds for any clip length and speed a file can give: a
// looping state with an event, at tiny lengths and huge speeds, plays without undefined
// behaviour (the sanitizers stop the test on any) and raises a bounded number of events.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include "Probe.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "support/TestWorld.h"

using namespace engine;
using hardening_tests::HardeningProbe;
using testing_support::TestWorld;

namespace {

TEST(HostileAnimators, LoopingEventsHoldForAnyLengthAndSpeed) {
    struct Case {
        float length, speed;
    };
    const Case cases[] = {{1e-40f, 1}, {1e-30f, 1}, {1, 3e38f}, {1e-40f, 3e38f}, {3e38f, 3e38f}, {0.5f, 1}};
    for (const Case& c : cases) {
        TestWorld world;
        auto clip = std::make_shared<AnimationClip>();
        clip->name = "Tiny";
        clip->length = c.length;
        AnimationEvent e;
        e.time = 0;
        e.function = "Tick";
        clip->events.push_back(e);
        auto controller = std::make_shared<AnimatorController>();
        AnimatorLayer layer;
        layer.name = "Base";
        AnimatorState state;
        state.name = "Spin";
        state.clip = clip;
        state.speed = c.speed;
        state.loop = true;
        layer.states.push_back(state);
        controller->layers.push_back(layer);

        GameObject* go = world.Make("Animated");
        auto* probe = go->AddComponent<HardeningProbe>();
        auto* animator = go->AddComponent<Animator>();
        animator->controller = controller;
        world.Step(10);
        // A loop per frame at most a thousand times: never a stalled frame.
        EXPECT_LE(probe->ticks, 10 * 1001 + 2) << c.length << " s at " << c.speed;
        EXPECT_GE(probe->ticks, 1) << c.length << " s at " << c.speed;
    }
}

}  // namespace
