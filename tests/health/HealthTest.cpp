// The player's health: damage and hard damage by difficulty, heals and their caps, the
// supercharge, death with its fade, the checkpoint respawn and the heal splashes.
#include <gtest/gtest.h>

#include <set>
#include "engine/render/Sprite.h"
#include "player/ScreenBlood.h"
#include "progress/hud/StyleHUD.h"
#include "view/PlayerFixture.h"
#include "weapons/GunControl.h"
#include "weapons/WeaponCharges.h"

using namespace engine;
using namespace game;
using testing_support::TestWorld;
using view_test::Child;
using view_test::PlayerFixture;

namespace {

constexpr float kFrame = TestWorld::kFrame;

// The player with its weapon holder (one weapon, its charges) and style meter, on a
// difficulty, stepped through its start.
struct Health {
    TestWorld world;
    // Must stay below world, which it is built from, because members are initialised in the order
    // they are declared.
    PlayerFixture p{world};
    GunControl* guns = nullptr;
    WeaponCharges* charges = nullptr;
    GameObject* weapon = nullptr;
    StyleHUD* meter = nullptr;

    explicit Health(int difficulty = 2) {
        // Written before the first step, so components that read the difficulty when they start
        // see this value.
        Prefs::SetInt("Diff", difficulty);
        GameObject* holder = Child(world, p.camObj, "Guns");
        guns = holder->AddComponent<GunControl>();
        charges = holder->AddComponent<WeaponCharges>();
        weapon = Child(world, holder, "Revolver");
        // The slot is filled before the first step, so the weapon is already there when the holder
        // starts.
        guns->slot1.push_back(weapon);
        GameObject* hud = Child(world, p.root, "Style HUD");
        Child(world, hud, "Panel");
        meter = hud->AddComponent<StyleHUD>();
        world.Step();
        p.Activate();
    }
    NewMovement& nm() { return *p.nm; }
    // After the damage come: whether invincibility can stop the hit, the share of style lost,
    // whether it is an explosion, and whether death blacks the screen at once.
    void Hit(int damage, float loss = 1) { nm().GetHurt(damage, true, loss, false, false); }
    // Ends the hurt flash so that the next invincible-type hit can land.
    void Recover() {
        // Both conditions matter: the flag and the layer each mark the body as invulnerable. The
        // wait gives up after 120 frames without reporting it.
        world.StepUntil([&] { return !nm().hurting && nm().gameObject()->layer() == layer::Player; }, 120);
    }
};

}  // namespace

// Hard damage is a share of the hit: 0.35 on difficulty 2, so 30 leaves 10.5, and 0.5 on
// difficulty 3, leaving 15. It needs an invincible-type hit with a style loss above 0 and health
// that ends at 100 or less, so falling from 200 to 170 leaves none.
TEST(PlayerHealth, InvincibleHitsLeaveHardDamageByDifficulty) {
    struct Case {
        const char* name;
        int difficulty;
        int startHp;
        bool invincible;
        float loss;
        int hp;
        float antiHp, cooldown;
    };
    const Case cases[] = {
        {"standard", 2, 100, true, 1, 70, 10.5f, 4},
        {"violent", 3, 100, true, 1, 70, 15, 5},
        {"casual: none", 1, 200, true, 1, 170, 0, 0},
        {"not invincible: none", 2, 100, false, 1, 70, 0, 0},
        {"own explosion: none", 2, 100, true, 0, 70, 0, 0},
        {"still above 100: none", 2, 200, true, 1, 170, 0, 0},
    };
    for (const Case& c : cases) {
        Health h(c.difficulty);
        h.nm().hp = c.startHp;
        h.nm().GetHurt(30, c.invincible, c.loss, false, false);
        EXPECT_EQ(h.nm().hp, c.hp) << c.name;
        EXPECT_FLOAT_EQ(h.nm().antiHp, c.antiHp) << c.name;
        EXPECT_FLOAT_EQ(h.nm().antiHpCooldown, c.cooldown) << c.name;
    }
}

