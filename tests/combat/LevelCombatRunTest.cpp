// "Level 0-1" fought with the arm, played from the gamepad: from the husk pit's edge the
// player punches the thrower's shot back and it kills the thrower; down in the pit, hurt, he
// shoots a biter at arm's length and its blood heals him; then a ground slam beside the last
// biter sends it up on the shockwave.
#include <gtest/gtest.h>
#include <cmath>
#include "combat/PhysicalShockwave.h"
#include "combat/Projectile.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/ZombieMelee.h"
#include "enemies/ZombieProjectiles.h"
#include "engine/data/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"
#include "player/CameraController.h"
#include "player/GroundCheck.h"
#include "player/NewMovement.h"
#include "support/TestWorld.h"
#include "weapons/GunControl.h"
#include "world/Names.h"

using engine::Vector3;

namespace {

struct Fight {
    explicit Fight(testing_support::TestWorld& world) : w(world) {}
    testing_support::TestWorld& w;
    game::NewMovement* body = nullptr;
    game::CameraController* cam = nullptr;
    engine::Gamepad* pad = nullptr;
    engine::Ref<game::EnemyIdentifier> thrower;
    std::vector<engine::Ref<game::EnemyIdentifier>> biters;

    void Load() {
        ASSERT_TRUE(engine::SceneManager::Get().LoadSceneNow(game::scene::Level0_1));
        w.Step(2);
        engine::GameObject* p = engine::GameObject::FindWithTag(game::tag::Player);
        ASSERT_TRUE(p);
        body = p->GetComponent<game::NewMovement>();
        cam = p->GetComponentInChildren<game::CameraController>(true);
        for (game::EnemyIdentifier* e : engine::FindObjectsOfType<game::EnemyIdentifier>())
            if (e->GetComponent<game::ZombieProjectiles>()) thrower = e;
            else biters.emplace_back(e);
        ASSERT_TRUE(body && cam && thrower && biters.size() == 2u);
        pad = &engine::InputSystem::Get().ConnectGamepad();
        ASSERT_TRUE(w.StepUntil([&] { return body->activated; }, 10)) << "the start trigger holds the player";
    }
    void Look(Vector3 at) {
        const Vector3 d = at - cam->transform()->position();
        cam->rotationY = std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg;
        cam->rotationX = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * engine::Mathf::Rad2Deg;
    }
    void Tap(engine::GamepadButton b) {
        pad->SetButton(b, true);
        w.Step();
        pad->SetButton(b, false);
    }
    void PutPlayer(Vector3 middle) {
        body->transform()->SetPosition(middle);
        body->rb->SetVelocity(Vector3::zero());
    }
    static Vector3 Chest(const game::EnemyIdentifier* e) { return e->transform()->position() + Vector3(0, 1.3f, 0); }
};

}  // namespace

TEST(LevelCombatRun, AParriedShotKillsTheThrowerBloodHealsAndASlamLaunchesABiter) {
    testing_support::TestWorld w(1);
    Fight f(w);
    f.Load();
    if (testing::Test::HasFatalFailure()) return;

    // At the pit's edge, looking at the thrower, the punch waits for its shot.
    f.PutPlayer(Vector3(-1, 1.75f, -8.9f));
    for (auto& b : f.biters) b->GetComponent<game::ZombieMelee>()->SetEnabled(false);  // the edge fight is the thrower's
    engine::Ref<game::Projectile> shot;
    for (int i = 0; i < 900 && !shot; ++i) {
        f.Look(Fight::Chest(f.thrower.get()));
        w.Step();
        for (game::Projectile* p : engine::FindObjectsOfType<game::Projectile>())
            if (engine::Vector3::Distance(p->transform()->position(), f.cam->transform()->position()) < 2.5f) shot = p;
    }
    ASSERT_TRUE(shot) << "the thrower threw";
    f.Tap(engine::GamepadButton::North);
    ASSERT_TRUE(w.StepUntil([&] { return !shot || shot->friendly; }, 10)) << "the punch met the shot";
    ASSERT_TRUE(w.StepUntil([&] { return f.thrower->dead; }, 240)) << "its own shot, punched back, kills the thrower";
    EXPECT_EQ(f.thrower->hitter, "projectile");
    EXPECT_EQ(f.body->hp, 100);

    // Down in the pit and hurt, the player shoots a biter at arm's length; its blood heals.
    game::EnemyIdentifier* near = f.biters[0].get();
    const Vector3 at = near->transform()->position();
    f.PutPlayer(at + Vector3(0, 1.75f, 2.2f));
    w.Step(3);
    f.body->hp = 40;
    auto* guns = f.body->GetComponentInChildren<game::GunControl>(true);
    ASSERT_TRUE(guns && guns->activated) << "the start trigger handed out the revolver";
    bool killed = false;
    for (int i = 0; i < 240 && !killed; ++i) {
        f.Look(near->transform()->position() + Vector3(0, 1.6f, 0));
        f.pad->SetRightTrigger(1);
        w.Step();
        killed = near->dead;
    }
    f.pad->SetRightTrigger(0);
    ASSERT_TRUE(killed) << "the revolver kills the biter up close";
    w.StepSeconds(0.5f);
    EXPECT_GT(f.body->hp, 40) << "standing in the kill's blood heals";

    // A slam from above lands beside the last biter; its ring throws the biter up.
    game::EnemyIdentifier* last = f.biters[1].get();
    last->GetComponent<game::ZombieMelee>()->SetEnabled(true);
    const Vector3 there = last->transform()->position();
    f.PutPlayer(there + Vector3(4, 9, 0));
    f.body->boostCharge = 300;
    w.Step(40);  // falling long enough for a slam
    f.pad->SetButton(engine::GamepadButton::East, true);  // the slide key, held through the landing
    float highest = there.y, startY = there.y;
    bool slammed = false, waved = false;
    for (int i = 0; i < 120; ++i) {
        w.Step();
        slammed = slammed || (f.body->gc && f.body->gc->heavyFall);
        waved = waved || !engine::FindObjectsOfType<game::PhysicalShockwave>().empty();
        highest = std::max(highest, last->transform()->position().y);
    }
    f.pad->SetButton(engine::GamepadButton::East, false);
    EXPECT_TRUE(slammed) << "the slide key in the air slams";
    EXPECT_TRUE(waved) << "landing with the key held sends the ring";
    EXPECT_GT(highest, startY + 0.5f) << "the shockwave launched the biter";
}
