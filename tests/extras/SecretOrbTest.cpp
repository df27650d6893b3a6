// Secret orbs in "Level 0-1": a touched orb counts once for the results and leaves; a red one
// supercharges and explains itself once per device; an orb found in an earlier run comes
// back as a ghost that still gives its effect but counts nothing.
#include <gtest/gtest.h>
#include <cmath>
#include "engine/core/Log.h"
#include "engine/data/SceneManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Paths.h"
#include "engine/prefs/Prefs.h"
#include "player/NewMovement.h"
#include "progress/Bonus.h"
#include "progress/SaveRecords.h"
#include "progress/StatsManager.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "world/Names.h"

using engine::Vector3;

namespace {
struct OrbRun : ::testing::Test {
    testing_support::TempDir user;
    OrbRun() { engine::Paths::SetUserDir(user.path()); }
    ~OrbRun() override { engine::Paths::SetUserDir(""); }

    testing_support::TestWorld w;
    game::StatsManager* stats = nullptr;
    game::NewMovement* player = nullptr;

    void Load() {
        ASSERT_NE(engine::SceneManager::Get().LoadSceneNow("Level 0-1"), nullptr);
        stats = engine::GameObject::FindWithTag(game::tag::RoomManager)->GetComponent<game::StatsManager>();
        player = engine::FindObjectOfType<game::NewMovement>(true);
        ASSERT_NE(stats, nullptr);
        ASSERT_NE(player, nullptr);
        w.Step();
    }
    // The player stands in the orb, then steps off it again.
    void Touch(const engine::GameObject* orb) {
        Vector3 at = orb->transform()->position();
        for (int f = 0; f < 3; ++f) {
            player->transform()->SetPosition(at);
            player->GetComponent<engine::Rigidbody>()->SetVelocity(Vector3::zero());
            w.Step();
        }
        player->transform()->SetPosition(at + Vector3(0, 0, 8));
        w.StepSeconds(0.5f);  // the flash stops time for a moment
    }
    std::vector<game::Bonus*> Orbs() { return engine::FindObjectsOfType<game::Bonus>(); }
};
}  // namespace

TEST_F(OrbRun, AnOrbCountsOnceForTheResultsAndARedOneSuperchargesWithOneTip) {
    Load();
    ASSERT_EQ(stats->maxSecrets, 2);
    engine::GameObject* plain = stats->secretObjects[0].get();
    engine::GameObject* red = stats->secretObjects[1].get();
    ASSERT_TRUE(plain && red);
    ASSERT_FALSE(plain->GetComponent<game::Bonus>()->superCharge);
    ASSERT_TRUE(red->GetComponent<game::Bonus>()->superCharge);
    for (auto* orb : Orbs())
        for (float rate : {orb->cRotation.x, orb->cRotation.y, orb->cRotation.z}) {
            EXPECT_EQ(rate, std::floor(rate));
            EXPECT_TRUE(rate >= -5 && rate <= 4) << rate;
        }
    engine::LogCapture log;

    Touch(plain);
    EXPECT_EQ(stats->secrets, 1);  // the player's several colliders count it once
    EXPECT_EQ(stats->secretObjects[0].get(), nullptr);
    EXPECT_EQ(Orbs().size(), 1u);
    EXPECT_EQ(player->hp, 100);
    EXPECT_FALSE(log.Contains("RED SOUL ORBS"));

    Touch(red);
    EXPECT_EQ(stats->secrets, 2);
    EXPECT_EQ(player->hp, 200);
    EXPECT_TRUE(Orbs().empty());
    EXPECT_TRUE(log.Contains("RED SOUL ORBS"));
    EXPECT_EQ(engine::Prefs::GetInt("SupChar"), 1);

    // The next red orb on this device says nothing.
    log.Clear();
    Load();
    Touch(stats->secretObjects[1].get());
    EXPECT_EQ(player->hp, 200);
    EXPECT_FALSE(log.Contains("RED SOUL ORBS"));
}

TEST_F(OrbRun, OrbsFoundBeforeComeBackAsGhostsThatCountNothing) {
    game::RankData record;
    record.levelNumber = 1;
    record.secretsFound = std::vector<bool>{true, true};
    std::string error;
    ASSERT_TRUE(game::saves::Write(user / "Saves/lvl1progress.bepis", record, error)) << error;
    Load();
    EXPECT_EQ(stats->prevSecrets, (std::vector<int>{0, 1}));
    std::vector<game::Bonus*> ghosts = Orbs();
    ASSERT_EQ(ghosts.size(), 2u);
    game::Bonus* redGhost = nullptr;
    for (auto* g : ghosts) {
        EXPECT_TRUE(g->ghost);
        if (g->superCharge) redGhost = g;
    }
    ASSERT_NE(redGhost, nullptr);  // a red orb's ghost is red too
    Touch(redGhost->gameObject());
    EXPECT_EQ(stats->secrets, 0);
    EXPECT_EQ(player->hp, 200);
    EXPECT_EQ(Orbs().size(), 1u);
}
