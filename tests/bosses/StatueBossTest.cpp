// The statue boss: how it picks its attacks and how the odds move, its readiness rates by
// difficulty and wounds, the enrage, the dash, its shockwave and orb, and its intro.
#include <gtest/gtest.h>
#include <cmath>
#include "bosses/EnrageEffect.h"
#include "bosses/StatueBoss.h"
#include "bosses/StatueIntro.h"
#include "combat/PhysicalShockwave.h"
#include "combat/Projectile.h"
#include "enemies/Arena.h"
#include "enemies/Statue.h"
#include "engine/anim/Animator.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"

using engine::Vector3;

namespace {

// The brain picks attacks and keeps the readiness and odds, while the body on the same object
// holds the health. Tests wound the body and watch the brain react.
struct Boss {
    engine::GameObject* go;
    game::StatueBoss* brain;
    game::Statue* body;
};

// Three frames pass before the pointers are handed out. The boss may already have chosen an attack
// in them, so tests that need a free choice call Ready first.
Boss SpawnBoss(Arena& arena, Vector3 at = Vector3(0, 0, 0)) {
    engine::GameObject* go = arena.Spawn("bosses/StatueBoss", at);
    EXPECT_NE(go, nullptr);
    arena.w.Step(3);
    return {go, go->GetComponent<game::StatueBoss>(), go->GetComponent<game::Statue>()};
}

// Frees the boss for one choice this frame.
void Ready(game::StatueBoss& b) {
    // All three are needed: a boss in action chooses nothing, and an attack needs its own
    // readiness at 1. tackleChance is not touched, so a test can set it before or after this call.
    b.inAction = false;
    b.meleeRecharge = 1;
    b.rangedRecharge = 1;
}

// Only a tackle launches the boss. A stomp or an orb also sets inAction but leaves launching
// false.
bool Tackled(const game::StatueBoss& b) { return b.inAction && b.launching; }

}  // namespace

TEST(StatueBoss, EachMeleeChoiceMovesTheTackleOddsAwayFromWhatItChose) {
    testing_support::TestWorld w;
    Arena arena(w);
    arena.PlacePlayer(Vector3(0, 0, 8));
    Boss b = SpawnBoss(arena);
    ASSERT_NE(b.brain, nullptr);
    int tackles = 0, stomps = 0;
    for (int i = 0; i < 60; ++i) {
        Ready(*b.brain);
        // Read before Update, which moves the odds in the same call that picks the attack.
        const int before = b.brain->tackleChance;
        b.brain->Update();
        ASSERT_TRUE(b.brain->inAction) << "a ready boss in reach always attacks";
        EXPECT_LT(b.brain->meleeRecharge, 0.01f) << "spent, and only this frame's recovery since";
        EXPECT_EQ(b.brain->rangedRecharge, 1) << "a melee choice leaves the orb ready";
        if (Tackled(*b.brain)) {
            ++tackles;
            // The odds are first pulled to 50 or lower, so a tackle from 70 leaves 30 and not 50.
            // A run of tackles from 50 gives 30, 10, then -10, and a single stomp after that
            // brings them to 70.
            EXPECT_EQ(b.brain->tackleChance, std::min(before, 50) - 20);
        } else {
            ++stomps;
            EXPECT_EQ(b.brain->tackleChance, std::max(before, 50) + 20);
        }
        // Ends the attack by hand, so that its clip need not play out before the next round.
        b.brain->StopAction();
    }
    // Without these two checks, a boss that only ever stomped would pass, as the tackle branch
    // would never have run.
    EXPECT_GT(tackles, 0);
    EXPECT_GT(stomps, 0);
}

TEST(StatueBoss, TheOddsSwingFromEitherExtreme) {
    struct Row {
        int from;
        bool tackle;
        int to;
    };
    // Starting odds, the attack chosen, and the odds after it. The last two rows show the pull to
    // the middle: a stomp at 10 gives max(10, 50) + 20 = 70, and a tackle at 90 gives min(90, 50)
    // - 20 = 30.
    const Row rows[] = {{50, true, 30}, {30, true, 10}, {50, false, 70}, {70, false, 90}, {10, false, 70}, {90, true, 30}};
    testing_support::TestWorld w;
    Arena arena(w);
    arena.PlacePlayer(Vector3(0, 0, 8));
    Boss b = SpawnBoss(arena);
    for (const Row& row : rows) {
        bool seen = false;
        for (int i = 0; i < 200 && !seen; ++i) {
            Ready(*b.brain);
            // Set again on every try, because a roll that went the other way has already moved the
            // odds.
            b.brain->tackleChance = row.from;
            b.brain->Update();
            if (Tackled(*b.brain) == row.tackle) {
                seen = true;
                EXPECT_EQ(b.brain->tackleChance, row.to) << "from " << row.from;
            }
            b.brain->StopAction();
        }
        EXPECT_TRUE(seen) << "from " << row.from << " the roll never chose that attack";
    }
}

