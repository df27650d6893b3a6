// Machine bodies: zone damage, the parry window the sword machine opens, partners that get a
// downed machine back up, gibs, and deaths that count once.
#include <gtest/gtest.h>
#include "Bodies.h"
#include "bosses/SwordsMachine.h"
#include "combat/Punch.h"
#include "enemies/Rooms.h"
#include "engine/physics/Rigidbody.h"

using bodies::Enemy;
using engine::Vector3;

namespace {
// A name that matches no zone falls through to the root object, which is how the "Enemy" row below
// hits the machine outside its zones.
engine::GameObject* Target(const Enemy& e, const std::string& zone) {
    return zone == "Head" ? e.head : zone == "Limb" ? e.arm : zone == "EndLimb" ? e.hand : zone == "Body" ? e.torso : e.root;
}
}  // namespace

TEST(MachineBody, ZoneMultipliers) {
    // A crit adds the full multiplier on the head and half of it on limbs: the head takes 1 + 1 =
    // 2, a limb 2 + 1 = 3. The body ignores the crit and takes 2, and a hit on the root deals
    // nothing, however strong.
    struct Case {
        const char* zone;
        float multiplier, crit, expected;
    } cases[] = {
        {"Head", 1, 1, 2}, {"Head", 2, 0, 2}, {"Limb", 2, 1, 3}, {"EndLimb", 2, 1, 3}, {"Body", 2, 1, 2}, {"Enemy", 5, 1, 0},
    };
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        Enemy e = bodies::MakeMachine(w, 100);
        w.Step();
        e.Hit(Target(e, c.zone), "revolver", c.multiplier, c.crit);
        EXPECT_FLOAT_EQ(100 - e.root->GetComponent<game::Machine>()->health, c.expected) << c.zone;
    }
}

// Point-blank blasts and punches against the sword machine's parry window.
TEST(MachineBody, ParryWindowDecidesBlastsAndPunches) {
    // A parried blast deals one and a half times its multiplier, 4 becoming 6, and a parried punch
    // adds 5 to its own 1. Outside the window a blast on the chest lands only if it kills: 4
    // against 3 health does, 4 against 50 deals 0. Inside the window, a blast away from the chest
    // is a parry only when the player is fast; otherwise it lands as a plain 4.
    struct Case {
        const char* name;
        const char* hitter;
        const char* part;  // "Chest", "Belly" (another body collider) or "Head"
        bool window, enraged;
        float playerSpeed, health, multiplier;
        float dealt;
        int parries;
        bool knockedDown;
    } cases[] = {
        {"blast outside the window", "shotgunzone", "Belly", false, false, 0, 50, 4, 0, 0, false},
        {"blast on the chest that does not kill", "shotgunzone", "Chest", false, false, 0, 50, 4, 0, 0, false},
        {"blast on the chest that kills", "shotgunzone", "Chest", false, false, 0, 3, 4, 4, 0, false},
        {"blast on the chest in the window", "shotgunzone", "Chest", true, false, 0, 50, 4, 6, 1, true},
        {"blast elsewhere in the window, player slow", "shotgunzone", "Belly", true, false, 0, 50, 4, 4, 0, false},
        {"blast elsewhere in the window, player fast", "shotgunzone", "Belly", true, false, 20, 50, 4, 6, 1, true},
        {"blast in the window on an enraged machine", "shotgunzone", "Chest", true, true, 0, 50, 4, 6, 1, false},
        {"punch in the window", "punch", "Head", true, false, 0, 50, 1, 1 + 5, 1, true},
        {"punch outside the window", "punch", "Head", false, false, 0, 50, 1, 1, 0, false},
    };
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        engine::GameObject* player = w.Make("Player");
        player->SetTag("Player");
        // The speed is read from the player's rigidbody, so it has to be set there. Only the two
        // belly rows inside the window differ by it, at 0 and at 20.
        player->AddComponent<engine::Rigidbody>()->SetVelocity(Vector3(c.playerSpeed, 0, 0));
        auto* arm = w.MakeWith<game::Punch>("Arm");
        Enemy e = bodies::MakeMachine(w, c.health);
        auto* brain = e.root->AddComponent<game::SwordsMachine>();
        // Cleared before the first step, so every row meets the brain in the same phase.
        brain->firstPhase = false;
        // The belly carries the same "Body" zone as the chest, so a different result must come
        // from which collider was hit and not from its zone.
        engine::GameObject* belly = bodies::Part(e.torso, "Belly", "Body", Vector3(0, -0.4f, 0));
        w.Step();
        auto* machine = e.root->GetComponent<game::Machine>();
        // The window is opened by hand after the brain has started, which keeps sword swings and
        // their timing out of the table.
        machine->parryable = c.window;
        if (c.enraged) brain->Enrage();
        const std::string part = c.part;
        e.Hit(part == "Belly" ? belly : part == "Head" ? e.head : e.torso, c.hitter, c.multiplier);
        EXPECT_FLOAT_EQ(c.health - machine->health, c.dealt) << c.name;
        EXPECT_EQ(arm->parries, c.parries) << c.name;
        if (c.parries) {
            EXPECT_FALSE(machine->parryable) << c.name << ": a parry closes the window";
        }
        // An enraged machine can still be parried and takes the 6, but it stays on its feet and
        // stays enraged.
        EXPECT_EQ(brain->knockedDown, c.knockedDown) << c.name;
        if (c.enraged) {
            EXPECT_TRUE(brain->enraged) << c.name;
        }
    }
}

