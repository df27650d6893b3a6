// Whole runs of the boss levels as the game loads them: the player walks in, the doors lock,
// the intro plays, the boss music takes over and the fight starts.
#include <gtest/gtest.h>
#include "bosses/Mass.h"
#include "bosses/SpiderBody.h"
#include "bosses/StatueBoss.h"
#include "bosses/StatueIntro.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "player/NewMovement.h"
#include "support/TestWorld.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/Statue.h"
#include "world/Door.h"
#include "world/MusicManager.h"
#include "world/Names.h"

namespace {
game::NewMovement* Player() {
    engine::GameObject* p = engine::GameObject::FindWithTag(game::tag::Player);
    return p ? p->GetComponent<game::NewMovement>() : nullptr;
}

// The hit collider of that name below an enemy's root (its brain's object or the root).
engine::GameObject* ShotTarget(engine::GameObject* brain, const char* name) {
    engine::Transform* root = brain->transform();
    while (root->parent() && !root->gameObject()->GetComponent<game::EnemyIdentifier>()) root = root->parent();
    for (engine::Transform* t : root->GetComponentsInChildren<engine::Transform>(true))
        if (t->gameObject()->name() == name && t->gameObject()->layer() == 10) return t->gameObject();
    return nullptr;
}

// Revolver hits into a hit collider, through the damage hub as the beam delivers them, one
// every tenth of a second until the enemy dies or the shots run out.
void ShootUntilDead(testing_support::TestWorld& w, game::EnemyIdentifier* eid, engine::GameObject* target,
                    int shots = 400) {
    for (int shot = 0; shot < shots && !eid->dead; ++shot) {
        eid->hitter = "revolver";
        eid->DeliverDamage(target, engine::Vector3::zero(), target->transform()->position(), 1, false);
        w.Step(6);
    }
}

game::Door* DoorNamed(const char* name) {
    engine::GameObject* go = engine::GameObject::Find(name);
    return go ? go->GetComponent<game::Door>() : nullptr;
}
}  // namespace

namespace {
// Loads the level, lets the player land and walks him into the arena.
game::NewMovement* WalkIntoArena(testing_support::TestWorld& w, const char* level) {
    if (!engine::SceneManager::Get().LoadSceneNow(level)) return nullptr;
    w.Step();
    engine::Gamepad* pad = &engine::InputSystem::Get().ConnectGamepad();
    game::NewMovement* nm = Player();
    if (!nm) return nullptr;
    w.StepSeconds(2);
    pad->SetLeftStick(engine::Vector2(0, 1));
    const bool in = w.StepUntil([&] { return nm->transform()->position().z > 54; }, 60 * 6);
    pad->SetLeftStick(engine::Vector2(0, 0));
    EXPECT_TRUE(in) << "the player walks into the arena of " << level;
    w.StepSeconds(1);
    return nm;
}
}  // namespace

TEST(BossLevels, InTheStatueLevelTheIntroPlaysBehindLockedDoorsAndTheBossFights) {
    testing_support::TestWorld w;
    game::NewMovement* nm = WalkIntoArena(w, "Level 0-5");
    ASSERT_NE(nm, nullptr);
    auto* checker = engine::FindObjectOfType<game::StatueIntroChecker>();
    ASSERT_NE(checker, nullptr);
    game::Door* entry = DoorNamed("Boss Entry Door");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->locked) << "the way back locks";
    EXPECT_TRUE(checker->beenSeen) << "the first intro of the scene marks it seen";
    EXPECT_EQ(engine::FindObjectsOfType<game::StatueBoss>().size(), 0u) << "the statue is still stone";

    // The whole intro: 3 s of stillness, then the cracks, then the boss stands.
    ASSERT_TRUE(w.StepUntil([] { return !engine::FindObjectsOfType<game::StatueBoss>().empty(); }, 60 * 8));
    game::StatueBoss* boss = engine::FindObjectsOfType<game::StatueBoss>().front();
    auto* music = engine::FindObjectOfType<game::MusicManager>();
    ASSERT_NE(music, nullptr);
    ASSERT_NE(music->battleTheme.get(), nullptr);
    EXPECT_NE(music->battleTheme->clip, nullptr);
    EXPECT_NE(music->battleTheme->clip->name().find("MusicBoss"), std::string::npos) << "the boss theme takes over";

    // It attacks: the player standing in the arena is hurt within a few seconds.
    EXPECT_TRUE(w.StepUntil([&] { return nm->hp < 100 || nm->dead; }, 60 * 10));
    EXPECT_TRUE(boss->inAction || boss->meleeRecharge < 1 || boss->rangedRecharge < 1);

    // And it dies of revolver shots into its chest, through the damage hub.
    auto* eid = boss->GetComponent<game::EnemyIdentifier>();
    engine::GameObject* chest = ShotTarget(boss->gameObject(), "Chest");
    ASSERT_TRUE(eid && chest);
    ShootUntilDead(w, eid, chest);
    EXPECT_TRUE(eid->dead) << "the statue boss dies of its wounds";
}

