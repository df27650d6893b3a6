// The visual and transform utilities, one row per component's main behaviour, plus the
// two rules that are easy to get wrong: a billboard pinned to the vertical axis, and
// GoToTarget's pace tied to the frame time.
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include "engine/core/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"
#include "world/LookUtilities.h"
#include "world/MotionUtilities.h"
#include "world/Names.h"

using namespace engine;
using namespace game;

namespace {

using World = testing_support::TestWorld;

// Runs small scenes for the look and motion components: a row builds an object, sets the
// component's public fields, steps the world for a known time and compares the result with speed
// times time. Rows have a world each, so objects found by tag, such as the player, come from the
// row itself. The two tests after the table cover a billboard limited to one axis, which also
// depends on a static camera pointer, and a velocity that depends on the length of the frame.
TEST(VisualUtilities, EachDoesItsOneThing) {
    struct Row {
        const char* name;
        std::function<void(World&)> run;
    };
    const Row rows[] = {
        {"Spin turns about its local axis at its speed",
         [](World& w) {
             auto* s = w.MakeWith<Spin>();
             s->speed = 90;
             w.StepSeconds(0.5f);
             EXPECT_NEAR(s->transform()->eulerAngles().y, 45, 1);
         }},
        {"Spin after the frame keeps turning though something rewrites the rotation",
         [](World& w) {
             auto* s = w.MakeWith<Spin>();
             s->speed = 60;
             s->spinAfterFrame = true;
             // Sixty steps make one second, so 60 degrees are due. The rotation is wiped before
             // every step, so Spin must keep its own running angle; adding to the transform's
             // rotation would leave it at about 1 degree.
             for (int i = 0; i < 60; ++i) {
                 s->transform()->SetLocalRotation(Quaternion::identity());  // an animation's pose
                 w.Step();
             }
             EXPECT_NEAR(s->transform()->eulerAngles().y, 60, 1);
         }},
        {"Follow moves toward the player at its speed",
         [](World& w) {
             GameObject* p = w.Make("Player", {10, 0, 0});
             p->SetTag(tag::Player);
             auto* f = w.MakeWith<Follow>();
             f->speed = 2;
             // From the origin at 2 units a second, one second ends at x = 2, well short of the
             // player at 10.
             w.StepSeconds(1);
             EXPECT_NEAR(f->transform()->position().x, 2, 0.05f);
         }},
        {"Vibrate shakes within its intensity about where it started",
         [](World& w) {
             auto* v = w.MakeWith<Vibrate>("Shaker", {1, 2, 3});
             v->intensity = 0.2f;
             bool moved = false;
             for (int i = 0; i < 10; ++i) {
                 w.Step();
                 // Measured from the starting point, not from the last step: shakes that built on
                 // each other could drift out of the 0.2 limit.
                 Vector3 d = v->transform()->localPosition() - Vector3{1, 2, 3};
                 EXPECT_LE(std::fabs(d.x), 0.2f);
                 EXPECT_LE(std::fabs(d.y), 0.2f);
                 moved = moved || d.sqrMagnitude() > 0;
             }
             // The limits above would also hold for an object that never moves, so some movement
             // is required as well.
             EXPECT_TRUE(moved);
         }},
        {"ChangeLayer moves its object to the layer after the delay and goes",
         [](World& w) {
             GameObject* go = w.Make();
             auto* c = go->AddComponent<ChangeLayer>();
             c->layer = 9;
             c->delay = 0.3f;
             w.StepSeconds(0.2f);
             EXPECT_EQ(go->layer(), 0);
             // Total time is now about 0.4 s, past the 0.3 s delay. Only the component goes; its
             // object stays, on the new layer.
             w.StepSeconds(0.2f);
             EXPECT_EQ(go->layer(), 9);
             EXPECT_EQ(go->GetComponent<ChangeLayer>(), nullptr);
         }},
        {"ScrollingTexture moves the main texture offset by its speeds",
         [](World& w) {
             GameObject* go = w.Make();
             auto* r = go->AddComponent<MeshRenderer>();
             r->sharedMaterials = {Material::Create("Lit")};
             auto* s = go->AddComponent<ScrollingTexture>();
             s->scrollSpeedX = 0.5f;
             s->scrollSpeedY = -1;
             w.StepSeconds(1);
             Vector2 o = r->materials()[0]->mainTextureOffset();
             EXPECT_NEAR(o.x, 0.5f, 0.02f);
             // The offset is not wrapped into 0..1: a speed of -1 for one second reads as -1, not
             // as 0.
             EXPECT_NEAR(o.y, -1, 0.02f);
         }},
        {"ScaleNFade grows and fades a light, destroying it at zero",
         [](World& w) {
             GameObject* go = w.Make();
             go->AddComponent<Light>()->range = 1;
             auto* s = go->AddComponent<ScaleNFade>();
             s->scale = s->fade = true;
             s->ft = FadeType::Light;
             s->scaleSpeed = 1;
             s->fadeSpeed = 2;
             // Half way through the fade: the scale is 1 + 1 * 0.25 = 1.25 and the range 1 - 2 *
             // 0.25 = 0.5. The range reaches 0 at 0.5 s, which the next 0.4 s passes.
             w.StepSeconds(0.25f);
             EXPECT_NEAR(go->transform()->localScale().x, 1.25f, 0.02f);
             EXPECT_NEAR(go->GetComponent<Light>()->range, 0.5f, 0.04f);
             // The object is destroyed during the next steps, so its end is checked through a Ref,
             // which turns false, and not through the raw pointer.
             Ref<GameObject> ref(go);
             w.StepSeconds(0.4f);
             EXPECT_FALSE(ref);
         }},
        {"SpriteController blinking fades out and back in",
         [](World& w) {
             GameObject* go = w.Make();
             auto* sr = go->AddComponent<SpriteRenderer>();
             auto* s = go->AddComponent<SpriteController>();
             s->blinking = true;
             s->fadeSpeed = 2;
             // At speed 2 the alpha falls from 1 to 0 in 0.5 s, so by 0.55 s the turn has
             // happened. The sign of fadeSpeed holds the direction: positive fades out, negative
             // fades in.
             w.StepSeconds(0.55f);
             EXPECT_LT(s->fadeSpeed, 0) << "turned to fading in at 0";
             // Now about 1.05 s in: the sprite was back at full alpha near 1.0 s and has just
             // begun to fade again, hence an alpha still above 0.8.
             w.StepSeconds(0.5f);
             EXPECT_GT(s->fadeSpeed, 0) << "and out again at its alpha";
             EXPECT_GT(sr->color.a, 0.8f);
         }},
        {"SwitchMaterial puts the chosen material on its renderer",
         [](World& w) {
             GameObject* go = w.Make();
             auto* r = go->AddComponent<MeshRenderer>();
             auto* s = go->AddComponent<SwitchMaterial>();
             s->materials = {Material::Create("Lit"), Material::Create("Unlit")};
             s->Switch(1);
             EXPECT_EQ(r->sharedMaterial(), s->materials[1]);
             s->Switch(5);
             EXPECT_EQ(r->sharedMaterial(), s->materials[1]) << "an index past the list changes nothing";
         }},
        {"TextAnimation flips through its frames and starts again after the last",
         [](World& w) {
             GameObject* go = w.Make();
             auto* t = go->AddComponent<Text>();
             auto* a = go->AddComponent<TextAnimation>();
             a->frames = {"a", "b", "c"};
             a->fps = 10;
             // At 10 fps an entry lasts 0.1 s, so 0.12 s falls within the second one.
             w.StepSeconds(0.12f);
             EXPECT_EQ(t->text, "b");
             ASSERT_TRUE(w.StepUntil([&] { return t->text == "c"; }, 10));
             // The index goes back to 0 in the same step that shows "c", so the following step
             // already puts "a" up.
             EXPECT_EQ(a->frame, 0) << "the last entry shows for one frame";
             w.Step();
             EXPECT_EQ(t->text, "a");
         }},
        {"Flicker keeps its light dark until its delay, then lights it",
         [](World& w) {
             GameObject* go = w.Make();
             Light* l = go->AddComponent<Light>();
             l->intensity = 3;
             l->range = 7;
             // The component is added while its object is inactive, so that the delay is set
             // before it wakes. On activation it must remember the light's 3 and darken it at
             // once, before any step.
             go->SetActive(false);
             auto* f = go->AddComponent<Flicker>();
             f->delay = 0.5f;
             f->onlyOnce = true;
             go->SetActive(true);
             EXPECT_EQ(l->intensity, 0);
             w.StepSeconds(0.6f);
             EXPECT_EQ(l->intensity, 3);
             EXPECT_EQ(l->range, 7);
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        World w;
        r.run(w);
    }
}

TEST(VisualUtilities, ABillboardPinnedToTheVerticalAxisTurnsOnlyAboutIt) {
    World w;
    GameObject* cam = w.Make("Camera", {5, 8, 5});
    cam->SetTag(tag::MainCamera);
    // The pointer is static and outlives a world, so it is cleared to make the billboard look up
    // the camera tagged here.
    billboard::cam = nullptr;
    auto* b = w.MakeWith<billboard>();
    // Leaves only the y axis free. The camera stands 8 units up, so a billboard free on x would
    // tilt towards it.
    b->freeRotation = {0, 1, 0};
    w.Step();
    Vector3 e = b->transform()->eulerAngles();
    EXPECT_NEAR(e.x, 0, 0.01f);
    EXPECT_NEAR(e.z, 0, 0.01f);
    // The camera lies at a yaw of 45 degrees, from x = 5 and z = 5; facing away from it gives 45 +
    // 180 = 225.
    EXPECT_NEAR(e.y, 225, 0.5f) << "its back to the camera, as sprites face -z";
}

TEST(VisualUtilities, GoToTargetSlowsWithAHigherFrameRate) {
    float speeds[2];
    const float rates[] = {30, 120};
    for (int i = 0; i < 2; ++i) {
        World w;
        GameObject* target = w.Make("Target", {100, 0, 0});
        GameObject* go = w.Make();
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        auto* g = go->AddComponent<GoToTarget>();
        g->target = target->transform();
        g->speed = 60;
        // A single step of a chosen length, 1/30 s or 1/120 s. The target is 100 units off, so
        // arriving plays no part in the speed.
        w.Step(1, 1 / rates[i]);
        speeds[i] = rb->velocity().magnitude();
    }
    // The velocity is speed times frame time: 60 / 30 = 2 and 60 / 120 = 0.5. Four times the frame
    // rate gives a quarter of the speed, and values of speed have to be chosen with that in mind.
    EXPECT_NEAR(speeds[0], 2, 0.01f);
    EXPECT_NEAR(speeds[1], 0.5f, 0.01f);
}

}  // namespace