TEST(PlayerHealth, HardDamageCapsHealsThenDrainsAfterItsCooldown) {
    Health h(2);
    h.Hit(30);
    h.world.StepSeconds(1);
    // A heal far above the cap exposes the cap itself: 100 less 10, since 10.5 rounds to the even
    // number.
    h.nm().GetHealth(999, true);
    EXPECT_EQ(h.nm().hp, 90) << "10.5 hard damage rounds to 10";

    // A second hit during the cooldown adds to what is left of it.
    h.Recover();
    // Read just before the hit, because the cooldown kept running during the second and the
    // recovery above.
    float left = h.nm().antiHpCooldown;
    h.Hit(20);
    EXPECT_FLOAT_EQ(h.nm().antiHpCooldown, left + 2);
    // The new hit adds 20 * 0.35 = 7 to the 10.5 still held.
    EXPECT_FLOAT_EQ(h.nm().antiHp, 17.5f);

    // The wait ends on the very frame the cooldown reaches 0, before any draining, so the full
    // 17.5 must still be there.
    ASSERT_TRUE(h.world.StepUntil([&] { return h.nm().antiHpCooldown == 0; }, 600));
    EXPECT_FLOAT_EQ(h.nm().antiHp, 17.5f) << "held for the whole cooldown";
    h.world.Step(30);
    EXPECT_NEAR(h.nm().antiHp, 17.5f - 15 * 30 * kFrame, 0.01f) << "then 15 per second";
    // At 15 per second 17.5 is gone in under 1.2 s. It must stop at exactly 0, which lifts the
    // heal cap back to 100.
    h.world.StepSeconds(1.5f);
    EXPECT_EQ(h.nm().antiHp, 0);
    h.nm().GetHealth(999, true);
    EXPECT_EQ(h.nm().hp, 100);
}

// On difficulty 3 this hit would normally leave hard damage, so the 0 comes from the switch. Half
// of 25 is 12.5; rounding halves up would leave 87 instead of 88.
TEST(PlayerHealth, AssistsScaleDamageAndCanSwitchHardDamageOff) {
    Health h(3);
    h.p.assists->majorEnabled = true;
    h.p.assists->damageTaken = 0.5f;
    h.p.assists->disableHardDamage = true;
    h.Hit(25);
    EXPECT_EQ(h.nm().hp, 88) << "12.5 rounds to the even 12";
    EXPECT_EQ(h.nm().antiHp, 0);
}

TEST(PlayerHealth, HealsStopAtTheCapOfTheDifficulty) {
    struct Case {
        const char* name;
        int difficulty;
        int hp;
        float antiHp;
        int heal;
        int expected;
    };
    // The cap is 200 on the casual row and 100 on standard, less the hard damage rounded to a
    // whole number with halves going to the even one: 10.5 takes off 10 and 11.5 takes off 12,
    // giving 90 and 88. Health already above the cap is never pulled down to it.
    const Case cases[] = {
        {"casual cap", 0, 150, 0, 60, 200},
        {"standard cap less hard damage", 2, 90, 10.5f, 999, 90},
        {"standard cap less hard damage, rounded up", 2, 50, 11.5f, 999, 88},
        {"small heal", 2, 50, 0, 10, 60},
        {"the smallest heal is 1", 2, 50, 0, 0, 51},
        {"above the cap: left alone", 2, 200, 0, 50, 200},
    };
    for (const Case& c : cases) {
        Health h(c.difficulty);
        h.nm().hp = c.hp;
        // Set directly and read before any step, so the hard damage has no time to drain.
        h.nm().antiHp = c.antiHp;
        h.nm().GetHealth(c.heal, true);
        EXPECT_EQ(h.nm().hp, c.expected) << c.name;
    }
}

TEST(PlayerHealth, SuperChargeOverhealsAndLaterHealsWaitForHundred) {
    Health h(2);
    h.nm().hp = 40;
    h.nm().SuperCharge();
    EXPECT_EQ(h.nm().hp, 200);
    h.nm().GetHealth(50, false);
    EXPECT_EQ(h.nm().hp, 200);
    // A hit that invincibility cannot stop leaves no hard damage, so the cap stays at 100 and the
    // heal of 5 finds no room.
    h.nm().GetHurt(100, false, 1, false, false);
    h.nm().GetHealth(5, true);
    EXPECT_EQ(h.nm().hp, 100);
}

