// A scripted run through the hazard yard west of "Level 0-2"'s corridor, in the real level
// with the player from its template: coins tossed with the coin revolver and shot carry the
// shots into the yard's two husks; a charged shot into the glass floor drops the husk
// standing on it; the jump pad throws the player over the gap to the far floor.
#include <gtest/gtest.h>
#include <cmath>
#include "combat/Coin.h"
#include "combat/Glass.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/ZombieMelee.h"
#include "enemies/ZombieProjectiles.h"
#include "engine/data/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"
#include "player/CameraController.h"
#include "player/NewMovement.h"
#include "support/TestWorld.h"
#include "weapons/GunControl.h"
#include "weapons/Revolver.h"
#include "world/Names.h"

namespace {

using engine::Vector3;
constexpr float kFrame = testing_support::TestWorld::kFrame;

struct YardRun {
    testing_support::TestWorld world;
    engine::GameObject* player = nullptr;
    game::NewMovement* nm = nullptr;
    game::CameraController* cc = nullptr;
    game::GunControl* gc = nullptr;
    engine::Gamepad* pad = nullptr;
    std::vector<game::EnemyIdentifier*> husks;  // the yard's, west of x -20

    bool Load() {
        if (!engine::SceneManager::Get().LoadSceneNow(game::scene::Level0_2)) return false;
        for (auto* eid : engine::FindObjectsOfType<game::EnemyIdentifier>()) {
            if (eid->transform()->position().x > -20) continue;
            // They stand: without their attack brains they never walk at the player.
            if (auto* b = eid->GetComponent<game::ZombieMelee>()) b->SetEnabled(false);
            if (auto* b = eid->GetComponent<game::ZombieProjectiles>()) b->SetEnabled(false);
            husks.push_back(eid);
        }
        world.Step();
        player = engine::GameObject::FindWithTag(game::tag::Player);
        nm = player ? player->GetComponent<game::NewMovement>() : nullptr;
        engine::GameObject* cam = engine::GameObject::FindWithTag(game::tag::MainCamera);
        cc = cam ? cam->GetComponent<game::CameraController>() : nullptr;
        gc = cam ? cam->GetComponentInChildren<game::GunControl>(true) : nullptr;
        if (!nm || !cc || !gc) return false;
        pad = &engine::InputSystem::Get().ConnectGamepad();
        // The player drops into the level's start trigger first, as every run begins.
        return world.StepUntil([&] { return nm->activated; }, 600);
    }

    // The yard is reached from nowhere yet: the run puts the player at its entrance.
    void Place(Vector3 feet) {
        player->transform()->SetPosition(feet + Vector3(0, 1.75f, 0));
        nm->rb->SetVelocity(Vector3::zero());
        world.Step();
    }
    void Aim(Vector3 point) {
        const Vector3 d = point - cc->transform()->position();
        cc->rotationY = std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg;
        cc->rotationX = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * engine::Mathf::Rad2Deg;
    }
    game::Revolver* Held() {
        return gc->currentWeapon ? gc->currentWeapon->GetComponent<game::Revolver>() : nullptr;
    }
    void NextVariation() {
        gc->SwitchWeapon(1, &gc->slot1, false);
        world.StepSeconds(0.6f);  // the draw
    }
};

TEST(HazardYardRun, CoinsCarryShotsIntoBothHusksGlassDropsAThirdAndThePadClearsTheGap) {
    YardRun run;
    ASSERT_TRUE(run.Load());
    ASSERT_EQ(run.husks.size(), 3u) << "two husks for the coins and one on the glass";
    game::EnemyIdentifier* onGlass = nullptr;
    for (auto* h : run.husks)
        if (h->transform()->position().z > 20) onGlass = h;
    ASSERT_NE(onGlass, nullptr);
    run.Place(Vector3(-32, 0, 3));

    // The coin revolver is slot 1's second variation.
    run.NextVariation();
    game::Revolver* rev = run.Held();
    ASSERT_NE(rev, nullptr);
    ASSERT_EQ(rev->gunVariation, 1);

    auto yardHusksAlive = [&] {
        int n = 0;
        for (auto* h : run.husks)
            if (h != onGlass && !h->dead) ++n;
        return n;
    };
    int tosses = 0;
    while (yardHusksAlive() > 0 && tosses < 12) {
        ++tosses;
        run.Aim(run.player->transform()->position() + Vector3(0, 2, 10));
        run.pad->SetLeftTrigger(1);
        run.world.Step();
        run.pad->SetLeftTrigger(0);
        run.world.Step();
        auto coins = engine::FindObjectsOfType<game::Coin>();
        ASSERT_FALSE(coins.empty()) << "toss " << tosses;
        engine::Ref<game::Coin> coin(coins.back());
        run.world.StepSeconds(0.15f);  // armed
        // Follow the coin with the sights and fire as soon as the gun is ready.
        run.pad->SetRightTrigger(1);
        for (int f = 0; f < 60 && coin && !coin->shot; ++f) {
            auto* body = coin->GetComponent<engine::Rigidbody>();
            run.Aim(coin->transform()->position() + body->velocity() * kFrame);
            run.world.Step();
        }
        run.pad->SetRightTrigger(0);
        ASSERT_TRUE(coin && coin->shot) << "toss " << tosses << ": the shot met its coin";
        run.world.StepSeconds(0.8f);  // the ricochet, and the revolver's next shot charge
    }
    EXPECT_EQ(yardHusksAlive(), 0) << "after " << tosses << " coins";

    // A charged shot into the glass floor at the third husk's feet.
    run.NextVariation();
    ASSERT_EQ(run.Held()->gunVariation, 0);
    run.Place(Vector3(-32, 0, 17));
    const float huskY = onGlass->transform()->position().y;
    run.Aim(Vector3(-31, 0, 23));
    run.pad->SetLeftTrigger(1);
    run.world.StepSeconds(0.9f);
    run.pad->SetLeftTrigger(0);
    run.world.StepSeconds(1.5f);
    bool floorBroken = false;
    for (auto* g : engine::FindObjectsOfType<game::Glass>())
        if (g->gameObject()->CompareTag(game::tag::GlassFloor)) floorBroken = g->broken;
    EXPECT_TRUE(floorBroken);
    EXPECT_LT(onGlass->transform()->position().y, huskY - 3) << "the husk fell through";

    // Over the gap: run onto the pad and keep running.
    run.Place(Vector3(-32, 0, 28.5f));
    run.Aim(run.player->transform()->position() + Vector3(0, 0, 10));
    run.pad->SetLeftStick({0, 1});
    bool launched = false;
    for (int f = 0; f < 360; ++f) {
        run.world.Step();
        if (run.nm->rb->velocity().y > 10) launched = true;
    }
    run.pad->SetLeftStick({0, 0});
    run.world.StepSeconds(1);
    EXPECT_TRUE(launched);
    const Vector3 at = run.player->transform()->position();
    EXPECT_GT(at.z, 56) << "on the far floor";
    EXPECT_GT(at.y, 0.5f);
    EXPECT_GT(run.nm->hp, 0);
}

}  // namespace