TEST(StatueBoss, ATargetFiveAboveIsAlwaysTackled) {
    testing_support::TestWorld w;
    Arena arena(w);
    Boss b = SpawnBoss(arena);
    // On a ledge 5 up (feet 4.4 + the camera's 0.6 lift): still inside the height gap of 9.
    arena.PlacePlayer(Vector3(0, 4.4f, 8));
    // The odds below rule out a tackle by luck, so each of the twenty must come from the height
    // rule.
    for (int i = 0; i < 20; ++i) {
        Ready(*b.brain);
        b.brain->tackleChance = -100;  // no roll would ever tackle
        b.brain->Update();
        EXPECT_TRUE(Tackled(*b.brain));
        b.brain->StopAction();
    }
}

TEST(StatueBoss, InReachButNotReadyItWaitsAndFarAwayItThrows) {
    testing_support::TestWorld w;
    Arena arena(w);
    arena.PlacePlayer(Vector3(0, 0, 8));
    Boss b = SpawnBoss(arena);
    Ready(*b.brain);
    // The orb stays fully ready while melee is only half way, so standing still shows that
    // distance, not readiness, holds the orb back.
    b.brain->meleeRecharge = 0.5f;
    b.brain->Update();
    EXPECT_FALSE(b.brain->inAction) << "no orb inside the melee zone";
    EXPECT_EQ(b.brain->rangedRecharge, 1);

    arena.PlacePlayer(Vector3(0, 0, 30));
    b.brain->Update();
    EXPECT_TRUE(b.brain->inAction);
    EXPECT_TRUE(b.brain->tracking);
    EXPECT_LT(b.brain->rangedRecharge, 0.01f);
    // Melee is not spent by a throw. It has only gained two frames of recovery, about 0.013 at
    // most by the rates tested below, which the tolerance covers.
    EXPECT_NEAR(b.brain->meleeRecharge, 0.5f, 0.02f);

    // Ten units over its head the player is out of the melee zone unless he is rising.
    b.brain->StopAction();
    // With the orb empty and melee full, any action that follows can only be a melee one.
    b.brain->rangedRecharge = 0;
    b.brain->meleeRecharge = 1;
    arena.PlacePlayer(Vector3(0, 10, 8));
    b.brain->Update();
    EXPECT_FALSE(b.brain->inAction);
    // A kinematic body is not moved by its velocity, so the player is made dynamic before he is
    // given an upward speed.
    arena.player->GetComponent<engine::Rigidbody>()->SetKinematic(false);
    arena.player->GetComponent<engine::Rigidbody>()->SetVelocity(Vector3(0, 5, 0));
    b.brain->Update();
    EXPECT_TRUE(Tackled(*b.brain)) << "a jump does not take the player out of its reach";
}

TEST(StatueBoss, ReadinessRecoversByDifficultyAndSlowsWhenWounded) {
    struct Row {
        int difficulty;
        float health;
        bool enraged;
        float ranged, melee;  // readiness after one second from empty
    };
    // The low health of 59 brings difficulties 2 and 4 to the same slow rates, so the wound
    // outweighs the difficulty. Enrage outweighs both: its rates are the same for a wounded boss
    // at 2 and a whole one at 3.
    const Row rows[] = {
        {0, 100, false, 0.275f, 0.375f}, {2, 100, false, 0.275f, 0.375f}, {3, 100, false, 0.285f, 0.385f},
        {4, 100, false, 0.32f, 0.4f},    {5, 100, false, 0.32f, 0.4f},    {2, 59, false, 0.15f, 0.25f},
        {4, 59, false, 0.15f, 0.25f},    {2, 59, true, 0.4f, 1},          {3, 100, true, 0.4f, 1},
    };
    for (const Row& row : rows) {
        testing_support::TestWorld w;
        Arena arena(w, row.difficulty);
        Boss b = SpawnBoss(arena);
        // Health and rage are written after the spawn, straight into the fields, so the rates are
        // measured without the rest of the enrage taking part.
        b.body->health = row.health;
        b.brain->enraged = row.enraged;
        b.brain->inAction = true;  // no attack spends what is measured
        b.brain->rangedRecharge = 0;
        b.brain->meleeRecharge = 0;
        // Sixty frames make one second, so the readiness reached from 0 equals the rate per
        // second.
        w.Step(60);
        EXPECT_NEAR(b.brain->rangedRecharge, row.ranged, 0.01f) << "difficulty " << row.difficulty << " health " << row.health;
        EXPECT_NEAR(b.brain->meleeRecharge, row.melee, 0.01f) << "difficulty " << row.difficulty << " health " << row.health;
    }
}

