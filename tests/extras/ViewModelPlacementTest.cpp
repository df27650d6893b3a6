// The weapon-hold setting places the view model and the HUD: the middle hold moves weapons
// only, the left hand mirrors the view model and moves the HUD, and going back restores the
// rest poses recorded once. The walking sway swings out and back and settles when the
// player stops; a clip's footstep spawns its object.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "player/NewMovement.h"
#include "player/WalkingBob.h"
#include "player/WeaponPos.h"
#include "support/TestWorld.h"

using engine::Vector3;

namespace {
// Also used for scales and Euler angles. Angles are compared number by number, so 0 and 360
// degrees would count as different.
void ExpectNear(Vector3 a, Vector3 b, const char* what) {
    EXPECT_LT(Vector3::Distance(a, b), 1e-4f) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                              << ", " << b.y << ", " << b.z << ")";
}

// The placed objects of one test world. The pointers belong to that world, so a Rig must not be
// used after it is gone.
struct Rig {
    game::WeaponPos* weapon;
    game::WeaponPos* plainWeapon;  // no middle rotation or scale of its own
    game::ViewModelFlip* flip;
    game::HUDPos* hud;
    game::HUDPos* inactiveHud;
};

// Every middle value differs from its rest value, so a placement that skips position, rotation or
// scale shows up.
const Vector3 kRest{0.24f, -0.24f, 0.5f}, kRestRot{0, 10, 0}, kRestScale{0.75f, 0.75f, 0.75f};
const Vector3 kMiddle{0, -0.3f, 0.5f}, kMiddleRot{0, 0, 5}, kMiddleScale{0.5f, 0.5f, 0.5f};
// The left HUD pose has the opposite x and a tilt.
const Vector3 kHudRest{300, -200, 0}, kHudLeft{-300, -200, 0}, kHudLeftRot{0, 0, 15};

// Builds everything inactive, fills in the fields, then switches it all on together. "HoldPos"
// must be set before the call, because the first placement happens in here.
Rig MakeRig(testing_support::TestWorld& w) {
    Rig r;
    auto place = [&](const char* name) {
        engine::GameObject* go = w.Make(name, kRest);
        go->transform()->SetLocalEulerAngles(kRestRot);
        go->transform()->SetLocalScale(kRestScale);
        // Kept inactive until the fields are set, since a component that reads them on waking
        // would otherwise see only its defaults.
        go->SetActive(false);
        return go;
    };
    engine::GameObject* a = place("Revolver");
    r.weapon = a->AddComponent<game::WeaponPos>();
    r.weapon->middlePos = kMiddle;
    r.weapon->middleRot = kMiddleRot;
    r.weapon->middleScale = kMiddleScale;
    engine::GameObject* b = place("Shotgun");
    r.plainWeapon = b->AddComponent<game::WeaponPos>();
    r.plainWeapon->middlePos = kMiddle;
    engine::GameObject* holder = w.Make("Weapon Holder");
    holder->SetActive(false);
    r.flip = holder->AddComponent<game::ViewModelFlip>();
    // The flag is HUDPos's own "active" field, not the object's state: both panels are switched on
    // below, but one has its placement turned off.
    for (bool active : {true, false}) {
        engine::GameObject* h = w.Make(active ? "Style Panel" : "Classic Panel", kHudRest);
        h->SetActive(false);
        auto* pos = h->AddComponent<game::HUDPos>();
        pos->active = active;
        pos->reversePos = kHudLeft;
        pos->reverseRot = kHudLeftRot;
        (active ? r.hud : r.inactiveHud) = pos;
    }
    for (auto* go : {a, b, holder, r.hud->gameObject(), r.inactiveHud->gameObject()}) go->SetActive(true);
    w.Step();
    return r;
}
}  // namespace

TEST(ViewModelPlacement, EachHoldMovesOnlyWhatItShould) {
    struct Case {
        int holdPos;
        bool weaponsInMiddle;
        float flipX;
        bool hudLeft;
    };
    // Hold 0 leaves everything at rest, 1 moves the weapons to the middle, and 2 mirrors the view
    // model (x scale -1) and moves the HUD.
    for (const Case& c : {Case{0, false, 1, false}, Case{1, true, 1, false}, Case{2, false, -1, true}}) {
        // A new world for each case, so the rest poses are recorded afresh and not taken from an
        // earlier hold.
        testing_support::TestWorld w;
        engine::Prefs::SetInt("HoldPos", c.holdPos);
        Rig r = MakeRig(w);
        engine::Transform* wt = r.weapon->transform();
        ExpectNear(wt->localPosition(), c.weaponsInMiddle ? kMiddle : kRest, "weapon position");
        ExpectNear(wt->localScale(), c.weaponsInMiddle ? kMiddleScale : kRestScale, "weapon scale");
        // The recoil rest must follow the placement: in the middle hold it is kMiddle, otherwise
        // kRest.
        ExpectNear(r.weapon->currentDefault, wt->localPosition(), "recoil rest");
        // Zero middle rotation and scale keep the rest's.
        ExpectNear(r.plainWeapon->transform()->localScale(), kRestScale, "plain weapon scale");
        ExpectNear(r.plainWeapon->transform()->localEulerAngles(), kRestRot, "plain weapon rotation");
        EXPECT_FLOAT_EQ(r.flip->transform()->localScale().x, c.flipX) << c.holdPos;
        ExpectNear(r.hud->transform()->localPosition(), c.hudLeft ? kHudLeft : kHudRest, "hud");
        // Stays at rest even in hold 2, because its placement is turned off.
        ExpectNear(r.inactiveHud->transform()->localPosition(), kHudRest, "inactive hud");
    }
}

