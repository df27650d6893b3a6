/*
 * Checks how the camera picks a target to aim at, and how the aim strength is stored and shown on
 * a slider. The targeting tests place boxes in front of a camera at the origin, run a frame and
 * read the chosen target, the flag for a search beyond the centre, the crosshair and the weapon
 * holder. A target under the screen centre is tried first, then a window around the centre whose
 * size follows the stored amount. Both parts meet in one preference, which the targeter reads and
 * the slider's settings write.
 */
#include <gtest/gtest.h>
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "player/CameraFrustumTargeter.h"
#include "weapons/BeamFixture.h"

namespace {

using engine::Vector3;
constexpr int kLimb = game::layer::Limb;

// A camera at the origin looking along +z, with the targeter set up as the camera sets it.
struct AimFixture : weapons_test::BeamFixture {
    game::CameraFrustumTargeter* cft = nullptr;
    engine::Camera* camera = nullptr;
    engine::GameObject* looker = nullptr;
    engine::RectTransform* crosshair = nullptr;

    // The base set-up has to come first, because it creates the camera object that the parts here
    // are added to.
    void SetUp() override {
        BeamFixture::SetUp();
        camera = cam->AddComponent<engine::Camera>();
        looker = world.Make("Weapon Holder Stand");
        looker->transform()->SetParent(cam->transform());
        engine::GameObject* canvas = world.Make("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        // The crosshair is placed in these reference units, which is why the expected positions
        // below scale by 1920 and 1080.
        canvas->AddComponent<engine::CanvasScaler>()->referenceResolution = {1920, 1080};
        engine::GameObject* mark = world.Make("Crosshair");
        mark->transform()->SetParent(canvas->transform());
        crosshair = mark->AddComponent<engine::RectTransform>();
        cft = cam->AddComponent<game::CameraFrustumTargeter>();
        // This mask holds what may be targeted and the next one what can hide it. A wall therefore
        // blocks a limb without ever becoming a target.
        cft->mask = engine::LayerMask(game::layer::Bit(kLimb));
        cft->occlusionMask = engine::LayerMask(game::layer::Bit(game::layer::Environment));
        cft->weaponLooker = looker;
        cft->crosshair = crosshair;
    }

    engine::Collider* Limb(Vector3 pos, float size = 0.5f) {
        return Box("Limb", pos, {size, size, size}, kLimb, game::tag::Limb);
    }
};

TEST_F(AimFixture, AnAmountOf0TurnsAutoAimOff) {
    engine::Prefs::SetFloat("VESPRANTO_AUTOAIM_AMNT", 0);
    Limb({0, 0, 10});
    // Two frames are needed, since the holder turns one frame after a target is chosen. After a
    // single frame it would face forward in any case.
    world.Step(2);
    EXPECT_EQ(cft->CurrentTarget.get(), nullptr);
    EXPECT_FALSE(cft->IsAutoAimed);
    EXPECT_TRUE(looker->transform()->forward() == Vector3::forward());  // 2 units straight ahead
    EXPECT_TRUE(crosshair->anchoredPosition == engine::Vector2::zero());
}

TEST_F(AimFixture, TheLimbUnderTheCentreIsTakenWithoutMovingTheCrosshair) {
    engine::Collider* limb = Limb({0, 0, 10});
    world.Step();
    EXPECT_EQ(cft->CurrentTarget.get(), limb);
    EXPECT_FALSE(cft->IsAutoAimed);
    EXPECT_TRUE(crosshair->anchoredPosition == engine::Vector2::zero());
}

TEST_F(AimFixture, ALimbBehindAWallIsTakenNeitherFromTheCentreNorFromTheWindow) {
    Limb({0, 0, 10});
    Box("Wall", {0, 0, 5}, {4, 4, 0.5f}, game::layer::Environment, "Wall");
    world.Step();
    EXPECT_EQ(cft->CurrentTarget.get(), nullptr);
    // The flag says that the search went past the centre to the window, not that it found
    // something. Here it is true with no target.
    EXPECT_TRUE(cft->IsAutoAimed);
}

TEST_F(AimFixture, ATriggerUnderTheCentreCountsOnlyOnTheLooseItemLayer) {
    engine::Collider* limb = Limb({0, 0, 10});
    limb->SetTrigger(true);
    world.Step();
    EXPECT_EQ(cft->CurrentTarget.get(), nullptr);  // the window skips triggers too
    // The new layer must be in the mask as well as on the object, or the trigger would be passed
    // over for its layer alone.
    cft->mask = engine::LayerMask(game::layer::Bit(kLimb) | game::layer::Bit(game::layer::LooseItem));
    limb->gameObject()->SetLayer(game::layer::LooseItem);
    world.Step();
    EXPECT_EQ(cft->CurrentTarget.get(), limb);
    EXPECT_FALSE(cft->IsAutoAimed);
}

TEST_F(AimFixture, TheWindowPrefersTheNearerOfTwoTargetsOnOneLineOfSight) {
    // Both limbs lie in the same direction, so only distance can tell them apart. The direction is
    // far enough off the centre that neither box covers it, which leaves the choice to the window.
    const Vector3 ray = Vector3(0.25f, 0.1f, 1).normalized();
    Limb(ray * 20);
    engine::Collider* nearer = Limb(ray * 10);
    world.Step();
    EXPECT_EQ(cft->CurrentTarget.get(), nearer);
    EXPECT_TRUE(cft->IsAutoAimed);
    // The crosshair moves onto it, in the canvas's reference units.
    const Vector3 v = camera->WorldToViewportPoint(nearer->bounds().center);
    // Viewport coordinates run from 0 to 1 with the centre at 0.5, so the centre maps to 0 and the
    // right edge to 960 units.
    EXPECT_NEAR(crosshair->anchoredPosition.x, (v.x - 0.5f) * 1920, 0.5f);
    EXPECT_NEAR(crosshair->anchoredPosition.y, (v.y - 0.5f) * 1080, 0.5f);
    // The holder turns toward it a frame later.
    EXPECT_TRUE(looker->transform()->forward() == Vector3::forward());
    world.Step();
    // The camera sits at the origin, so the limb's centre also serves as the direction toward it.
    EXPECT_NEAR(Vector3::Angle(looker->transform()->forward(), nearer->bounds().center), 0, 0.1f);
}

TEST_F(AimFixture, TheWindowFollowsTheAmountAndSkipsTheDead) {
    // Near the right edge of the screen: inside 0.5 +- 0.75, outside 0.5 +- 0.25.
    world.Step();  // the camera controller sets the view's field of view as it starts
    // Half the width of the view at a depth of 10: the tangent of half the vertical angle, times
    // the aspect ratio, times the depth.
    const float halfWidth = std::tan(camera->fieldOfView * 0.5f * engine::Mathf::Deg2Rad) * camera->aspect() * 10;
    // At 0.85 of the half width the limb appears at viewport x = 0.5 + 0.425 = 0.925. A window
    // ending at 0.75 misses it.
    engine::Collider* edge = Limb({halfWidth * 0.85f, 0, 10});
    world.Step();
    EXPECT_EQ(cft->CurrentTarget.get(), edge);
    engine::Prefs::SetFloat("VESPRANTO_AUTOAIM_AMNT", 0.5f);
    world.Step();
    EXPECT_EQ(cft->CurrentTarget.get(), nullptr);

    // The wide window is restored so that the limb at the edge can win again. With the narrow one
    // the corpse would have no living rival.
    engine::Prefs::SetFloat("VESPRANTO_AUTOAIM_AMNT", 1.5f);
    weapons_test::Husk corpse = MakeHusk({-1, 0, 6});
    corpse.eid->dead = true;
    world.Step();
    EXPECT_EQ(cft->CurrentTarget.get(), edge);  // the corpse is nearer but never chosen
}

}  // namespace

#include "engine/ui/Slider.h"
#include "player/AutoAimSettings.h"

namespace {

TEST(AutoAimSettings, TheSliderStoresWhatIsSetExceptTheMarkerWhichReloadsIt) {
    testing_support::TestWorld world;
    engine::Prefs::SetFloat("VESPRANTO_AUTOAIM_AMNT", 0.8f);
    engine::GameObject* go = world.Make("Auto Aim Slider");
    go->AddComponent<engine::RectTransform>();
    auto* slider = go->AddComponent<engine::Slider>();
    // The range must reach past 1.2, the amount set below, for the slider to show it.
    slider->SetMaxValue(2);
    auto* settings = go->AddComponent<game::AutoAimSettings>();
    world.Step();
    EXPECT_FLOAT_EQ(slider->value(), 0.8f);
    settings->SetAmount(1.2f);
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("VESPRANTO_AUTOAIM_AMNT", 0), 1.2f);
    // The marker is a request and not an amount: the stored 1.2 stays, and the slider is filled
    // from it.
    settings->SetAmount(game::AutoAimSettings::kReloadMarker);
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("VESPRANTO_AUTOAIM_AMNT", 0), 1.2f);
    EXPECT_FLOAT_EQ(slider->value(), 1.2f);
    // Setting the value without a notification leaves the physics step as the one thing that can
    // bring the slider back to 1.2.
    slider->SetValueWithoutNotify(game::AutoAimSettings::kReloadMarker);
    world.StepSeconds(0.05f);  // a physics step refills a slider holding the marker
    EXPECT_FLOAT_EQ(slider->value(), 1.2f);
}

}  // namespace