TEST(StatueBoss, APartnersDeathEnragesByDifficulty) {
    struct Row {
        int difficulty;
        float speedAtOnce, speedLater;
    };
    // The top difficulties start at x1.2 and jump at once; the middle one speeds up only with the roar.
    const Row rows[] = {{4, 1.5f, 1.5f}, {3, 1.25f, 1.25f}, {2, 1, 1.2f}};
    for (const Row& row : rows) {
        testing_support::TestWorld w;
        Arena arena(w, row.difficulty);
        arena.PlacePlayer(Vector3(0, 0, 40));
        Boss b = SpawnBoss(arena);
        auto* anim = b.go->GetComponentInChildren<engine::Animator>();
        b.brain->Enrage();
        EXPECT_TRUE(b.brain->enraged);
        EXPECT_NEAR(anim->speed, row.speedAtOnce, 1e-4f) << "difficulty " << row.difficulty;
        // The rage flag is set at once, but the effect, checked here, appears only when the roar's
        // moment comes.
        EXPECT_FALSE(b.brain->currentEnrageEffect) << "the change waits for the roar";
        w.StepSeconds(1.1f);
        EXPECT_NEAR(anim->speed, row.speedLater, 1e-4f) << "difficulty " << row.difficulty;
        ASSERT_TRUE(b.brain->currentEnrageEffect);
        // The effect hangs from the chest so that it moves with the boss.
        EXPECT_EQ(b.brain->currentEnrageEffect->transform()->parent(), b.brain->chest.get());
        EXPECT_NE(b.brain->currentEnrageEffect->GetComponent<game::EnrageEffect>(), nullptr);
        EXPECT_EQ(b.brain->smr->sharedMaterial(), b.brain->enrageMaterial);
        EXPECT_FLOAT_EQ(b.brain->GetComponent<engine::NavMeshAgent>()->speed, 9 * 5);
        EXPECT_FLOAT_EQ(anim->GetFloat("WalkSpeed"), 1.5f);
        // A second call (the other partner) changes nothing more.
        engine::GameObject* effect = b.brain->currentEnrageEffect.get();
        b.brain->Enrage();
        // The first effect took this long to appear, so a second one would too. Comparing right
        // after the call would miss it.
        w.StepSeconds(1.1f);
        EXPECT_EQ(b.brain->currentEnrageEffect.get(), effect);
    }
}

TEST(StatueBoss, NearlyDeadItEnragesByItselfOnlyOnTheTopDifficulties) {
    for (int difficulty : {3, 4, 5}) {
        testing_support::TestWorld w;
        Arena arena(w, difficulty);
        arena.PlacePlayer(Vector3(0, 0, 40));
        Boss b = SpawnBoss(arena);
        // Enrage is not called here: the low health alone must set it off, and the wait then
        // covers the roar as well.
        b.body->health = 19;
        w.StepSeconds(1.2f);
        EXPECT_EQ(b.brain->enraged, difficulty > 3) << "difficulty " << difficulty;
        EXPECT_EQ(static_cast<bool>(b.brain->currentEnrageEffect), difficulty > 3) << "difficulty " << difficulty;
    }
}

