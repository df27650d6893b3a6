// A scripted headless run of "Level 0-1": its husks find the player on the navigation mesh
// and bite, and husks killed through the damage entry fall as ragdolls.
#include <gtest/gtest.h>
#include <algorithm>
#include "player/NewMovement.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "enemies/SwingCheck2.h"
#include "enemies/Zombie.h"
#include "enemies/ZombieMelee.h"
#include "enemies/ZombieProjectiles.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/data/SceneManager.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "support/TestWorld.h"

using engine::Vector3;

// The stages share one world and build on each other: one second of chase, up to 600 frames for a
// bite, then a killing blow to every husk and a second and a half of falling. The blows must come
// last, since the chase, bite and throw checks need living husks.
TEST(SampleLevel, HusksChaseAndBiteThePlayerAndDieIntoRagdolls) {
    testing_support::TestWorld w;
    engine::Prefs::OpenInMemory();
    // The capture starts before the load so that errors logged while the scene is built are seen,
    // and it stays open because the bite's log line is looked for much later.
    engine::LogCapture log;
    ASSERT_NE(engine::SceneManager::Get().LoadSceneNow("Level 0-1"), nullptr);
    for (const auto& e : log.entries())
        ASSERT_NE(e.level, engine::LogLevel::Error) << e.text;
    engine::GameObject* player = engine::GameObject::FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    // The husks wait in the pit behind the start; the player drops in.
    player->transform()->SetPosition(Vector3(0, -0.25f, -15));

    std::vector<game::Zombie*> biters;
    // Husks without a ZombieMelee, such as the thrower, are left out: only these are required to
    // close in.
    for (auto* z : engine::FindObjectsOfType<game::Zombie>())
        if (z->GetComponent<game::ZombieMelee>()) biters.push_back(z);
    ASSERT_GE(biters.size(), 2u);
    // Measured after the player has been moved and before the first step, with entry i belonging
    // to biters[i]. A husk that starts 9 units away must be nearer than 7 after the one second.
    std::vector<float> startDistance;
    for (auto* z : biters) startDistance.push_back(Vector3::Distance(z->transform()->position(), player->transform()->position()));

    w.StepSeconds(1);
    for (size_t i = 0; i < biters.size(); ++i) {
        EXPECT_TRUE(biters[i]->grounded) << i;
        EXPECT_TRUE(biters[i]->GetComponent<engine::NavMeshAgent>()->isOnNavMesh()) << i;
        EXPECT_LT(Vector3::Distance(biters[i]->transform()->position(), player->transform()->position()),
                  startDistance[i] - 2)
            << "husk " << i << " did not close in";
    }

    // The thrower in the pit spots the player too and winds up to throw.
    auto* thrower = engine::FindObjectOfType<game::ZombieProjectiles>();
    ASSERT_NE(thrower, nullptr);
    bool threw = false;
    bool bitten = w.StepUntil(
        [&] {
            // The throw is latched before the bite is looked for, because swinging may be over by
            // the frame in which the bite ends the wait.
            threw = threw || thrower->swinging;
            for (auto* z : biters)
                if (auto* bite = z->GetComponentInChildren<game::SwingCheck2>(true); bite && bite->playerBeenHit)
                    return true;
            return false;
        },
        600);
    EXPECT_TRUE(bitten);
    // If a throw was already seen, the condition holds at its first call; otherwise the thrower
    // gets up to 300 more frames. The outcome is kept in threw, so the returned value is not
    // needed.
    w.StepUntil([&] { return threw = threw || thrower->swinging; }, 300);
    EXPECT_TRUE(thrower->playerSpotted);
    EXPECT_TRUE(threw);
    EXPECT_TRUE(log.Contains("Hit Player!!!"));
    auto* playerBody = player->GetComponent<game::NewMovement>();
    ASSERT_NE(playerBody, nullptr);
    EXPECT_LT(playerBody->hp, 100) << "the bite goes through the player's hurt operation";

    // Held as Ref because the husks are hit and then stepped: a destroyed one shows up as null in
    // the later loop instead of as a dangling pointer.
    std::vector<engine::Ref<game::Zombie>> all;
    for (auto* z : engine::FindObjectsOfType<game::Zombie>()) all.emplace_back(z);
    std::vector<float> chestHeight;
    for (auto& z : all) {
        auto* eid = z->GetComponent<game::EnemyIdentifier>();
        engine::GameObject* head = nullptr;
        for (auto* link : z->GetComponentsInChildren<game::EnemyIdentifierIdentifier>())
            if (link->gameObject()->CompareTag("Head")) head = link->gameObject();
        ASSERT_NE(head, nullptr);
        eid->hitter = "revolver";
        // No step runs between the blow and the checks, so limp and dead must both be set within
        // the call itself.
        eid->DeliverDamage(head, Vector3(0, 0, 50), head->transform()->position(), 20, false, 1);
        EXPECT_TRUE(z->limp);
        EXPECT_TRUE(eid->dead);
        // Taken at death, before physics moves anything, so the later comparison measures only the
        // fall: a chest at 1.2 must end below 0.9.
        chestHeight.push_back(z->chest->transform()->position().y);
    }
    w.StepSeconds(1.5f);
    for (size_t i = 0; i < all.size(); ++i) {
        game::Zombie* z = all[i].get();
        ASSERT_NE(z, nullptr);
        // A dead husk must have lost both its agent and its animator, which would otherwise
        // compete with physics for the body, and every ragdoll body must be dynamic and under
        // gravity.
        EXPECT_EQ(z->GetComponent<engine::NavMeshAgent>(), nullptr);
        EXPECT_EQ(z->GetComponent<engine::Animator>(), nullptr);
        for (auto* body : z->RagdollBodies()) {
            EXPECT_FALSE(body->isKinematic()) << body->gameObject()->name();
            EXPECT_TRUE(body->useGravity()) << body->gameObject()->name();
        }
        EXPECT_LT(z->chest->transform()->position().y, chestHeight[i] - 0.3f) << "husk " << i << " did not fall";
    }
}

