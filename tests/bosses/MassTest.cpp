// The mass: its forms and what moves it between them, its melee choice, the tail spear that
// impales and comes back, the crazy form's shots, and what stays of it after death.
#include <gtest/gtest.h>
#include "bosses/Mass.h"
#include "bosses/MassSpear.h"
#include "combat/PhysicalShockwave.h"
#include "combat/Projectile.h"
#include "ShotLog.h"
#include "enemies/Arena.h"
#include "enemies/Statue.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "player/NewMovement.h"

using engine::Vector3;

namespace {

// Plain pointers into the running world, good only while the mass exists. Tests in which the mass
// may be destroyed hold an engine::Ref beside the rig and ask that instead.
struct MassRig {
    engine::GameObject* go;
    game::Mass* brain;
    game::Statue* body;
};

// Steps the world twice before handing the mass over, so its start code has run and its clocks
// have already moved by about 1/30 s. The time windows in the tests leave room for that.
MassRig SpawnMass(Arena& arena, Vector3 at = Vector3(0, 0, 0)) {
    engine::GameObject* go = arena.Spawn("bosses/Mass", at);
    EXPECT_NE(go, nullptr);
    arena.w.Step(2);
    auto* brain = go->GetComponent<game::Mass>();
    // The arena's camera has no controller to find: aim at the player's camera object.
    brain->target = engine::GameObject::FindWithTag("MainCamera")->transform();
    return {go, brain, go->GetComponent<game::Statue>()};
}

// Holds the mass in its current state: no form change, no attack, no spear.
void Hold(game::Mass& m) {
    // A hundred seconds is longer than these tests run, so the clocks go on counting but don't
    // come due. Entering battle form sets the form and spear clocks afresh, so a test that calls
    // ToBattle has to hold the mass again afterwards. playerDistanceCooldown is left alone: a
    // player standing near can still turn a held scout.
    m.transformCooldown = 100;
    m.attackCooldown = 100;
    m.swingCooldown = 100;
    m.spearCooldown = 100;
}

std::vector<game::MassSpear*> Spears() { return engine::FindObjectsOfType<game::MassSpear>(); }

}  // namespace

// The player starts 30 away so that the spawning steps don't eat into the mass's patience. With
// the other clocks held, nearness is what can change the form, and the checks at 1.4 s and 1.6 s
// close in on the 1.5 s limit from both sides.
TEST(Mass, ThePlayerStayingNearTurnsTheScoutToBattleAfterItsPatience) {
    testing_support::TestWorld w;
    Arena arena(w);
    arena.PlacePlayer(Vector3(0, 0, 30));
    MassRig m = SpawnMass(arena);
    Hold(*m.brain);
    m.brain->playerDistanceCooldown = 1.5f;  // as at start
    arena.PlacePlayer(Vector3(0, 0, 6));
    w.StepSeconds(1.4f);
    EXPECT_FALSE(m.brain->battleMode);
    w.StepSeconds(0.2f);
    EXPECT_TRUE(m.brain->battleMode) << "1.5 s at start";

    // Later the full 3 s: the patience refills while the player keeps away.
    m.brain->inAction = false;
    // Goes back to scout form by hand. inAction is cleared before and after the call so that the
    // test needn't wait for the clips of either change to finish.
    m.brain->ToScout();
    m.brain->inAction = false;
    Hold(*m.brain);
    arena.PlacePlayer(Vector3(0, 0, 30));
    w.StepSeconds(4);
    // The patience ran out in the first half, so reading exactly 3 after 4 s away shows both that
    // it refills and that it stops at its full value. The checks at 2.9 s and 3.1 s then measure
    // it from there.
    EXPECT_FLOAT_EQ(m.brain->playerDistanceCooldown, 3);
    arena.PlacePlayer(Vector3(0, 0, 6));
    w.StepSeconds(2.9f);
    EXPECT_FALSE(m.brain->battleMode);
    w.StepSeconds(0.2f);
    EXPECT_TRUE(m.brain->battleMode);
}

