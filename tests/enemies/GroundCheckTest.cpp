// The enemy ground check: which colliders count as ground, and how a vanished one stops
// counting at the next re-check.
#include <gtest/gtest.h>
#include "enemies/GroundCheckEnemy.h"
#include "engine/physics/Collider.h"
#include "support/TestWorld.h"

namespace {
engine::BoxCollider* Surface(testing_support::TestWorld& w, const char* tag, int layer) {
    engine::GameObject* go = w.Make("Surface");
    go->SetTag(tag);
    go->SetLayer(layer);
    return go->AddComponent<engine::BoxCollider>();
}
}  // namespace

TEST(GroundCheckEnemy, WhatCountsAsGround) {
    // With tags checked, both the tag and the layer must fit. dontCheckTags waives the tag but not
    // the layer, and it is stricter in two ways: Slippery is still refused, and layer 16, fine for
    // Moving, no longer passes. Layers 0 and 11 fail in either mode.
    struct Case {
        const char* tag;
        int layer;
        bool dontCheckTags, ground;
    } cases[] = {
        {"Floor", 8, false, true},        {"Wall", 24, false, true},      {"GlassFloor", 8, false, true},
        {"Moving", 16, false, true},      {"Slippery", 8, false, false},  {"Slippery", 8, true, false},
        {"Untagged", 8, false, false},    {"Untagged", 8, true, true},    {"Untagged", 24, true, true},
        {"Untagged", 16, true, false},    {"Floor", 0, false, false},     {"Floor", 11, true, false},
    };
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        auto* check = w.MakeWith<game::GroundCheckEnemy>("Feet");
        check->dontCheckTags = c.dontCheckTags;
        w.Step();
        // Each case has a fresh world and check, so ground counted in one row can't carry over
        // into the next.
        check->OnTriggerEnter(*Surface(w, c.tag, c.layer));
        EXPECT_EQ(check->onGround, c.ground) << c.tag << " on " << c.layer << (c.dontCheckTags ? " any tag" : "");
    }
}

TEST(GroundCheckEnemy, AGroundThatGoesAwayStopsCountingAtTheNextRecheck) {
    testing_support::TestWorld w;
    auto* check = w.MakeWith<game::GroundCheckEnemy>("Feet");
    w.Step();
    auto* floor = Surface(w, "Floor", 8);
    check->OnTriggerEnter(*floor);
    ASSERT_TRUE(check->onGround);
    // No exit call is made for the floor, so only the check's own look at its colliders can clear
    // onGround. The 0.12 seconds must cover one such re-check.
    floor->gameObject()->SetActive(false);
    w.StepSeconds(0.12f);
    EXPECT_FALSE(check->onGround);
}
