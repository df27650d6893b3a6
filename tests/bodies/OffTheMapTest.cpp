// An enemy knocked off the map: its limb link removes itself at its next check, and the
// enemy's death still reaches its wave, so the arena it belongs to can end.
#include <gtest/gtest.h>
#include "Bodies.h"
#include "enemies/Rooms.h"

TEST(OffTheMap, ALinkFarBelowTheWorldStillCountsItsEnemysDeath) {
    testing_support::TestWorld w;
    engine::GameObject* rm = rooms::MakeRoomManager();
    engine::GameObject* room = rooms::MakeRoom();
    bodies::Enemy e = bodies::MakeMachine(w, 50, room);
    w.Step();
    e.root->transform()->SetPosition(engine::Vector3(0, -400, 0));
    w.StepSeconds(3.1f);
    EXPECT_TRUE(e.eid->dead);
    EXPECT_EQ(rooms::DeadEnemies(room), 1);
    EXPECT_EQ(rooms::Kills(rm), 1);
    w.StepSeconds(3.1f);
    EXPECT_EQ(rooms::DeadEnemies(room), 1) << "every link that falls counts the one death once";
}