TEST(StatueBoss, TheDashStartsAtTheDifficultysSpeedAndDiesOut) {
    struct Row {
        int difficulty;
        float factor, decay;
    };
    // The factor scales the starting speed of 200, and the decay divides the power on every fixed
    // step. At difficulty 2 the dash starts at 160 and each step divides by 1.065625.
    const Row rows[] = {{5, 1, 1.075f}, {3, 1, 1.075f}, {2, 0.8f, 1.065625f}, {1, 1 / 1.5f, 1.05625f}, {0, 0.5f, 1.0375f}};
    for (const Row& row : rows) {
        testing_support::TestWorld w;
        Arena arena(w, row.difficulty);
        arena.PlacePlayer(Vector3(0, 0, 40));
        Boss b = SpawnBoss(arena);
        b.brain->inAction = true;
        b.brain->Dash();
        EXPECT_TRUE(b.brain->damaging);
        auto* rb = b.go->GetComponent<engine::Rigidbody>();
        EXPECT_FALSE(rb->isKinematic());
        // Fixed steps are called by hand, so each call counts as exactly one step of decay.
        b.brain->FixedUpdate();
        const Vector3 v = rb->velocity();
        EXPECT_NEAR(std::hypot(v.x, v.z), 200 * row.factor, 0.01f) << "difficulty " << row.difficulty;
        EXPECT_LE(v.y, 0) << "the dash never lifts it";
        // The difficulty's factor goes into the velocity only. The power starts at 200 on every
        // row, which is why the step count below depends on the decay alone.
        EXPECT_NEAR(b.brain->dashPower, 200 / row.decay, 0.01f);
        // The smallest n for which 200 / decay^n is no more than 1. For 1.075 that is 5.298 /
        // 0.0723 = 73.3, so 74 steps; for 1.0375 it is 144.
        const int expectedSteps = static_cast<int>(std::ceil(std::log(200.0) / std::log(static_cast<double>(row.decay))));
        // Starts at 1 for the step already taken above. The cap of 1000 keeps a dash that never
        // fades from hanging the test.
        int steps = 1;
        while (b.brain->dashPower > 1 && steps < 1000) {
            b.brain->FixedUpdate();
            ++steps;
        }
        EXPECT_EQ(steps, expectedSteps);
        // The loop ends with the power at 1 or just below. It takes one more step to close the
        // dash: power to 0, damage off, body at rest.
        b.brain->FixedUpdate();
        EXPECT_EQ(b.brain->dashPower, 0);
        EXPECT_FALSE(b.brain->damaging);
        EXPECT_EQ(rb->velocity(), Vector3::zero());
    }
}

TEST(StatueBoss, TheStompSendsOneWaveThatSparesStatuesFasterOnHard) {
    for (int difficulty : {2, 3}) {
        testing_support::TestWorld w;
        Arena arena(w, difficulty);
        arena.PlacePlayer(Vector3(0, 0, 40));
        Boss b = SpawnBoss(arena);
        b.brain->StompHit();
        ASSERT_TRUE(b.brain->currentStompWave);
        engine::GameObject* first = b.brain->currentStompWave.get();
        auto* wave = first->GetComponent<game::PhysicalShockwave>();
        EXPECT_EQ(wave->damage, 25);
        EXPECT_EQ(wave->maxSize, 100);
        EXPECT_TRUE(wave->enemy);
        EXPECT_EQ(wave->enemyType, game::EnemyType::Statue);
        EXPECT_EQ(wave->speed, difficulty >= 3 ? 50 : 35);
        // A Ref turns false once its object is destroyed, which the raw pointer could not show.
        engine::Ref<engine::GameObject> firstRef(first);
        b.brain->StompHit();
        w.Step();
        EXPECT_FALSE(firstRef) << "the previous wave goes";
        EXPECT_TRUE(b.brain->currentStompWave);
        // A separate reference, so the check below follows the wave itself and not the boss's
        // field.
        engine::Ref<engine::GameObject> second = b.brain->currentStompWave;
        b.brain->SetEnabled(false);
        w.Step();
        EXPECT_FALSE(second) << "a disabled boss takes its wave with it";
    }
}

