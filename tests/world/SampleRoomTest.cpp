// The world room beside the start of "Level 0-1", played through its pieces: the tile
// puzzle drawn as the pointer would (press the start, pass over the fill, press the end)
// opens its door, the trap trigger starts the piston, and the outdoor zone lights the
// held item.
#include <gtest/gtest.h>
#include "engine/data/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/ui/EventSystem.h"
#include "support/TestWorld.h"
#include "world/Lights.h"
#include "world/Names.h"
#include "world/Pistons.h"
#include "world/Puzzle.h"

using namespace engine;
using namespace game;

namespace {

struct SampleRoom : ::testing::Test {
    testing_support::TestWorld world;
    Collider* player = nullptr;
    void SetUp() override {
        ASSERT_TRUE(SceneManager::Get().LoadSceneNow(scene::Level0_1));
        world.Step(2);
        GameObject* p = GameObject::FindWithTag(tag::Player);
        ASSERT_TRUE(p);
        player = p->GetComponent<Collider>();
        ASSERT_TRUE(player);
    }
};

TEST_F(SampleRoom, DrawingTheRedPathOpensThePuzzleDoor) {
    auto* pc = FindObjectOfType<PuzzleController>();
    ASSERT_TRUE(pc);
    GameObject* door = GameObject::Find("Puzzle Door");
    ASSERT_TRUE(door);
    ASSERT_EQ(pc->panels.size(), 3u);
    PointerEventData e;
    pc->panels[0]->OnPointerDown(e);
    pc->panels[1]->OnPointerEnter(e);
    pc->panels[2]->OnPointerEnter(e);
    pc->panels[2]->OnPointerDown(e);
    EXPECT_TRUE(pc->solved);
    world.StepSeconds(0.6f);
    EXPECT_FALSE(door->activeSelf()) << "the door is out of the way";
}

TEST_F(SampleRoom, TheTrapTriggerStartsThePistonAndTheOutdoorZoneLightsTheHeldItem) {
    auto* piston = FindObjectOfType<Piston>();
    ASSERT_TRUE(piston);
    EXPECT_TRUE(piston->off);
    FindObjectOfType<ScriptActivator>()->OnTriggerEnter(*player);
    EXPECT_FALSE(piston->off);
    auto* olm = FindObjectOfType<OutdoorLightMaster>();
    ASSERT_TRUE(olm);
    ASSERT_FALSE(olm->outdoorLights.empty());
    EXPECT_FALSE(olm->outdoorLights[0]->cullingMask.Contains(13));
    FindObjectOfType<OutdoorsZone>()->OnTriggerEnter(*player);
    EXPECT_TRUE(olm->outdoorLights[0]->cullingMask.Contains(13));
}

}  // namespace