TEST(Mass, EachFormLastsItsTimeAndSwapsTheWeakPoint) {
    testing_support::TestWorld w;
    Arena arena(w);
    arena.PlacePlayer(Vector3(0, 0, 30));
    MassRig m = SpawnMass(arena);
    auto* eid = m.go->GetComponent<game::EnemyIdentifier>();
    // Takes away the other causes of a change or a delay, the player's nearness and attacks, so
    // that transformCooldown alone decides when the form changes.
    m.brain->attackCooldown = 100;
    m.brain->playerDistanceCooldown = 100;
    // Scout time runs 1.5 times faster: 10 s of it pass in under 7.
    w.StepSeconds(6.5f);
    // At 1.5 times speed, 6.5 s use up 9.75 of the 10 s, so it is still a scout. The next 0.3 s
    // bring that to 10.2, past the end.
    EXPECT_FALSE(m.brain->battleMode);
    w.StepSeconds(0.3f);
    ASSERT_TRUE(m.brain->battleMode);
    // The order of extraDamageZones matters: entry 1 is the weak point in battle form and entry 0
    // the one in scout form, as checked again after the change back.
    EXPECT_EQ(eid->weakPoint.get(), m.brain->extraDamageZones[1].get());
    EXPECT_GE(m.brain->transformCooldown, 7);
    EXPECT_LE(m.brain->transformCooldown, 11);
    EXPECT_FALSE(m.brain->attackedOnce);
    // A range and not an exact 3, because battle form began a little before this check and the
    // spear's clock has been running since.
    EXPECT_GT(m.brain->spearCooldown, 2.5f) << "the first spear 3 s into battle";
    EXPECT_LE(m.brain->spearCooldown, 3);

    m.brain->swingCooldown = 100;
    m.brain->spearCooldown = 100;
    // Brings the change back to about three steps away instead of waiting out the 7 to 11 s. Swing
    // and spear were put off first so that no attack is under way when it comes due.
    m.brain->transformCooldown = 0.05f;
    ASSERT_TRUE(w.StepUntil([&] { return !m.brain->battleMode; }, 600));
    EXPECT_EQ(eid->weakPoint.get(), m.brain->extraDamageZones[0].get());
    EXPECT_TRUE(m.go->GetComponentInChildren<engine::Animator>()->GetBool("Transform"));
}

TEST(Mass, ASlamIsNeverTheFirstBlowOfABattleForm) {
    testing_support::TestWorld w;
    Arena arena(w);
    arena.PlacePlayer(Vector3(0, 0, 30));  // far: every choice after the first is a slam
    MassRig m = SpawnMass(arena);
    auto* anim = m.go->GetComponentInChildren<engine::Animator>();
    Hold(*m.brain);
    m.brain->ToBattle();
    ASSERT_TRUE(w.StepUntil([&] { return !m.brain->inAction; }, 180));
    Hold(*m.brain);
    // Put to zero after Hold, so the swing clock is the one that is due. At this distance the
    // choice would be a slam, but attackedOnce is still false and forces the swing.
    m.brain->swingCooldown = 0;
    w.Step();
    EXPECT_TRUE(w.StepUntil([&] { return anim->GetCurrentStateName(0) == "Swing"; }, 30));
    EXPECT_TRUE(m.brain->attackedOnce);
    EXPECT_GE(m.brain->swingCooldown, 2.9f);
    ASSERT_TRUE(w.StepUntil([&] { return !m.brain->inAction; }, 180));
    Hold(*m.brain);
    // The first blow refilled this clock, so it has to be emptied again. Now attackedOnce is true
    // and the same distance gives the slam.
    m.brain->swingCooldown = 0;
    w.Step();
    EXPECT_TRUE(w.StepUntil([&] { return anim->GetCurrentStateName(0) == "BattleSlam"; }, 30));
}

TEST(Mass, TheSlamsWaveSparesTheMassAndGrowsTallerOnHarderDifficulties) {
    struct Row {
        int difficulty;
        float speed, heightFactor;
    };
    // Speed and height rise together up to difficulty 2. The row for 5 repeats the values of 2,
    // which shows that they level off there and don't go on growing.
    const Row rows[] = {{0, 15, 1.5f}, {1, 20, 2}, {2, 25, 2.5f}, {5, 25, 2.5f}};
    for (const Row& row : rows) {
        testing_support::TestWorld w;
        Arena arena(w, row.difficulty);
        arena.PlacePlayer(Vector3(0, 0, 30));
        MassRig m = SpawnMass(arena);
        // Called directly, without playing the slam, and with no step before the checks, so the
        // wave is seen just as it was set up, before it moves or grows.
        m.brain->SlamImpact();
        game::PhysicalShockwave* wave = nullptr;
        for (auto* sw : engine::FindObjectsOfType<game::PhysicalShockwave>()) wave = sw;
        ASSERT_NE(wave, nullptr);
        EXPECT_EQ(wave->damage, 30);
        EXPECT_EQ(wave->speed, row.speed) << "difficulty " << row.difficulty;
        EXPECT_EQ(wave->enemyType, game::EnemyType::HideousMass);
        EXPECT_FLOAT_EQ(wave->transform()->localScale().y, row.heightFactor);
        EXPECT_NEAR(wave->transform()->position().y, 0, 0.01f) << "on the mass's own ground";
    }
}

