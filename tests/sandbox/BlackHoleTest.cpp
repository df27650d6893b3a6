// The black-hole launcher: it fires only on a full kill meter while the slots let it, a set-off
// projectile zaps what is inside its sphere, draws the dead in and crushes them.
#include <gtest/gtest.h>
#include "SandboxWorld.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Slider.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "weapons/BlackHole.h"
#include "weapons/GunControl.h"

using namespace engine;
using namespace game;

namespace {

// Fires the launcher through a simulated gamepad and watches what becomes of the projectile. The
// fixture hangs a cannon under a weapon holder, gives it a kill meter and a dormant projectile to
// launch from, and steps the world once that is wired. Tests then set the kill charge, aim with
// Look and pull the right trigger with HoldFire; the left trigger sets off the hole that the
// cannon keeps in currentbh. Later checks rest on elapsed time, so the order and length of the
// steps matter. The last test covers the scoring function alone and needs no world.
struct Launcher : ::testing::Test, sandbox_test::SandboxWorld {
    GunControl* gc = nullptr;
    BlackHoleCannon* cannon = nullptr;
    Slider* meter = nullptr;
    GameObject* bh = nullptr;  // the projectile template

    void SetUp() override {
        GameObject* holder = world.Make("Weapon Holder");
        holder->transform()->SetParent(cam->transform(), false);
        gc = holder->AddComponent<GunControl>();
        meter = world.Make("Kill Meter")->AddComponent<Slider>();
        meter->maxValue = 10;
        gc->killMeter = meter;
        bh = MakeProjectileTemplate();
        GameObject* launcher = world.Make("Black Hole Launcher");
        launcher->transform()->SetParent(holder->transform(), false);
        auto* aud = launcher->AddComponent<AudioSource>();
        aud->playOnAwake = false;
        cannon = launcher->AddComponent<BlackHoleCannon>();
        cannon->bh = bh;
        cannon->lmask = layer::EnvironmentMask;
        cannon->emptyClick = AudioClip::Create("click", 1, 8000, std::vector<float>(80, 0.0f));
        gc->slot3.emplace_back(launcher);
        // Stepping waits until the template, meter and slot are assigned, so no frame runs with
        // the cannon half wired.
        world.Step(2);
    }
    // As level data keeps it: dormant, so it never runs itself.
    GameObject* MakeProjectileTemplate() {
        GameObject* p = GameObject::Create("Black Hole", world.engine().templateScene());
        auto* rb = p->AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        p->AddComponent<SphereCollider>()->SetRadius(0.2f);
        p->GetComponent<SphereCollider>()->SetTrigger(true);
        p->AddComponent<AudioSource>()->playOnAwake = false;
        auto* proj = p->AddComponent<BlackHoleProjectile>();
        proj->speed = 10;
        GameObject* aura = GameObject::Create("Aura", world.engine().templateScene());
        aura->transform()->SetParent(p->transform(), false);
        GameObject* sphere = GameObject::Create("Reach", world.engine().templateScene());
        sphere->transform()->SetParent(p->transform(), false);
        auto* reach = sphere->AddComponent<SphereCollider>();
        reach->SetRadius(6);
        // As a trigger the sphere reports overlaps without pushing bodies away.
        reach->SetTrigger(true);
        sphere->AddComponent<BlackHoleTrigger>();
        return p;
    }
    // The template has to stay out of this count, since the rows that launch nothing expect 0
    // while it exists.
    int Launched() const { return static_cast<int>(FindObjectsOfType<BlackHoleProjectile>().size()); }
    // Runs one frame more than asked: the last has the trigger released, so the next call counts
    // as a fresh press.
    void HoldFire(int frames) {
        pad->SetRightTrigger(1);
        world.Step(frames);
        pad->SetRightTrigger(0);
        world.Step();
    }
};

TEST_F(Launcher, FiresOnlyOnAFullMeterAtSomethingWhileTheSlotsLetIt) {
    Look({0, -1, 8});
    struct Case {
        const char* what;
        float kills, meterMax;
        bool holstered;
        Vector3 aim;
        bool launches;
    };
    // The third row separates the charge needed from the slider's range: 12 of 15 is not a full
    // slider, yet it launches.
    const Case cases[] = {
        {"nine kills only click", 9, 10, false, {0, -1, 8}, false},
        {"ten kills launch", 10, 10, false, {0, -1, 8}, true},
        {"a meter above ten does not lock it", 12, 15, false, {0, -1, 8}, true},
        {"the sky takes nothing", 10, 10, false, {0, 50, 8}, false},
        {"holstered it does nothing", 10, 10, true, {0, -1, 8}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what an earlier row launched, so the count below belongs to this row.
        for (BlackHoleProjectile* p : FindObjectsOfType<BlackHoleProjectile>()) Destroy(p->gameObject());
        world.StepSeconds(1);  // back at rest after any kick
        meter->maxValue = c.meterMax;
        gc->killCharge = c.kills;
        gc->activated = !c.holstered;
        Look(c.aim);
        // Held for three frames, yet one projectile is expected: the launch takes the charge to 0,
        // so the frames that follow have nothing to fire with. A refused shot must leave the
        // charge as it was, 9 staying 9.
        HoldFire(3);
        EXPECT_EQ(Launched(), c.launches ? 1 : 0);
        EXPECT_EQ(gc->killCharge, c.launches ? 0 : c.kills) << "a launch empties the meter";
    }
}

TEST_F(Launcher, HeldSecondaryFireSetsItOffOnce) {
    gc->killCharge = 10;
    Look({0, -1, 8});
    HoldFire(1);
    ASSERT_TRUE(cannon->currentbh);
    BlackHoleProjectile* p = cannon->currentbh.get();
    pad->SetLeftTrigger(1);
    world.StepSeconds(1);
    pad->SetLeftTrigger(0);
    EXPECT_TRUE(p->activated);
    EXPECT_NEAR(p->power, 1, 0.05f);
    // One collapse, three seconds after the first press, however long the button was held.
    world.StepSeconds(1.9f);
    // 1 s held plus 1.9 s makes 2.9 s, just short of the collapse; the next 0.2 s brings it to 3.1
    // s, just past it.
    EXPECT_FALSE(p->collapsing);
    world.StepSeconds(0.2f);
    EXPECT_TRUE(p->collapsing);
}

TEST_F(Launcher, TheSetOffHoleZapsPullsAndCrushesAGroup) {
    std::vector<Ref<EnemyIdentifier>> husks;
    // The row stands at x = -4, -2, 0, 2 and 4. With a reach of 6, a hole level with the middle
    // takes in the outer centres from up to about 4.4 away from the row.
    for (int i = 0; i < 5; ++i) husks.emplace_back(Husk({-4.0f + 2.0f * i, 0, 5})->GetComponent<EnemyIdentifier>());
    std::vector<Ref<GameObject>> heads;
    // Heads are collected while the bodies are whole, because the dead end up parented under the
    // hole and could no longer be found below their husks.
    for (auto& h : husks)
        for (auto* link : h->GetComponentsInChildren<EnemyIdentifierIdentifier>(true))
            if (link->gameObject()->CompareTag(tag::Head)) heads.emplace_back(link->gameObject());
    ASSERT_EQ(heads.size(), 5u);
    world.Step(3);
    gc->killCharge = 10;
    Look({0, 0.5f, 5});
    HoldFire(1);
    ASSERT_TRUE(cannon->currentbh);
    // A Ref turns empty when its object is destroyed, which is what the wait for the hole's end
    // tests.
    Ref<BlackHoleProjectile> p = cannon->currentbh;
    pad->SetLeftTrigger(1);
    world.Step();
    pad->SetLeftTrigger(0);
    world.StepSeconds(0.1f);
    EXPECT_EQ(p->shootList.size(), 5u) << "every husk inside the sphere";
    world.StepSeconds(2.5f);
    // This is about 2.6 s after the set-off, so the zaps have to do the killing before the
    // collapse at 3 s.
    for (auto& h : husks) ASSERT_TRUE(h && h->dead) << "four zaps of 1 kill a husk";
    world.StepSeconds(0.5f);
    EXPECT_FALSE(p->GetComponentsInChildren<EnemyIdentifierIdentifier>(true).empty()) << "the dead are drawn in";
    ASSERT_TRUE(world.StepUntil([&] { return !p; }, 240)) << "collapses and is gone";
    world.Step();
    for (auto& head : heads) EXPECT_FALSE(head) << "crushed with it";
}

TEST(Compressed, EachCrushedEnemyScoresTenLessAndNeverBelowNothing) {
    // The score is 40 - 10k held at 0: k = 3 gives 10, k = 4 gives 0, and k = 5 gives 0 where the
    // plain sum would be -10.
    const int expected[] = {40, 30, 20, 10, 0, 0};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(BlackHoleProjectile::CompressedPoints(k), expected[k]) << k;
}

}  // namespace
