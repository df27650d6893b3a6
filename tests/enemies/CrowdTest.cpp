// Husks in numbers: a crowd that runs at the player from all sides gathers round it and
// keeps apart, each husk a body of its own, through the chase, the bites and their lunges.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Arena.h"

using engine::Vector3;

TEST(HuskCrowd, ACrowdOfHusksRoundThePlayerKeepsItsSeparation) {
    constexpr int kHusks = 40;
    constexpr float kRing = 8;           // metres from the player they start at
    constexpr float kGathered = 6;       // every husk ends this close to the player, or it never came
    constexpr float kAgentDiameter = 1;  // the template's agent radius is 0.5
    testing_support::TestWorld w;
    Arena arena(w);
    arena.PlacePlayer(Vector3(0, 0, 0));
    std::vector<engine::GameObject*> husks;
    for (int i = 0; i < kHusks; ++i) {
        const float a = 2 * 3.14159265f * static_cast<float>(i) / kHusks;
        engine::GameObject* husk = arena.Spawn("enemies/Zombie", Vector3(kRing * std::cos(a), 0, kRing * std::sin(a)));
        ASSERT_NE(husk, nullptr);
        husk->GetComponent<game::Zombie>()->health = 1000;  // the bites they give each other kill nobody
        husks.push_back(husk);
    }
    auto flat = [](Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); };

    // They arrive within a second and the first lunges come in the half second after.
    w.StepSeconds(1.5f);
    float closest = kAgentDiameter;
    int bitingFrames = 0;
    for (int frame = 0; frame < 30; ++frame) {
        w.Step();
        for (size_t i = 0; i < husks.size(); ++i) {
            bitingFrames += husks[i]->GetComponent<game::ZombieMelee>()->damaging;
            for (size_t j = i + 1; j < husks.size(); ++j)
                closest = std::min(closest, flat(husks[i]->transform()->position(), husks[j]->transform()->position()));
        }
    }
    for (engine::GameObject* husk : husks)
        EXPECT_LT(flat(husk->transform()->position(), Vector3::zero()), kGathered) << "a husk stayed away";
    EXPECT_GT(bitingFrames, 0) << "no husk bit while the crowd was watched";
    EXPECT_GE(closest, 0.8f * kAgentDiameter) << "two husks stood inside each other";
}