TEST(SampleLevel, AKnockedBackHuskBrakesAndWalksAgainInsteadOfPushingItselfAway) {
    // Its kinematic limbs follow the root while it is thrown; were they to meet its own
    // main collider they would push it on without end.
    testing_support::TestWorld w;
    engine::Prefs::OpenInMemory();
    ASSERT_NE(engine::SceneManager::Get().LoadSceneNow("Level 0-1"), nullptr);
    w.Step(30);
    auto husks = engine::FindObjectsOfType<game::Zombie>();
    ASSERT_FALSE(husks.empty());
    game::Zombie* z = husks.front();
    engine::GameObject* part = z->GetComponentsInChildren<game::EnemyIdentifierIdentifier>().front()->gameObject();
    auto* eid = z->GetComponent<game::EnemyIdentifier>();
    auto* body = z->GetComponent<engine::Rigidbody>();
    eid->hitter = "revolver";
    // A large force with only 0.1 damage, so that the husk is thrown but lives to brake and walk.
    // Any body part serves here, unlike in the killing blow above, which looks for the head.
    eid->DeliverDamage(part, Vector3(0, 0, 5000), part->transform()->position(), 0.1f, false, 1);
    ASSERT_TRUE(z->knockedBack);
    float fastest = 0;
    for (int frame = 0; frame < 120; ++frame) {
        w.Step();
        // Speed counts only while the husk is knocked back, so its walk afterwards cannot affect
        // the peak. The limit of 8 leaves 3 units per second of slack over the 5 the hit gives.
        if (z->knockedBack) fastest = std::max(fastest, body->velocity().magnitude());
    }
    EXPECT_FALSE(z->knockedBack) << "the husk never came to rest";
    EXPECT_LT(fastest, 8.0f) << "the hit gave 5 units per second; nothing may add to it";
}
