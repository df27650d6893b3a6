// The shared vocabulary: the two layers looked up by name resolve, and geometry is one pair.
#include <gtest/gtest.h>
#include "engine/scene/Registry.h"
#include "world/Names.h"

using namespace game;

// Pins layer numbers, layer masks and the choice of level scenes to fixed answers. The numbers are
// written out as literals, so a changed constant fails here instead of being compared with itself.
TEST(Names, LayersLookedUpByNameResolveToTheirNumbers) {
    EXPECT_EQ(engine::LayerMask::NameToLayer("Limb"), 10);
    EXPECT_EQ(engine::LayerMask::NameToLayer("Environment"), 8);
    EXPECT_EQ(engine::LayerMask::LayerToName(layer::Player), "Player");
}

TEST(Names, GeometryLayersAreAlwaysTestedTogether) {
    engine::LayerMask mask = layer::EnvironmentMask;
    EXPECT_TRUE(mask.Contains(8));
    EXPECT_TRUE(mask.Contains(24));
    EXPECT_TRUE(layer::IsEnvironment(8) && layer::IsEnvironment(24));
    // Layer 26 lies close to the pair but must stay out of it.
    EXPECT_FALSE(layer::IsEnvironment(26));
    EXPECT_EQ(layer::JumpPadHeavyMask, 0x9804);
}

TEST(Names, OnlyScenesNamedAsLevelsCountAsLevels) {
    EXPECT_TRUE(scene::CountsAsLevel(scene::Level0_1));
    EXPECT_TRUE(scene::CountsAsLevel(scene::LevelEnd));
    EXPECT_FALSE(scene::CountsAsLevel(scene::MainMenu));
    // Having Level in its name is not enough to count.
    EXPECT_FALSE(scene::CountsAsLevel(scene::CustomLevelMain));
}