TEST(Mass, OnTheLowestDifficultyItNeverThrowsItsSpear) {
    for (int difficulty : {0, 1}) {
        testing_support::TestWorld w;
        Arena arena(w, difficulty);
        arena.PlacePlayer(Vector3(0, 0, 20));
        MassRig m = SpawnMass(arena);
        Hold(*m.brain);
        m.brain->ToBattle();
        m.brain->inAction = false;
        Hold(*m.brain);
        m.brain->spearCooldown = 0;
        w.StepSeconds(2);
        // Difficulty 1 is the counter-check: the same setup does throw there within 2 s, so an
        // empty list at 0 comes from the difficulty and not from a mass that couldn't throw
        // anyway.
        EXPECT_EQ(Spears().empty(), difficulty == 0) << "difficulty " << difficulty;
        EXPECT_FALSE(m.brain->inSemiAction && difficulty == 0);
    }
}

namespace {
// A battle-form mass whose spear is in the air toward the player.
game::MassSpear* ThrowSpear(Arena& arena, MassRig& m) {
    // The order matters. ToBattle sets its own clocks, so Hold comes again after it, and
    // spearCooldown is emptied last or Hold would put it back to 100. inAction is cleared because
    // the throw would otherwise wait for the change of form. Gives null if no spear appears within
    // two seconds.
    Hold(*m.brain);
    m.brain->ToBattle();
    m.brain->inAction = false;
    Hold(*m.brain);
    m.brain->spearCooldown = 0;
    arena.w.StepUntil([] { return !Spears().empty(); }, 120);
    return Spears().empty() ? nullptr : Spears().front();
}
}  // namespace

TEST(MassSpear, ItFliesAtTheSpeedOfTheMasssDifficultyEvenWithNoSettingStored) {
    testing_support::TestWorld w;
    Arena arena(w);
    // Has to come after the arena is built and before the mass is spawned, so that both the mass
    // and its spear start up with an empty store.
    engine::Prefs::OpenInMemory();  // no "Diff" at all: both read 2
    arena.PlacePlayer(Vector3(0, 0, 40));
    MassRig m = SpawnMass(arena);
    ASSERT_EQ(m.brain->difficulty, 2);
    game::MassSpear* spear = ThrowSpear(arena, m);
    ASSERT_NE(spear, nullptr);
    // At 200 units a second two steps carry the spear about 7 units, well short of the player 40
    // away, so its speed is read in free flight.
    w.Step(2);
    EXPECT_EQ(spear->difficulty, 2);
    EXPECT_NEAR(spear->GetComponent<engine::Rigidbody>()->velocity().magnitude(), 200, 1);
    EXPECT_TRUE(m.brain->spearShot);
    EXPECT_FALSE(m.brain->tailSpear->activeSelf()) << "the tail is empty while it flies";
}

TEST(MassSpear, InAWallItComesBackAfterTwoSecondsAndTheTailIsWhole) {
    testing_support::TestWorld w;
    Arena arena(w);
    arena.PlacePlayer(Vector3(0, 0, 60));
    engine::GameObject* wall = w.Make("Wall", Vector3(0, 5, 25));
    wall->SetLayer(8);
    wall->AddComponent<engine::BoxCollider>()->SetSize(Vector3(80, 20, 1));
    MassRig m = SpawnMass(arena);
    game::MassSpear* spear = ThrowSpear(arena, m);
    ASSERT_NE(spear, nullptr);
    // The spear's object goes away once it is home, so it is watched through a Ref, which turns
    // false then, where a plain pointer would dangle.
    engine::Ref<game::MassSpear> ref(spear);
    ASSERT_TRUE(w.StepUntil([&] { return ref && ref->beenStopped; }, 60));
    w.StepSeconds(1.9f);
    ASSERT_TRUE(ref);
    EXPECT_FALSE(ref->returning);
    w.StepSeconds(0.2f);
    // Either answer is right: 2.1 s after the stop the spear is on its way back or, over so short
    // a distance, already home and gone.
    EXPECT_TRUE(!ref || ref->returning);
    EXPECT_TRUE(w.StepUntil([&] { return !m.brain->spearShot; }, 120));
    EXPECT_TRUE(m.brain->tailSpear->activeSelf());
}

namespace {
// A player standing 20 ahead of a battle-form mass, with its spear through him.
struct Impaled {
    // The arena is declared first because members are built in this order and the rest live in it.
    // The player gets his NewMovement before the throw so that the spear has someone to hurt and
    // slow. A constructor can't use ASSERT, so each test first checks that the spear really hit.
    Arena arena;
    game::NewMovement* nm;
    MassRig m;
    engine::Ref<game::MassSpear> ref;

    explicit Impaled(testing_support::TestWorld& w) : arena(w), nm(nullptr), m{} {
        arena.PlacePlayer(Vector3(0, 0, 20));
        nm = arena.player->AddComponent<game::NewMovement>();
        m = SpawnMass(arena);
        ref = ThrowSpear(arena, m);
        w.StepUntil([&] { return ref && ref->hitPlayer; }, 60);
    }
};
}  // namespace