TEST(PlayerHealth, HurtFlashShakeAndInvulnerability) {
    struct Case {
        int damage;
        float alpha, shake;
    };
    // The shake counts whole twenties of damage: 19 gives 0, 20 gives 1, 49 and 50 both give 2.
    // The flash grows stronger at 50, so 49 and 50 differ in alpha alone.
    const Case cases[] = {{19, 0.5f, 0}, {20, 0.5f, 1}, {49, 0.5f, 2}, {50, 0.8f, 2}};
    for (const Case& c : cases) {
        Health h(2);
        h.nm().hp = 200;
        h.Hit(c.damage);
        EXPECT_FLOAT_EQ(h.p.hurtScreen->color.a, c.alpha) << c.damage;
        EXPECT_FLOAT_EQ(h.p.cc->cameraShaking, c.shake) << c.damage;
        EXPECT_TRUE(h.nm().hurting);
        EXPECT_EQ(h.p.root->layer(), layer::Invincible);
    }

    Health h(2);
    h.Hit(10);
    h.Hit(10);
    EXPECT_EQ(h.nm().hp, 90) << "a second invincible-type hit cannot land during the flash";
    // Passing false for invincible gets past the protection that has just stopped the hit before
    // it.
    h.nm().GetHurt(10, false, 1, false, false);
    EXPECT_EQ(h.nm().hp, 80) << "a hurt volume's hit lands anyway";
    // The flash fades at 1 per second and then the body is hittable again.
    h.world.StepSeconds(0.25f);
    EXPECT_NEAR(h.p.hurtScreen->color.a, 0.25f, 2 * kFrame);
    h.Recover();
    EXPECT_FALSE(h.nm().hurting);
    // Landing again proves the recovery: 80 falls to 70.
    h.Hit(10);
    EXPECT_EQ(h.nm().hp, 70);
}

TEST(PlayerHealth, DamageCostsStyleAndStatistics) {
    struct Case {
        const char* name;
        int damage;
        float loss;
        int rank;         // of the style meter before the hit
        int rankAfter;
        int statsLoss;
    };
    // The statistics lose damage * loss * 5, so 30 at 0.6 costs 90, while the hit of 300 costs
    // 1000 and not 1500. The rank falls by one for a light hit and by two for a heavy one. The
    // half-loss row counts as light, as 30 * 0.6 is only 18.
    const Case cases[] = {
        {"heavy hit on a high rank drops two", 30, 1, 5, 3, 150},
        {"light hit drops one", 19, 1, 5, 4, 95},
        {"the second drop needs a rank above 3", 30, 1, 4, 3, 150},
        {"half loss drops one", 30, 0.6f, 5, 4, 90},
        {"own explosion only drains the meter", 30, 0, 5, 5, 0},
        {"a huge hit costs a flat amount", 300, 1, 5, 3, 1000},
    };
    for (const Case& c : cases) {
        Health h(2);
        // Enough health to survive even the hit of 300, so death plays no part in the losses.
        h.nm().hp = 1000;
        h.meter->AddPoints(1, "");
        // Climbs one rank at a time to the row's starting rank; the meter is filled afterwards so
        // that climbing cannot alter it.
        for (int r = 0; r < c.rank; ++r) h.meter->AscendRank();
        h.meter->currentMeter = 500;
        h.p.stats->stylePoints = 2000;
        h.Hit(c.damage, c.loss);
        EXPECT_EQ(h.meter->currentRank, c.rankAfter) << c.name;
        EXPECT_EQ(h.p.stats->stylePoints, 2000 - c.statsLoss) << c.name;
        EXPECT_TRUE(h.p.stats->tookDamage) << c.name;
        // With no style loss the meter itself drops by the raw damage, here from 500 to 470, while
        // rank and statistics stay as they were.
        if (c.loss == 0) {
            EXPECT_FLOAT_EQ(h.meter->currentMeter, 500 - c.damage) << c.name;
        }
    }
}

