// "Level 0-2"'s side rooms reached on foot: from where the start trigger hands the player
// his weapons, the stick alone walks him into the hazard yard (through its door), onto the
// weapons range and into the shop's back room, and he arrives standing and unhurt.
#include <gtest/gtest.h>
#include "hazards/LevelTwoRun.h"
#include "player/GroundCheck.h"

namespace {

using engine::Vector3;

TEST(Walkways, EachSideRoomIsReachedFromTheStartOnFoot) {
    struct Row {
        const char* room;
        std::initializer_list<Vector3> route;
    };
    const Row rows[] = {
        {"hazard yard", {Vector3(-3, 0, 4), Vector3(-30, 0, 4), Vector3(-30, 0, 10)}},
        {"weapons range", {Vector3(3, 0, 18), Vector3(45, 0, 18), Vector3(50, 0, 14)}},
        {"back room", {Vector3(0, 0, -3), Vector3(0, 0, -20), Vector3(-1, 0, -24)}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.room);
        hazards_test::LevelTwoRun run;
        ASSERT_TRUE(run.Load());
        const float hp = static_cast<float>(run.nm->hp);
        EXPECT_TRUE(run.WalkTo(r.route)) << "stopped at (" << run.Feet().x << ", " << run.Feet().z << ")";
        EXPECT_NEAR(run.Feet().y, 0, 0.5f) << "on the floor, not below it";
        EXPECT_TRUE(run.nm->gc && run.nm->gc->onGround);
        EXPECT_EQ(static_cast<float>(run.nm->hp), hp);
    }
}

}  // namespace
