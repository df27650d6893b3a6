// Each challenge kind judged when the results reveal its object, the panel of a challenge
// done in an earlier run, and the kill-with-hitter tally.
#include <gtest/gtest.h>
#include <functional>
#include "combat/ItemIdentifier.h"
#include "engine/ui/Image.h"
#include "enemies/EnemyIdentifier.h"
#include "player/NewMovement.h"
#include "progress/ChallengeCheckers.h"
#include "progress/ChallengeManager.h"
#include "progress/Challenges.h"
#include "progress/KillHitterCache.h"
#include "progress/KillHitterTarget.h"
#include "progress/StatsManager.h"
#include "progress/StyleCalculator.h"
#include "progress/hud/StyleHUD.h"
#include "support/TestWorld.h"
#include "world/Door.h"
#include "world/Names.h"

using namespace game;

namespace {

// A results screen reduced to what judging needs: the run's statistics, a hidden challenge object
// with its manager, and the panel that shows success. A test adds a checker and sets the run's
// figures first, then calls Reveal. The world owns the objects, so the raw pointers last as long
// as the scene.
struct ChallengeScene {
    ChallengeScene() {
        engine::GameObject* rm = world.Make("Room Manager");
        rm->SetTag(tag::RoomManager);
        sm = rm->AddComponent<StatsManager>();
        challenge = world.Make("Challenge");
        // Switched off before any component is added, so judging waits for Reveal and each test
        // has time to set up its run.
        challenge->SetActive(false);
        manager = challenge->AddComponent<ChallengeManager>();
        panel = world.Make("Challenge Done");
        panel->transform()->SetParent(challenge->transform(), false);
        // White is the baseline colour: the tests tell a dimmed panel from a full one by whether
        // this has changed.
        panel->AddComponent<engine::Image>()->color = {1, 1, 1, 1};
        panel->SetActive(false);
        manager->challengePanel = panel;
        world.Step();
    }
    // Reveals the challenge item as the results do; true when it counted as done.
    bool Reveal() {
        // Activation starts the judging and one step lets it finish. Both signs are required,
        // because a challenge done only in an earlier run shows the panel without setting
        // newChallengeDone.
        challenge->SetActive(true);
        world.Step();
        return manager->newChallengeDone && panel->activeSelf();
    }

    testing_support::TestWorld world;
    StatsManager* sm = nullptr;
    engine::GameObject* challenge = nullptr;
    engine::GameObject* panel = nullptr;
    ChallengeManager* manager = nullptr;
};

}  // namespace