TEST(ViewModelPlacement, BackToTheRightHandRestoresTheRestRecordedOnce) {
    testing_support::TestWorld w;
    engine::Prefs::SetInt("HoldPos", 1);
    Rig r = MakeRig(w);
    // The weapon now stands at kMiddle. If this call recorded the rest again, kMiddle would
    // replace kRest and the check for the weapon back at rest would fail.
    r.weapon->CheckPosition();  // a second placement records nothing new
    engine::Prefs::SetInt("HoldPos", 2);
    // The left hold does not move the weapon itself, so leaving the middle for it must bring back
    // the recorded rest.
    r.weapon->CheckPosition();
    r.hud->CheckPos();
    r.flip->Left();
    ExpectNear(r.weapon->transform()->localPosition(), kRest, "weapon back at rest");
    ExpectNear(r.weapon->transform()->localEulerAngles(), kRestRot, "weapon rotation at rest");
    ExpectNear(r.hud->transform()->localPosition(), kHudLeft, "hud moved");
    engine::Prefs::SetInt("HoldPos", 0);
    r.hud->CheckPos();
    r.flip->Right();
    ExpectNear(r.hud->transform()->localPosition(), kHudRest, "hud back");
    EXPECT_FLOAT_EQ(r.flip->transform()->localScale().x, 1);

    // An inactive placement records its rest only when first made active.
    r.inactiveHud->transform()->SetLocalPosition({10, 20, 0});
    r.inactiveHud->active = true;
    r.inactiveHud->CheckPos();
    ExpectNear(r.inactiveHud->defaultPos, Vector3(10, 20, 0), "recorded at the first active call");
}

TEST(WalkingBob, SwingsRightCentreLeftWhileWalkingAndSettlesWhenStopped) {
    testing_support::TestWorld w;
    engine::GameObject* player = w.Make("Player");
    auto* body = player->AddComponent<game::NewMovement>();
    // Switched off so that its own update cannot change the walking flag the test sets.
    body->SetEnabled(false);  // only its walking flag is read
    engine::GameObject* part = w.Make("View Model");
    part->transform()->SetParent(player->transform(), false);
    // Starts away from zero, so a sway around the origin instead of the part's own rest would be
    // noticed.
    part->transform()->SetLocalPosition({0.1f, 0, 0});
    auto* bob = part->AddComponent<game::WalkingBob>();
    w.Step();
    // The test never assigns nmov; the bob has to find the player's movement by itself.
    ASSERT_EQ(bob->nmov.get(), body);
    body->walking = true;
    // Starting limits beyond any real sway, on the wrong sides, so the first sample replaces both.
    float maxX = -1, minX = 1;
    bool backAtCentreBetween = false;
    for (int f = 0; f < 60 * 6; ++f) {
        w.Step();
        float x = part->transform()->localPosition().x - 0.1f;
        maxX = std::max(maxX, x);
        minX = std::min(minX, x);
        // True only for a sample at the centre after the right side was reached (over 0.079) and
        // before the left swing began (minX still above -0.01). The starting position does not
        // count, because maxX is still small then.
        if (maxX > 0.079f && minX > -0.01f && std::abs(x) < 1e-4f) backAtCentreBetween = true;
    }
    EXPECT_NEAR(maxX, 0.08f, 1e-3f);
    EXPECT_NEAR(minX, -0.08f, 1e-3f);
    EXPECT_TRUE(backAtCentreBetween) << "the sway passes the centre between the sides";
    body->walking = false;
    // Once walking stops, the part has to return to its rest from wherever the sway left it.
    w.StepSeconds(1);
    ExpectNear(part->transform()->localPosition(), Vector3(0.1f, 0, 0), "settled");
}

TEST(Footsteps, AClipFootstepSpawnsItsObjectWhereTheFootIs) {
    testing_support::TestWorld w;
    engine::GameObject* step = w.Make("Step Sound");
    auto* feet = w.MakeWith<game::Footsteps>("Feet", Vector3(1, 2, 3));
    feet->footstep = step;
    feet->Footstep();
    // The "(Clone)" name tells the copy from its source, which is also in the scene and stands
    // elsewhere.
    engine::GameObject* copy = engine::GameObject::Find("Step Sound(Clone)");
    ASSERT_NE(copy, nullptr);
    ExpectNear(copy->transform()->position(), Vector3(1, 2, 3), "footstep");
    feet->footstep = nullptr;
    feet->Footstep();  // none set: nothing, no crash
}