TEST(MachineBody, TheSwordHeatingOpensTheWindowAndTheSwingsEndCloseIt) {
    testing_support::TestWorld w;
    Enemy e = bodies::MakeMachine(w, 100);
    auto* brain = e.root->AddComponent<game::SwordsMachine>();
    w.Step();
    auto* machine = e.root->GetComponent<game::Machine>();
    brain->HeatSword();
    EXPECT_TRUE(machine->parryable);
    brain->DamageStop();
    EXPECT_FALSE(machine->parryable);
    // The window has to be opened again here, or the check after StopAction would pass on the
    // state that DamageStop left behind.
    brain->HeatSword();
    brain->StopAction();
    EXPECT_FALSE(machine->parryable);
}

// Two machines that get each other up: one brought to 0 lies down while its partner lives,
// is not dead to the level, and heals back to its partner's health.
struct Pair {
    engine::GameObject* rm;
    engine::GameObject* room;
    Enemy a, b;
    game::Machine *ma, *mb;
    game::SwordsMachine* brain;
};

// Both partner links are in place before the first step. Only the first machine gets a brain, so
// only it can lie down and get up. The healths differ, 10 against 40, so healing up to the
// partner's health cannot be mistaken for a return to its own starting value.
Pair MakePair(testing_support::TestWorld& w) {
    Pair p{};
    p.rm = rooms::MakeRoomManager();
    p.room = rooms::MakeRoom();
    p.a = bodies::MakeMachine(w, 10, p.room);
    p.b = bodies::MakeMachine(w, 40, p.room);
    p.ma = p.a.root->GetComponent<game::Machine>();
    p.mb = p.b.root->GetComponent<game::Machine>();
    p.ma->symbiote = p.mb;
    p.mb->symbiote = p.ma;
    p.brain = p.a.root->AddComponent<game::SwordsMachine>();
    p.brain->firstPhase = false;
    w.Step();
    return p;
}

TEST(MachineBody, ADownedPartnerHealsBackUpAndIsNotDead) {
    testing_support::TestWorld w;
    Pair p = MakePair(w);
    // The hit takes 10 health to -5, which would be a death without a living partner. The hit of 5
    // further down then brings it to -10.
    p.a.Hit(p.a.torso, "revolver", 15);
    EXPECT_TRUE(p.brain->downed);
    EXPECT_FALSE(p.a.eid->dead) << "a downed machine waits for its partner";
    EXPECT_FALSE(p.ma->limp);
    EXPECT_EQ(rooms::Kills(p.rm), 0);
    EXPECT_EQ(rooms::DeadEnemies(p.room), 0);
    p.a.Hit(p.a.torso, "revolver", 5);
    EXPECT_FLOAT_EQ(p.ma->health, -10) << "it keeps taking damage below 0";
    EXPECT_FALSE(p.ma->limp);

    // Stopping at 2.5 s stays inside the 3 s lie, so the health must still be below 0 here.
    w.StepSeconds(2.5f);
    EXPECT_LT(p.ma->health, 0) << "a body hit lies 3 s before healing";
    EXPECT_TRUE(w.StepUntil([&] { return !p.brain->downed; }, 60 * 10));
    // The partner was never hurt, so the machine gets up with 40, well above the 10 it started
    // with.
    EXPECT_FLOAT_EQ(p.ma->health, p.mb->health);
    EXPECT_FALSE(p.a.eid->dead);
    EXPECT_EQ(rooms::Kills(p.rm), 0);
}

