// "Level 0-4" played by an input file of the kind `game --input` reads: the player walks
// into the sword machine's arena, the doors lock and the boss theme plays, and the revolver,
// then the shotgun, bring the boss through both phases to its death; the doors open and the
// music returns to calm. The player keeps the boss's chest in the crosshair (the test turns
// the camera, as a player's mouse would) and plays with the damage assist on, so one
// scripted run lasts the fight.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include "bosses/SwordsMachine.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/Machine.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "player/CameraController.h"
#include "player/NewMovement.h"
#include "support/TestWorld.h"
#include "world/Door.h"
#include "world/MusicManager.h"
#include "world/Names.h"

using namespace engine;
using namespace game;

namespace {
constexpr float kDegrees = 57.2957795f;

bool HitBy(const EnemyIdentifier* eid, const std::string& weapon) {
    return std::any_of(eid->hitterWeapons.begin(), eid->hitterWeapons.end(),
                       [&](const std::string& w) { return w.rfind(weapon, 0) == 0; });
}
}  // namespace

TEST(SwordsMachineArena, TheBossFightRunsThroughBothPhasesToItsDeath) {
    testing_support::TestWorld world(1);
    Prefs::SetInt("MajAss", 1);     // major assists on,
    Prefs::SetFloat("DamTak", 10);  // a tenth of the damage taken
    ASSERT_NE(SceneManager::Get().LoadSceneNow("Level 0-4"), nullptr);
    ASSERT_TRUE(InputSystem::Get().LoadScript(GAME_DATA_DIR "/../tests/bosses/sword_machine_fight.json"));
    auto* body = FindObjectOfType<NewMovement>(true);
    auto* cc = FindObjectOfType<CameraController>(true);
    Ref<Machine> boss(FindObjectOfType<Machine>(true));
    ASSERT_TRUE(body && cc && boss);
    Ref<SwordsMachine> brain(boss->GetComponent<SwordsMachine>());
    Ref<EnemyIdentifier> eid(boss->GetComponent<EnemyIdentifier>());
    std::vector<Door*> doors;
    for (Door* d : FindObjectsOfType<Door>()) doors.push_back(d);
    ASSERT_EQ(doors.size(), 2u);
    MusicManager* music = MusicManager::Find();
    ASSERT_NE(music, nullptr);

    bool doorsLocked = false, bossTheme = false, secondPhase = false;
    int frame = 0;
    for (; frame < 6000 && !boss->limp; ++frame) {
        if (boss->chest && brain) {
            const Vector3 d = boss->chest->transform()->position() - cc->transform()->position();
            cc->rotationY = std::atan2(d.x, d.z) * kDegrees;
            cc->rotationX = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kDegrees;
        }
        world.Step();
        doorsLocked = doorsLocked || (doors[0]->locked && doors[1]->locked);
        bossTheme = bossTheme || (music->targetTheme && music->targetTheme->clip &&
                                  music->targetTheme->clip == music->bossTheme->clip && music->targetTheme->volume > 0);
        if (brain && !brain->firstPhase && brain->knockedDown) secondPhase = true;
    }
    ASSERT_TRUE(boss->limp) << "the boss dies within the run; its health is " << boss->health;
    EXPECT_FALSE(body->dead);
    EXPECT_TRUE(doorsLocked) << "entering the arena locks both doors";
    EXPECT_TRUE(bossTheme) << "the fight plays the boss theme";
    EXPECT_TRUE(secondPhase) << "the boss lost its gun arm and got up for its second phase";
    EXPECT_TRUE(HitBy(eid.get(), "revolver"));
    EXPECT_TRUE(HitBy(eid.get(), "shotgun"));

    world.StepSeconds(4);
    for (Door* d : doors) EXPECT_FALSE(d->locked) << d->gameObject()->name();
    EXPECT_TRUE(doors[0]->open || doors[1]->open) << "the way on opens";
    EXPECT_EQ(music->targetTheme.get(), music->cleanTheme.get()) << "the music returns to calm";
}