TEST(BossLevels, InLevelOneOneTheMassRisesFightsAndItsDeathOpensTheWayOnWhileItsBodyStays) {
    testing_support::TestWorld w;
    game::NewMovement* nm = WalkIntoArena(w, "Level 1-1");
    ASSERT_NE(nm, nullptr);
    game::Door* entry = DoorNamed("Boss Entry Door");
    game::Door* exit = DoorNamed("Boss Exit Door");
    ASSERT_TRUE(entry && exit);
    EXPECT_TRUE(entry->locked);
    ASSERT_TRUE(w.StepUntil([] { return engine::FindObjectOfType<game::Mass>() != nullptr; }, 60 * 7)) << "the intro ends in the mass";
    game::Mass* mass = engine::FindObjectOfType<game::Mass>();
    engine::Ref<engine::GameObject> massObject(mass->gameObject());
    EXPECT_TRUE(w.StepUntil([&] { return nm->hp < 100 || nm->dead; }, 60 * 15)) << "it fights";

    // Revolver shots into its chest through the damage hub, as the beam delivers them, until
    // its statue body gives out.
    auto* eid = mass->GetComponent<game::EnemyIdentifier>();
    engine::GameObject* chest = ShotTarget(mass->gameObject(), "Chest");
    ASSERT_TRUE(eid && chest);
    ShootUntilDead(w, eid, chest);
    ASSERT_TRUE(eid->dead) << "the mass dies of its wounds";
    w.StepSeconds(1);
    EXPECT_TRUE(massObject) << "in this level the dead mass stays";
    EXPECT_TRUE(mass->hasdiedevent);
    EXPECT_FALSE(entry->locked);
    EXPECT_FALSE(exit->locked);
}

TEST(BossLevels, InLevelOneTwoTheFloatingHeadIsShotDownItsCorpseLandsAndTheArenaEnds) {
    testing_support::TestWorld w;
    game::NewMovement* nm = WalkIntoArena(w, "Level 1-2");
    ASSERT_NE(nm, nullptr);
    game::Door* entry = DoorNamed("Boss Entry Door");
    game::Door* exit = DoorNamed("Boss Exit Door");
    ASSERT_TRUE(entry && exit);
    EXPECT_TRUE(entry->locked);
    game::SpiderBody* head = engine::FindObjectOfType<game::SpiderBody>();
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(w.StepUntil([&] { return nm->hp < 100 || nm->dead; }, 60 * 15)) << "it fights";

    // Revolver shots into its head until it drops, through the damage hub as the beam delivers them.
    auto* eid = head->GetComponent<game::EnemyIdentifier>();
    engine::GameObject* hitbox = engine::GameObject::Find("Head Hit");
    ASSERT_NE(hitbox, nullptr);
    ShootUntilDead(w, eid, hitbox, 200);
    ASSERT_TRUE(head->dead);
    EXPECT_TRUE(w.StepUntil([&] { return !head->falling; }, 60 * 4)) << "the corpse lands";
    w.StepSeconds(1);
    EXPECT_FALSE(entry->locked) << "its death ends the arena";
    EXPECT_FALSE(exit->locked);
}