TEST(MachineBody, ADownedMachineWhosePartnerDiesDiesForGoodAndCountsOnce) {
    testing_support::TestWorld w;
    Pair p = MakePair(w);
    p.a.Hit(p.a.torso, "revolver", 15);
    ASSERT_TRUE(p.brain->downed);
    p.b.Hit(p.b.head, "revolver", 100);  // the partner is not downed: it has no brain
    EXPECT_TRUE(p.mb->limp);
    // The wait ends on either outcome, so a machine that wrongly got up would stop it too; the
    // next check tells the two apart.
    EXPECT_TRUE(w.StepUntil([&] { return p.ma->limp || !p.brain->downed; }, 60 * 12));
    EXPECT_TRUE(p.ma->limp) << "healing toward a dead partner ends in death, not in getting up";
    EXPECT_TRUE(p.a.eid->dead);
    EXPECT_LE(p.ma->health, 0);
    EXPECT_EQ(rooms::Kills(p.rm), 2);
    EXPECT_EQ(rooms::DeadEnemies(p.room), 2);
    // The machine is limp by now, so one more hit must leave both counters at one death for each
    // partner.
    p.a.Hit(p.a.torso, "revolver", 5, 0, true);
    EXPECT_EQ(rooms::Kills(p.rm), 2);
    EXPECT_EQ(rooms::DeadEnemies(p.room), 2);
}

TEST(MachineBody, HeadKillGibsByHitter) {
    struct Case {
        const char* hitter;
        // A revolver kill leaves twice as many pieces of each kind as an explosion or a shotgun: 6
        // skull pieces against 3, 4 brain chunks against 2.
        int skulls, brains, eyes, jaws;
    } cases[] = {{"revolver", 6, 4, 2, 2}, {"explosion", 3, 2, 1, 1}, {"shotgun", 3, 2, 1, 1}};
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        engine::Prefs::SetInt("BlOn", 0);  // the machine's head gibs ignore the blood option
        Enemy e = bodies::MakeMachine(w, 1);
        auto* machine = e.root->GetComponent<game::Machine>();
        machine->skullFragment = w.Make("Skull");
        machine->brainChunk = w.Make("Brain");
        machine->eyeBall = w.Make("Eye");
        machine->jawHalf = w.Make("Jaw");
        w.Step();
        e.Hit(e.head, c.hitter, 5);
        // Gibs are expected from a head kill only, so the counts below mean nothing unless the 5
        // hit really finished the machine with 1 health.
        ASSERT_TRUE(machine->limp) << c.hitter;
        EXPECT_EQ(bodies::Count("Skull(Clone)"), c.skulls) << c.hitter;
        EXPECT_EQ(bodies::Count("Brain(Clone)"), c.brains) << c.hitter;
        EXPECT_EQ(bodies::Count("Eye(Clone)"), c.eyes) << c.hitter;
        EXPECT_EQ(bodies::Count("Jaw(Clone)"), c.jaws) << c.hitter;
    }
}

TEST(MachineBody, DeathPathsCountOnceAndAPlacedWreckNever) {
    struct Case {
        const char* name;
        bool placedLimp;
        int kills;
    } cases[] = {{"killed, hit again, blown apart and insta-killed", false, 1}, {"placed as a wreck", true, 0}};
    for (const Case& c : cases) {
        testing_support::TestWorld w;
        engine::GameObject* rm = rooms::MakeRoomManager();
        engine::GameObject* room = rooms::MakeRoom();
        Enemy e = bodies::MakeMachine(w, 5, room);
        // Set before the first step, so the machine is already a wreck when it starts and its
        // death is never one of this level's kills.
        e.root->GetComponent<game::Machine>()->limp = c.placedLimp;
        w.Step();
        // The first hit kills, 10 against 5 health. The calls after it each try another way to die
        // on the same body, and the last step lets anything they put off run before the counters
        // are read.
        e.Hit(e.torso, "revolver", 10);
        e.Hit(e.head, "revolver", 10, 0, true);
        e.eid->InstaKill();
        e.eid->Splatter();
        w.Step();
        EXPECT_EQ(rooms::Kills(rm), c.kills) << c.name;
        EXPECT_EQ(rooms::DeadEnemies(room), c.kills) << c.name;
    }
}

TEST(MachineBody, AHitKnocksBackOnlyAMachineWithNeitherBrainNorAgent) {
    for (bool brain : {false, true}) {
        testing_support::TestWorld w;
        Enemy e = bodies::MakeMachine(w, 100);
        auto* rb = e.root->AddComponent<engine::Rigidbody>();
        // Without gravity the push along z is what moves the body, so its z position alone tells
        // whether the knockback was applied.
        rb->SetUseGravity(false);
        if (brain) e.root->AddComponent<game::SwordsMachine>();
        w.Step();
        // A multiplier of 1 against 100 health keeps the machine alive, so the movement belongs to
        // a hit and not to a falling corpse.
        e.Hit(e.torso, "revolver", 1, 0, false, Vector3(0, 0, 5000));
        w.Step(5);
        if (brain) {
            EXPECT_NEAR(e.root->transform()->position().z, 0, 0.01f) << "a sword machine is never knocked back";
        } else {
            EXPECT_GT(e.root->transform()->position().z, 0.1f);
        }
    }
}