TEST(StatueBoss, TheOrbLeavesTheHandAtThePredictedPointAndTheLightGrowsBack) {
    for (int difficulty : {2, 3}) {
        testing_support::TestWorld w;
        Arena arena(w, difficulty);
        arena.PlacePlayer(Vector3(0, 0, 30));
        Boss b = SpawnBoss(arena);
        // Read before the orb spawns, because spawning it drops the range to 0 and the light must
        // grow back to this very value.
        const float full = b.brain->orbLight->range;
        // The calls keep the order of a throw: tracking ends, the orb leaves, then the light
        // returns.
        b.brain->StopTracking();
        b.brain->OrbSpawn();
        EXPECT_EQ(b.brain->orbLight->range, 0);
        game::Projectile* orb = nullptr;
        for (auto* p : engine::FindObjectsOfType<game::Projectile>()) orb = p;
        ASSERT_NE(orb, nullptr);
        EXPECT_EQ(orb->bigExplosion, difficulty > 2) << "difficulty " << difficulty;
        const Vector3 toPlayer = arena.player->transform()->position() - orb->transform()->position();
        // A dot product above 0.95 allows about 18 degrees off the line. The player stands still,
        // so the predicted point is close to where he is.
        EXPECT_GT(Vector3::Dot(orb->transform()->forward(), toPlayer.normalized()), 0.95f);
        b.brain->OrbRespawn();
        w.StepSeconds(0.5f);
        EXPECT_FLOAT_EQ(b.brain->orbLight->range, full);
        EXPECT_FALSE(b.brain->orbGrowing);
    }
}

TEST(StatueBoss, ItsOwnClipsReachItThroughTheModelAndFreeItAgain) {
    testing_support::TestWorld w;
    Arena arena(w);
    arena.PlacePlayer(Vector3(0, 0, 8));
    Boss b = SpawnBoss(arena);
    Ready(*b.brain);
    b.brain->tackleChance = -100;  // a stomp
    // From here on the test calls no attack method. The choice comes from the boss's own Update
    // and the rest from events in the clip, which plays on the model and must be passed on to the
    // boss.
    ASSERT_TRUE(w.StepUntil([&] { return b.brain->inAction; }, 5));
    ASSERT_FALSE(b.brain->launching);
    EXPECT_TRUE(w.StepUntil([&] { return static_cast<bool>(b.brain->currentStompWave); }, 120)) << "StompHit came from the clip";
    EXPECT_TRUE(w.StepUntil([&] { return !b.brain->inAction; }, 120)) << "StopAction came from the clip";
    // The agent must be on again when the action ends, or the boss could not walk to its next
    // attack.
    EXPECT_TRUE(b.brain->GetComponent<engine::NavMeshAgent>()->enabled());
}

// The intro: a fake statue cracks, then the boss appears in front of it; a scene remembers it.
namespace {
// revealed is an empty object that the intro switches on when it is done, which gives the tests a
// moment to wait for.
struct Intro {
    game::StatueFake* fake;
    engine::GameObject* revealed;
};

// Builds the fake and its activator under one room, the parent they share, and returns with the
// intro just set off. Nothing has been stepped since, so callers can see what the activation alone
// decided.
Intro MakeIntro(Arena& arena, Vector3 at, bool quickSpawn = false) {
    engine::GameObject* room = arena.w.Make("Statue Room", at);
    engine::GameObject* fakeGo = arena.Spawn("bosses/StatueFake", at);
    fakeGo->transform()->SetParent(room->transform(), true);
    auto* fake = fakeGo->GetComponent<game::StatueFake>();
    fake->quickSpawn = quickSpawn;
    engine::GameObject* revealed = arena.w.Make("Revealed");
    revealed->SetActive(false);
    fake->toActivate.emplace_back(revealed);
    fake->toDeactivate.emplace_back(fakeGo);
    engine::GameObject* activator = arena.w.Make("Activator");
    activator->transform()->SetParent(room->transform(), false);
    // Switched off before the component is added, so that it cannot act until it is switched on
    // below, after the fake has had a frame to start.
    activator->SetActive(false);
    activator->AddComponent<game::StatueActivator>();
    arena.w.Step();
    activator->SetActive(true);
    return {fake, revealed};
}

// Seconds from the activator until the fake's Done.
float SecondsToReveal(Arena& arena, const Intro& intro) {
    // The limit of 600 frames is 10 s. An intro that never ends returns that time, which is above
    // every time the tests expect.
    int frames = 0;
    while (!intro.revealed->activeSelf() && frames < 600) {
        arena.w.Step();
        ++frames;
    }
    return static_cast<float>(frames) * testing_support::TestWorld::kFrame;
}
}  // namespace