TEST(PlayerHealth, ALethalHitKillsAndPutsTheWeaponsAway) {
    Health h(2);
    h.nm().GetHurt(120, false, 1, false, false);
    // Health is held at 0 although the hit of 120 goes 20 beyond it.
    EXPECT_EQ(h.nm().hp, 0);
    EXPECT_TRUE(h.nm().dead);
    EXPECT_FALSE(h.nm().activated);
    EXPECT_FALSE(h.p.cc->enabled()) << "the view stops following the mouse";
    EXPECT_TRUE(h.p.blackScreen->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(h.p.blackScreen->color.a, 0) << "it fades in unless the hit was instablack";
    EXPECT_FALSE(h.p.screenHud->activeSelf());
    EXPECT_EQ(h.p.rb->constraints(), RigidbodyConstraints::None);
    EXPECT_TRUE(h.p.deathSound->isPlaying());
    EXPECT_FALSE(h.guns->activated);
    EXPECT_FALSE(h.weapon->activeSelf());

    // Nothing more lands on a corpse, and it does not heal.
    h.nm().GetHurt(10, false, 1, false, false);
    // Each of these would raise the health of a living player, so 0 shows that death refuses them
    // all.
    h.nm().GetHealth(50, false);
    h.nm().SuperCharge();
    EXPECT_EQ(h.nm().hp, 0);
}

TEST(PlayerHealth, WithoutDeathALethalHitLeavesOneAndEndlessDeathKeepsTheHud) {
    Health mortal(2);
    mortal.nm().canDie = false;
    mortal.nm().GetHurt(999, false, 1, false, false);
    EXPECT_EQ(mortal.nm().hp, 1);
    EXPECT_FALSE(mortal.nm().dead);

    Health endless(2);
    endless.nm().endlessMode = true;
    // The last argument asks for an instant black screen, yet endless mode keeps the screen off
    // and the HUD on.
    endless.nm().GetHurt(999999, false, 1, false, true);
    EXPECT_TRUE(endless.nm().dead);
    EXPECT_FALSE(endless.p.blackScreen->gameObject()->activeSelf());
    EXPECT_TRUE(endless.p.screenHud->activeSelf());
    endless.world.StepSeconds(1);
    EXPECT_EQ(endless.p.AllPitch(), 1) << "no death fade";
}

TEST(PlayerHealth, TheDeathFadeDarkensFastToHalfThenCreepsAndSoundSlowsToAHalt) {
    Health h(2);
    h.nm().GetHurt(999999, false, 1, false, false);
    h.world.StepSeconds(0.5f);
    // The screen darkens by 0.75 per second at first, so half a second gives 0.375. The sound
    // slows by 0.1 per second, to 0.95.
    EXPECT_NEAR(h.p.blackScreen->color.a, 0.375f, 0.02f);
    EXPECT_NEAR(h.p.youDied->color.a, 0.375f, 0.02f);
    EXPECT_NEAR(h.p.AllPitch(), 0.95f, 0.005f);
    ASSERT_TRUE(h.world.StepUntil([&] { return h.p.blackScreen->color.a >= 0.5f; }, 60));
    // The step that crosses 0.5 may overshoot it a little, so the slow part is measured from the
    // value reached: 0.05 per second makes 0.1 in two seconds.
    float knee = h.p.blackScreen->color.a;
    h.world.StepSeconds(2);
    EXPECT_NEAR(h.p.blackScreen->color.a, knee + 0.1f, 0.005f);
    // More than 12 s have now passed since death. At 0.1 per second the pitch would be below zero
    // if it were not held there.
    h.world.StepSeconds(10);
    EXPECT_EQ(h.p.AllPitch(), 0) << "held at a standstill, never reversed";

    Health insta(2);
    insta.nm().GetHurt(999999, false, 1, false, true);
    EXPECT_FLOAT_EQ(insta.p.blackScreen->color.a, 1);
}

TEST(PlayerHealth, RespawnRestoresTheBodyAndChargesForTheComeback) {
    Health h(1);
    // Each value is moved away from its rest state first, so the checks after Respawn show a real
    // reset.
    h.nm().slowMode = true;
    h.nm().antiHp = 20;
    h.nm().antiHpCooldown = 3;
    h.nm().boostCharge = 0;
    h.nm().GetHurt(999999, false, 1, false, true);
    h.world.StepSeconds(1);
    h.p.stats->stylePoints = 101;
    h.charges->rev0charge = 10;

    // The world is not stepped between this call and the checks, so all of the restoring must
    // happen inside Respawn itself.
    h.nm().Respawn();
    EXPECT_EQ(h.nm().hp, 100) << "100 on every difficulty";
    EXPECT_FALSE(h.nm().dead);
    EXPECT_TRUE(h.nm().activated);
    EXPECT_FLOAT_EQ(h.nm().boostCharge, 299);
    EXPECT_EQ(h.nm().antiHp, 0);
    EXPECT_EQ(h.nm().antiHpCooldown, 0);
    EXPECT_FALSE(h.nm().slowMode);
    EXPECT_EQ(h.p.rb->constraints(), RigidbodyConstraints::FreezeRotation);
    EXPECT_TRUE(h.p.cc->enabled());
    EXPECT_FALSE(h.p.blackScreen->gameObject()->activeSelf());
    EXPECT_EQ(h.p.blackScreen->color.a, 0);
    EXPECT_EQ(h.p.youDied->color.a, 0);
    EXPECT_TRUE(h.p.screenHud->activeSelf());
    EXPECT_EQ(h.p.AllPitch(), 1);
    // Whole-number division makes the order visible: 101 / 3 is 33, doubled 66, whereas doubling
    // first would give 202 / 3 = 67.
    EXPECT_EQ(h.p.stats->stylePoints, 66) << "divided by 3 before it is doubled";
    EXPECT_TRUE(h.guns->activated);
    EXPECT_TRUE(h.weapon->activeSelf());
    EXPECT_FLOAT_EQ(h.charges->rev0charge, 100);

    // The checkpoint's follow-up heal of 0 still heals 1 on a casual difficulty.
    h.nm().GetHealth(0, true);
    // The casual cap lies above 100, which leaves room for the minimum heal of 1. On standard it
    // would stay at 100.
    EXPECT_EQ(h.nm().hp, 101);
}

TEST(PlayerHealth, AnExplosionBlocksHealsUntilItsFlashEnds) {
    Health h(2);
    // The fourth argument marks the hit as an explosion, which is what makes the next heal do
    // nothing.
    h.nm().GetHurt(30, true, 1, true, false);
    h.nm().GetHealth(20, true);
    EXPECT_EQ(h.nm().hp, 70);
    h.Recover();
    h.world.Step(2);
    h.nm().GetHealth(20, true);
    // The 10.5 hard damage is still in its cooldown, so the cap is 90, exactly where 70 + 20 ends.
    EXPECT_EQ(h.nm().hp, 90) << "up to the cap less the rounded hard damage";
}

TEST(PlayerHealth, BloodHealsFlashAndSplashTheScreen) {
    struct Case {
        const char* name;
        int heal;
        bool silent;
        int bloodSetting;
        bool splash;
    };
    const Case cases[] = {
        {"a blood pool", 20, false, 1, true},
        {"a drop of blood", 3, false, 1, false},
        {"silent", 20, true, 1, false},
        {"blood off", 20, false, 0, false},
    };
    for (const Case& c : cases) {
        Health h(2);
        // Built in the template scene, so the original is not itself a splash in the running
        // world; a heal makes its copy under the canvas.
        GameObject* splashTemplate = GameObject::Create("Splash", h.world.engine().templateScene());
        splashTemplate->AddComponent<RectTransform>();
        splashTemplate->AddComponent<Image>()->color = {0.5f, 0, 0, 1};
        splashTemplate->AddComponent<ScreenBlood>();
        h.nm().scrnBlood = splashTemplate;
        Prefs::SetInt("BlOn", c.bloodSetting);
        h.nm().hp = 50;
        h.nm().GetHealth(c.heal, c.silent);
        EXPECT_EQ(h.p.greenFlash->color.a, 1) << c.name;
        // The canvas has three children of its own, so a fourth is the splash. The green flash
        // appears in every row, even for silent heals and with blood off.
        EXPECT_EQ(h.p.canvas->transform()->childCount(), 3 + (c.splash ? 1 : 0)) << c.name;
    }
}

TEST(ScreenBlood, LandsSomewhereOnScreenAndFadesAwayInASecond) {
    TestWorld world;
    auto texture = std::make_shared<Texture2D>(4, 4);
    const std::vector<std::shared_ptr<Sprite>> sprites = {Sprite::Create(texture), Sprite::Create(texture)};
    std::vector<Vector2> spots;
    std::set<Sprite*> used;
    // Splashes destroy themselves, so they are held by Refs, which turn false when that happens.
    std::vector<Ref<GameObject>> splashes;
    // Place and sprite vary from splash to splash, so many are made: enough to test the range and
    // to expect both sprites to turn up.
    for (int n = 0; n < 50; ++n) {
        GameObject* go = world.Make("Splash");
        auto* rect = go->AddComponent<RectTransform>();
        auto* image = go->AddComponent<Image>();
        image->color = {0.6f, 0, 0, 1};
        go->AddComponent<ScreenBlood>()->sprites = sprites;
        splashes.emplace_back(go);
        // The splash chooses its place and sprite once it is stepped, so both are read after this.
        world.Step();
        spots.push_back(rect->anchoredPosition);
        used.insert(image->sprite.get());
    }
    for (Vector2 s : spots) {
        EXPECT_EQ(s.x, Mathf::Floor(s.x));
        // The range is 800 by 500 whole positions centred on the origin, with the upper ends, 400
        // and 250, left out.
        EXPECT_TRUE(s.x >= -400 && s.x <= 399 && s.y >= -250 && s.y <= 249) << s.x << "," << s.y;
    }
    EXPECT_EQ(used, (std::set<Sprite*>{sprites[0].get(), sprites[1].get()})) << "either sprite, nothing else";
    // The newest splash has lived for just one step, so its fade can be timed almost from the
    // start.
    Image* last = splashes.back()->GetComponent<Image>();
    world.StepSeconds(0.5f);
    EXPECT_NEAR(last->color.a, 0.5f, 2 * kFrame);
    EXPECT_FLOAT_EQ(last->color.r, 0.6f);
    // Brings its age to just over one second, when it has faded out and its object must be gone.
    world.StepSeconds(0.55f);
    EXPECT_FALSE(splashes.back());
}