TEST(Challenges, EachKindJudgesTheRunWhenRevealed) {
    struct Case {
        const char* what;
        // Runs while the challenge is still inactive, so the checker and the figures it reads are
        // in place before the reveal.
        std::function<void(ChallengeScene&)> set;
        bool done;
    } cases[] = {
        {"time 119.99 s of 120", [](ChallengeScene& c) { c.challenge->AddComponent<TimeChallenge>()->time = 120; c.sm->seconds = 119.99f; }, true},
        {"time exactly 120 s", [](ChallengeScene& c) { c.challenge->AddComponent<TimeChallenge>()->time = 120; c.sm->seconds = 120; }, false},
        {"no kills of 0", [](ChallengeScene& c) { c.challenge->AddComponent<OneKillChallenge>()->kills = 0; }, true},
        {"one kill more than asked", [](ChallengeScene& c) { c.challenge->AddComponent<OneKillChallenge>()->kills = 2; c.sm->kills = 3; }, false},
        {"no enemy shot", [](ChallengeScene& c) { c.world.MakeWith<StyleCalculator>("Style"); c.challenge->AddComponent<PacifistChallenge>(); }, true},
        {"an enemy shot", [](ChallengeScene& c) { c.world.MakeWith<StyleCalculator>("Style")->enemiesShot = true; c.challenge->AddComponent<PacifistChallenge>(); }, false},
        {"a long enough slide", [](ChallengeScene& c) {
             engine::GameObject* p = c.world.Make("Player");
             p->SetTag(tag::Player);
             // Exactly the asked length passes, unlike the time limit, where exactly 120 s fails.
             // The next case, 29.9 against 30, pins the other side of the boundary.
             p->AddComponent<NewMovement>()->longestSlide = 30;
             c.challenge->AddComponent<SlideLengthChallenge>()->slideLength = 30; }, true},
        {"a slide too short", [](ChallengeScene& c) {
             engine::GameObject* p = c.world.Make("Player");
             p->SetTag(tag::Player);
             p->AddComponent<NewMovement>()->longestSlide = 29.9f;
             c.challenge->AddComponent<SlideLengthChallenge>()->slideLength = 30; }, false},
        {"the style rank reached", [](ChallengeScene& c) { c.world.MakeWith<StyleHUD>("Style HUD")->maxReachedRank = 6; c.challenge->AddComponent<StyleComboRank>()->rankToReach = 6; }, true},
        {"the style rank missed", [](ChallengeScene& c) { c.world.MakeWith<StyleHUD>("Style HUD")->maxReachedRank = 5; c.challenge->AddComponent<StyleComboRank>()->rankToReach = 6; }, false},
        {"no door opened", [](ChallengeScene& c) { c.challenge->AddComponent<DoorlessChallenge>(); }, true},
        {"a door opened", [](ChallengeScene& c) { c.challenge->AddComponent<DoorlessChallenge>()->failed = true; }, false},
        {"marked kills enough", [](ChallengeScene& c) {
             auto* k = c.world.MakeWith<KillHitterCache>("Cache");
             k->neededScore = 2;
             // Reaching the needed score is enough; it need not be exceeded.
             k->currentScore = 2;
             c.challenge->AddComponent<KillHitterChallenge>(); }, true},
        {"no kill tally in the level", [](ChallengeScene& c) { c.challenge->AddComponent<KillHitterChallenge>(); }, false},
        {"glass kills enough", [](ChallengeScene& c) { auto* e = c.challenge->AddComponent<Envirokills>(); e->killAmount = 3; c.sm->maxGlassKills = 3; }, true},
        {"glass kills too few", [](ChallengeScene& c) { auto* e = c.challenge->AddComponent<Envirokills>(); e->killAmount = 3; c.sm->maxGlassKills = 2; }, false},
        {"other environment kills", [](ChallengeScene& c) {
             auto* e = c.challenge->AddComponent<Envirokills>();
             // Glass kills count only for the glass kind, so even ten of them leave this one
             // undone.
             e->ekt = enviroKillType::Other;
             c.sm->maxGlassKills = 10; }, false},
    };
    for (const Case& c : cases) {
        // A new scene for each case, so no checker, statistic or shown panel carries over to the
        // next.
        ChallengeScene scene;
        c.set(scene);
        EXPECT_EQ(scene.Reveal(), c.done) << c.what;
    }
}

TEST(Challenges, AnArenaCompletesItsKillChallengeFromOutside) {
    ChallengeScene scene;
    auto* kill = scene.challenge->AddComponent<KillChallenge>();
    // Revealing alone settles nothing for this kind: it has no figure to judge and waits for Done.
    EXPECT_FALSE(scene.Reveal());
    // No step follows, so Done itself must set the flag and show the panel.
    kill->Done();
    EXPECT_TRUE(scene.manager->newChallengeDone);
    EXPECT_TRUE(scene.panel->activeSelf());
}

TEST(Challenges, DoneOnlyInAnEarlierRunShowsDimmedAndSilentDoneAgainShowsFull) {
    {
        ChallengeScene scene;
        scene.sm->challengeComplete = true;
        // Makes this run fail, leaving the earlier completion as the only reason to show the
        // panel.
        scene.challenge->AddComponent<DoorlessChallenge>()->failed = true;
        // False although the panel is visible, because newChallengeDone stays unset.
        EXPECT_FALSE(scene.Reveal());
        EXPECT_TRUE(scene.panel->activeSelf());
        // Alpha 0.5 is the dimming, and the tint replaces the white set by the scene.
        EXPECT_EQ(scene.panel->GetComponent<engine::Image>()->color, (engine::Color{1, 0.696f, 0, 0.5f}));
    }
    {
        ChallengeScene scene;
        scene.sm->challengeComplete = true;
        // Left unfailed, so this run succeeds too, and the new success wins over the earlier one:
        // the panel keeps its full white.
        scene.challenge->AddComponent<DoorlessChallenge>();
        EXPECT_TRUE(scene.Reveal());
        EXPECT_EQ(scene.panel->GetComponent<engine::Image>()->color, engine::Color::white());
    }
}