TEST(StatueIntro, TheFirstIntroInAScenePlaysWholeAndEveryLaterOneShort) {
    testing_support::TestWorld w;
    Arena arena(w);
    arena.PlacePlayer(Vector3(0, 0, 40));
    engine::GameObject* checkerGo = w.Make("Intro Checker");
    // Made before the first intro, which has to find it in order to mark the scene as seen.
    auto* checker = checkerGo->AddComponent<game::StatueIntroChecker>();

    Intro first = MakeIntro(arena, Vector3(-10, 0, 0));
    const float slow = SecondsToReveal(arena, first);
    EXPECT_TRUE(checker->beenSeen);
    EXPECT_NEAR(slow, 3 + 2.9f, 0.1f) << "waits 3 s, then the whole clip";
    EXPECT_FALSE(first.fake->gameObject()->activeSelf());
    // The spawned boss stands 4 ahead of the fake, facing as it did.
    game::StatueBoss* spawned = nullptr;
    for (auto* sb : engine::FindObjectsOfType<game::StatueBoss>()) spawned = sb;
    ASSERT_NE(spawned, nullptr);
    EXPECT_LT(Vector3::Distance(spawned->transform()->position(), Vector3(-10, 0, 4)), 0.5f);

    Intro second = MakeIntro(arena, Vector3(10, 0, 0));
    // True before any frame has run: the checker is asked when the activator wakes, in time to
    // skip the wait.
    EXPECT_TRUE(second.fake->quickSpawn);
    const float quick = SecondsToReveal(arena, second);
    // The first crack is 0.33 * 3 = 0.99 s into the clip, which leaves 1.91 s, or about 1.27 s at
    // the higher speed. The 3 s wait is gone as well.
    EXPECT_NEAR(quick, (2.9f - 0.33f * 3) / 1.5f, 0.1f) << "from its first crack at 1.5 times the speed";
}

TEST(StatueIntro, WithoutACheckerEveryIntroWaitsUnlessItIsQuick) {
    testing_support::TestWorld w;
    Arena arena(w);
    arena.PlacePlayer(Vector3(0, 0, 40));
    EXPECT_NEAR(SecondsToReveal(arena, MakeIntro(arena, Vector3(-10, 0, 0))), 5.9f, 0.1f);
    // The second intro is as long as the first: with no checker in the scene, nothing remembers
    // that one has played.
    EXPECT_NEAR(SecondsToReveal(arena, MakeIntro(arena, Vector3(10, 0, 0))), 5.9f, 0.1f);
    EXPECT_LT(SecondsToReveal(arena, MakeIntro(arena, Vector3(0, 0, -10), true)), 1.5f);
}

TEST(StatueIntro, AQuickIntroDoesNotMarkTheSceneSeen) {
    testing_support::TestWorld w;
    Arena arena(w);
    arena.PlacePlayer(Vector3(0, 0, 40));
    auto* checker = w.Make("Intro Checker")->AddComponent<game::StatueIntroChecker>();
    // The quick intro runs first on purpose. If it marked the scene, the next one would be cut
    // short without the player having seen it whole.
    MakeIntro(arena, Vector3(-10, 0, 0), true);
    EXPECT_FALSE(checker->beenSeen);
    Intro next = MakeIntro(arena, Vector3(10, 0, 0));
    EXPECT_FALSE(next.fake->quickSpawn);
    // Marked as soon as the intro is set off, not when it ends, since no frame has passed here.
    EXPECT_TRUE(checker->beenSeen);
}

TEST(BossTemplates, EachBuildsWithoutErrors) {
    const char* names[] = {"bosses/StatueBoss", "bosses/StatueFake", "bosses/StatueOrb", "bosses/StompWave",
                           "bosses/EnrageEffect", "enemies/Wicked", "enemies/CancerousRodent",
                           "enemies/CancerousRodentHarmless", "enemies/LaughingSkull", "enemies/RodentShot", "bosses/Mass", "bosses/MassIntro",
                           "bosses/MassSpear", "bosses/MassExplosive", "bosses/MassHoming", "bosses/MassShockwave", "bosses/SpiderBody"};
    testing_support::TestWorld w;
    for (const char* name : names) {
        // A new list for each name, so the errors of one template are not reported under the next.
        // They are checked besides the pointer because a template may be returned and still have
        // errors.
        std::vector<std::string> errors;
        EXPECT_NE(engine::DataLibrary::Get().GetTemplate(name, errors), nullptr) << name;
        for (const std::string& e : errors) ADD_FAILURE() << name << ": " << e;
    }
}