TEST(MassSpear, AnImpaledPlayerIsSlowedUntilTheSpearsTimeLessHalfTheDamageDoneToIt) {
    testing_support::TestWorld w;
    Impaled im(w);
    ASSERT_TRUE(im.ref && im.ref->hitPlayer);
    Arena& arena = im.arena;
    game::NewMovement* nm = im.nm;
    engine::Ref<game::MassSpear>& ref = im.ref;
    EXPECT_EQ(nm->hp, 75);
    EXPECT_TRUE(nm->slowMode);
    EXPECT_EQ(ref->transform()->parent(), arena.player->transform());
    // spearHealth is also the time left in seconds, running down by itself, so it is read here,
    // after the hit. The 4 damage take off 4 / 2 = 2 s. The player must still be slow 0.1 s before
    // the new end and free 0.1 s after it.
    const float left = ref->spearHealth;
    ref->GetHurt(4);  // shot: two seconds sooner
    w.StepSeconds(left - 2 - 0.1f);
    ASSERT_TRUE(ref);
    EXPECT_TRUE(nm->slowMode);
    w.StepSeconds(0.2f);
    EXPECT_FALSE(nm->slowMode);
    EXPECT_TRUE(!ref || ref->returning);
}

TEST(MassSpear, ASpearThatNeverComesHomeStillFreesTheMassAndThePlayer) {
    testing_support::TestWorld w;
    Impaled im(w);
    ASSERT_TRUE(im.ref && im.ref->hitPlayer);
    game::NewMovement* nm = im.nm;
    MassRig& m = im.m;
    engine::Ref<game::MassSpear>& ref = im.ref;
    engine::Destroy(ref->gameObject());  // e.g. the player's body taken down with it
    w.Step();
    EXPECT_FALSE(m.brain->spearShot);
    EXPECT_TRUE(m.brain->tailSpear->activeSelf());
    EXPECT_FALSE(nm->slowMode);
    // And the next spear comes 2 to 3 s later.
    m.brain->inAction = false;
    m.brain->inSemiAction = false;
    // The wait is cut to nothing here. What counts is that losing a spear leaves the mass able to
    // throw another.
    m.brain->spearCooldown = 0;
    EXPECT_TRUE(w.StepUntil([] { return !Spears().empty(); }, 120));
}

TEST(Mass, BelowItsCrazyHealthItGoesCrazyAndItsShotsStopWithItsDeath) {
    testing_support::TestWorld w;
    // Where the dead mass stays, as its chains would run on there.
    ASSERT_NE(w.LoadScene(R"({ "format": 1, "objects": [] })", "Level 1-1"), nullptr);
    Arena arena(w);
    arena.PlacePlayer(Vector3(0, 0, 40));
    MassRig m = SpawnMass(arena);
    Hold(*m.brain);
    m.body->health = m.brain->crazyModeHealth - 1;
    ASSERT_TRUE(w.StepUntil([&] { return m.brain->crazyMode; }, 60 * 4)) << "the crazy clip calls CrazyReady";
    EXPECT_NE(m.brain->currentEnrageEffect.get(), nullptr);
    ShotLog log;
    EXPECT_GE(log.Step(w, 3.5f), 3u) << "two chains, each every 2 to 3 s";
    m.body->health = 0;
    w.Step(3);
    ASSERT_TRUE(m.brain->dead);
    // The log counts any projectile alive during a step, so shots still in flight would pass for
    // new ones. They are destroyed and the list is emptied before the second count. Its 6 s are
    // twice the longest gap between shots, long enough for a living chain to show itself.
    for (auto& r : log.seen)
        if (r) engine::Destroy(r->gameObject());
    w.Step();
    log.seen.clear();
    EXPECT_EQ(log.Step(w, 6), 0u) << "a dead mass's chains end";
}

TEST(Mass, ADeadMassStaysOnlyInLevelOneOne) {
    for (const char* sceneName : {"Level 1-1", "Level 0-5"}) {
        testing_support::TestWorld w;
        ASSERT_NE(w.LoadScene(R"({ "format": 1, "objects": [] })", sceneName), nullptr);
        Arena arena(w);
        arena.PlacePlayer(Vector3(0, 0, 40));
        MassRig m = SpawnMass(arena);
        engine::Ref<engine::GameObject> ref(m.go);
        engine::Ref<game::Mass> brain(m.brain);
        m.body->health = 0;
        w.Step(4);
        // Outside Level 1-1 the brain goes with its object, so its flag can be read only if it is
        // still there. The check below covers both levels: the object must remain in the one and
        // be gone in the other.
        if (brain) {
            EXPECT_TRUE(brain->hasdiedevent);
        }
        EXPECT_EQ(static_cast<bool>(ref), std::string(sceneName) == "Level 1-1") << sceneName;
    }
}