TEST(KillHitter, MarkedEnemiesCountOnceByIdAndOnlyForAnAcceptedHitter) {
    testing_support::TestWorld world;
    auto* cache = world.MakeWith<KillHitterCache>("Cache");
    // Spawns a marked enemy, lets it live for one step, then kills it with the given hitter. The
    // returned reference tests false once the mark has been destroyed.
    auto mark = [&](int id, const char* hitter) {
        engine::GameObject* enemy = world.Make("Husk");
        auto* eid = enemy->AddComponent<EnemyIdentifier>();
        auto* target = enemy->AddComponent<KillHitterTarget>();
        target->acceptedHitters = {"punch", "revolver"};
        target->id = id;
        // Taken before the steps because the mark may be destroyed during them, when a plain
        // pointer would dangle.
        engine::Ref<KillHitterTarget> held(target);
        world.Step();
        // Set before the death flag, so whoever notices the death already finds the weapon that
        // caused it.
        eid->hitter = hitter;
        eid->dead = true;
        // Two steps leave time for the death to be noticed and for the mark's removal to take
        // effect.
        world.Step(2);
        return held;
    };
    EXPECT_FALSE(mark(1, "revolver"));  // counted, and the mark is gone
    EXPECT_EQ(cache->currentScore, 1);
    mark(1, "punch");  // the same id again
    // A respawned enemy with a known id adds nothing, even when killed by another accepted weapon.
    EXPECT_EQ(cache->currentScore, 1);
    EXPECT_FALSE(mark(2, "explosion"));  // the wrong weapon: not counted, and never later
    EXPECT_EQ(cache->currentScore, 1);
    mark(3, "punch");
    // Ids 1 and 3 have counted; 2 has not.
    EXPECT_EQ(cache->currentScore, 2);
    cache->RemoveId(3);  // a checkpoint takes it back
    // The score goes from 2 to 1 by removing 3 and must stay there: lowering it for an unknown id
    // would give 0.
    cache->RemoveId(7);  // never counted: nothing to take back
    EXPECT_EQ(cache->currentScore, 1);
    // The id list has to agree with the score, and it shows that the rejected id 2 was never
    // recorded.
    EXPECT_EQ(cache->eids, (std::vector<int>{1}));
}

// The watchers fail the doorless challenge, hidden on its panel, the first time their door
// opens or their item is taken, and not before.
TEST(Challenges, AnOpenedDoorOrATakenItemFailsTheDoorlessChallenge) {
    for (bool door : {true, false}) {
        // Each pass gets its own world, so a failure from the door pass cannot leak into the item
        // pass.
        testing_support::TestWorld world;
        engine::GameObject* panel = world.Make("Challenge");
        auto* doorless = panel->AddComponent<DoorlessChallenge>();
        // Hidden before the watched object is made, so the watcher has to reach a challenge on an
        // inactive object.
        panel->SetActive(false);
        engine::GameObject* watched = world.Make(door ? "Door" : "Skull");
        Door* dr = nullptr;
        ItemIdentifier* item = nullptr;
        if (door) {
            dr = watched->AddComponent<Door>();
            // The watcher sits on the same object as the door it watches, and likewise for the
            // item below.
            watched->AddComponent<DoorlessChecker>();
        } else {
            item = watched->AddComponent<ItemIdentifier>();
            watched->AddComponent<ItemlessChecker>();
        }
        // Several idle steps give the watcher the chance to fail the challenge too early, at its
        // start or on a later frame.
        world.Step(3);
        EXPECT_FALSE(doorless->failed) << (door ? "a closed door" : "an item left alone");
        if (door) dr->open = true;
        else item->pickedUp = true;
        // One step is all the watcher gets to notice the change.
        world.Step();
        EXPECT_TRUE(doorless->failed) << (door ? "the door opened" : "the item was taken");
    }
}
