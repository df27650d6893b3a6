// The friendly husk's scanner: a short pulse at a steady interval, and enemies that it
// examines once, added to the husk's targets when they qualify.
#include <gtest/gtest.h>
#include "Husk.h"
#include "enemies/EnemyScanner.h"
#include "engine/physics/Collider.h"

namespace {
struct Scanning {
    Husk husk;
    game::EnemyScanner* scanner;
    engine::SphereCollider* col;
};

Scanning MakeScanning(testing_support::TestWorld& w, bool friendly) {
    // Held back from its first frame so that the friendly flag and the scanner are in place when
    // everything starts together in the Step below. A scanner that starts under a husk that is not
    // friendly switches its object off.
    Husk h = MakeHusk(w, 10, nullptr, false);
    h.zombie->friendly = friendly;
    engine::GameObject* go = w.Make("Scanner");
    go->transform()->SetParent(h.root->transform(), false);
    auto* col = go->AddComponent<engine::SphereCollider>();
    col->SetTrigger(true);
    auto* scanner = go->AddComponent<game::EnemyScanner>();
    // The waits in the pulse test are worked out from this half second and must change along with
    // it.
    scanner->updateFrequency = 0.5f;
    w.Step();
    return {h, scanner, col};
}

// Carries an identity and a collider but no body, which is enough because the scanner judges by
// the tag and the identity's fields. The collider is returned since that is what a trigger call
// receives.
engine::Collider* Enemy(testing_support::TestWorld& w, game::EnemyType type, bool dead = false, bool ignored = false) {
    engine::GameObject* go = w.Make("Other");
    go->SetTag("Enemy");
    auto* eid = go->AddComponent<game::EnemyIdentifier>();
    eid->type = type;
    eid->dead = dead;
    eid->ignoredByEnemies = ignored;
    return go->AddComponent<engine::BoxCollider>();
}
}  // namespace

TEST(EnemyScanner, PulsesForATenthOfASecondEveryInterval) {
    testing_support::TestWorld w;
    Scanning s = MakeScanning(w, true);
    EXPECT_TRUE(s.col->enabled());
    // Taking the start as 0, the collider is on until 0.1, off until 0.6 and on again until 0.7.
    // The checks fall at 0.15, 0.65 and 0.77, so the interval must run from the end of a pulse:
    // counted from its start, the second pulse would be over by 0.65.
    w.StepSeconds(0.15f);
    EXPECT_FALSE(s.col->enabled());
    w.StepSeconds(0.5f);
    EXPECT_TRUE(s.col->enabled());
    w.StepSeconds(0.12f);
    EXPECT_FALSE(s.col->enabled());
}

TEST(EnemyScanner, AnEnemyIsExaminedOnceAndJoinsTheTargetsWhenItQualifies) {
    testing_support::TestWorld w;
    Scanning s = MakeScanning(w, true);
    engine::Collider* kin = Enemy(w, game::EnemyType::Zombie);
    engine::Collider* corpse = Enemy(w, game::EnemyType::Machine, true);
    engine::Collider* hidden = Enemy(w, game::EnemyType::Machine, false, true);
    engine::Collider* foe = Enemy(w, game::EnemyType::Machine);
    // The trigger is called by hand to fix the order and to send the same foe twice, which must
    // not add it twice. Of the others, one shares the husk's type, one is dead and one is ignored
    // by enemies.
    for (engine::Collider* c : {kin, corpse, hidden, foe, foe}) s.scanner->OnTriggerEnter(*c);
    ASSERT_EQ(s.husk.zombie->enemyTargets.size(), 1u);
    EXPECT_EQ(s.husk.zombie->enemyTargets[0].get(), foe->gameObject()->GetComponent<game::EnemyIdentifier>());

    // Rejected once, never looked at again, even when it would qualify now.
    corpse->gameObject()->GetComponent<game::EnemyIdentifier>()->dead = false;
    s.scanner->OnTriggerEnter(*corpse);
    EXPECT_EQ(s.husk.zombie->enemyTargets.size(), 1u);
}

TEST(EnemyScanner, AHuskThatIsNotFriendlyHasItsScannerSwitchedOff) {
    testing_support::TestWorld w;
    Scanning s = MakeScanning(w, false);
    EXPECT_FALSE(s.scanner->gameObject()->activeSelf());
}

TEST(FriendlyHusk, ChasesTheNearestTargetAndMovesOnWhenItDiesOrVanishes) {
    testing_support::TestWorld w;
    // The friendly flag is set before the first frame, as in the scanner tests.
    Husk h = MakeHusk(w, 10, nullptr, false);
    h.zombie->friendly = true;
    w.Step();
    auto enemyAt = [&](float z) {
        engine::GameObject* go = w.Make("Other", engine::Vector3(0, 0, z));
        auto* eid = go->AddComponent<game::EnemyIdentifier>();
        eid->type = game::EnemyType::Machine;
        return eid;
    };
    game::EnemyIdentifier* far = enemyAt(40);
    game::EnemyIdentifier* near = enemyAt(10);
    game::EnemyIdentifier* beyond = enemyAt(150);
    // Filled directly, without a scanner, and not in order of distance: the nearest is second, so
    // taking the first entry would fail. The husk stands at the origin, so each z is a distance.
    h.zombie->enemyTargets = {far, near, beyond};
    w.Step();
    EXPECT_EQ(h.zombie->targetedEnemy.get(), near);
    near->dead = true;
    w.Step();
    EXPECT_EQ(h.zombie->targetedEnemy.get(), far);
    engine::Destroy(far->gameObject());
    // Two frames let the destruction finish and the husk then look through its list again.
    w.Step(2);
    EXPECT_FALSE(h.zombie->target) << "the one left is out of range";
    // The dead and the destroyed entries are dropped, 3 down to 1, but one that is merely out of
    // range stays on the list.
    EXPECT_EQ(h.zombie->enemyTargets.size(), 1u);
}
