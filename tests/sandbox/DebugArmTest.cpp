// The sandbox arm and its spawn menu: the menu's sections from the catalogue, picking an
// entry, spawning where the camera looks, deleting enemies and snapped props, the boss-bar
// mode; and the building utilities.
#include <gtest/gtest.h>
#include "SandboxWorld.h"
#include "combat/GoreZone.h"
#include "customlevels/BuildingUtilities.h"
#include "customlevels/DebugArm.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "enemies/EnemyIdentifier.h"
#include "progress/hud/BossHealthBar.h"

using namespace engine;
using namespace game;

namespace {

// Works the sandbox arm the way a player would and checks the building helpers beside it. The Arm
// fixture builds a rig with a menu, a two-entry catalogue and an arm; Pick opens the menu and
// presses an entry, Look aims, Use acts in the current mode, and holding the left trigger steps
// that mode. Use needs a picked entry and a closed menu, so tests pick first. What was spawned is
// read from the arm's gore zone, and deletions are seen through Refs turning empty. The Utilities
// tests build their own worlds and share just the silent clip.
std::shared_ptr<AudioClip> Blip() { return AudioClip::Create("blip", 1, 8000, std::vector<float>(8000, 0.0f)); }

struct Arm : ::testing::Test, sandbox_test::SandboxWorld {
    DebugArm* arm = nullptr;
    SpawnMenu* menu = nullptr;
    GameObject* sectionTemplate = nullptr;
    GameObject* block = nullptr;  // the prop template, snapped
    AudioSource* jab = nullptr;

    // Makes an object in the template scene, apart from the world being played, as a source for
    // clones.
    GameObject* Dormant(const std::string& name) { return GameObject::Create(name, world.engine().templateScene()); }
    GameObject* Child(GameObject* parent, const std::string& name) {
        GameObject* go = world.Make(name);
        go->transform()->SetParent(parent->transform(), false);
        return go;
    }
    void SetUp() override {
        // Rig/{Menu/{Section/{Name, Grid, Button/{Back, Icon}}}, View/Hand/Arm/{Holder}}
        GameObject* rig = world.Make("Rig");
        GameObject* menuObj = Child(rig, "Menu");
        menuObj->AddComponent<Canvas>();
        sectionTemplate = Child(menuObj, "Section");
        auto* section = sectionTemplate->AddComponent<SpawnMenuSectionReference>();
        section->sectionName = Child(sectionTemplate, "Name")->AddComponent<Text>();
        section->grid = Child(sectionTemplate, "Grid");
        GameObject* button = Child(sectionTemplate, "Button");
        section->button = button->AddComponent<Button>();
        section->buttonBackgroundImage = Child(button, "Back")->AddComponent<Image>();
        section->buttonForegroundImage = Child(button, "Icon")->AddComponent<Image>();

        GameObject* catalogue = world.Make("Catalogue");
        GameObject* enemies = Child(catalogue, "Enemies");
        GameObject* objects = Child(catalogue, "Objects");
        auto* husk = Child(enemies, "Husk")->AddComponent<SpawnableObject>();
        husk->objectName = "HUSK";
        husk->entiton = Template("enemies/Zombie");
        // The husk has a preview and the block has none; the menu test relies on that difference
        // to see the hand emptied.
        husk->preview = Dormant("Husk Preview");
        block = Dormant("Block");
        block->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
        block->AddComponent<SnapToGrid>();
        auto* prop = Child(objects, "Block")->AddComponent<SpawnableObject>();
        prop->objectName = "BLOCK";
        prop->entiton = block;
        auto* db = catalogue->AddComponent<SpawnableObjectsDatabase>();

        // The menu is switched off before SpawnMenu is added, so its sections are not built until
        // it is opened, by which time the section template and the catalogue are set.
        menuObj->SetActive(false);
        menu = menuObj->AddComponent<SpawnMenu>();
        menu->sectionReference = section;
        menu->objects = db;

        GameObject* view = Child(rig, "View");
        GameObject* hand = Child(view, "Hand");
        GameObject* armObj = Child(hand, "Arm");
        GameObject* holder = Child(armObj, "Holder");
        jab = armObj->AddComponent<AudioSource>();
        jab->playOnAwake = false;
        // The clip lasts one second (8000 samples at 8000 Hz), long enough for isPlaying to be
        // true still when a test reads it after Use.
        jab->clip = Blip();
        arm = armObj->AddComponent<DebugArm>();
        arm->holder = holder->transform();
        arm->jabSound = jab;
        // The environment layer lets the ray land on floors and props; the other two let it meet
        // enemies, which the delete mode needs.
        arm->raycastLayers = layer::EnvironmentMask | layer::Bit(layer::Limb) | layer::Bit(layer::EnemyTrigger);
        world.Step();
    }
    // Section 0 is the menu's child 1, because the hidden section template stays in place as child
    // 0. Inactive grid children are skipped, so the indices count visible entries.
    std::vector<GameObject*> Buttons(int section) const {
        std::vector<GameObject*> out;
        Transform* grid = sectionTemplate->transform()->parent()->GetChild(section + 1)->Find("Grid");
        for (int i = 0; i < grid->childCount(); ++i)
            if (grid->GetChild(i)->gameObject()->activeSelf()) out.push_back(grid->GetChild(i)->gameObject());
        return out;
    }
    // Also works with the menu already open, as a further press of the trigger does not close it.
    // Pressing the entry's button is what closes the menu and makes the selection.
    void Pick(int section, int entry) {
        pad->SetRightTrigger(1);
        world.Step();
        pad->SetRightTrigger(0);
        ASSERT_TRUE(menu->gameObject()->activeSelf()) << "Fire1 opens the menu";
        Buttons(section)[static_cast<size_t>(entry)]->GetComponent<Button>()->Press();
        world.Step();
    }
    void Use() { Tap(GamepadButton::North); }
    // What the arm spawned, without the container's own gore and gib holders.
    std::vector<GameObject*> Spawned() {
        std::vector<GameObject*> out;
        // The arm parents its spawns to this zone in the order they are made, so the index in the
        // result follows the order of use.
        Transform* zone = arm->GetGoreZone()->transform();
        for (int i = 0; i < zone->childCount(); ++i) {
            GameObject* go = zone->GetChild(i)->gameObject();
            if (go->name().find("(Clone)") != std::string::npos) out.push_back(go);
        }
        return out;
    }
    // Goes through transforms because every object has one, and includes inactive objects.
    int Count(const std::string& name) const {
        int n = 0;
        for (Transform* t : FindObjectsOfType<Transform>(true))
            if (t->gameObject()->name() == name) ++n;
        return n;
    }
};

TEST_F(Arm, TheMenuListsEnemiesAndItemsAndAButtonSelectsAnEntry) {
    pad->SetRightTrigger(1);
    world.Step();
    pad->SetRightTrigger(0);
    EXPECT_FALSE(sectionTemplate->activeSelf()) << "the section template hides once built";
    Transform* menuT = menu->transform();
    // The hidden template plus one section for each of the two catalogue groups.
    ASSERT_EQ(menuT->childCount(), 3);
    EXPECT_EQ(menuT->GetChild(1)->gameObject()->GetComponentInChildren<Text>()->text, "ENEMIES");
    // The catalogue object is called Objects, so the heading is the menu's own wording and not the
    // object's name.
    EXPECT_EQ(menuT->GetChild(2)->gameObject()->GetComponentInChildren<Text>()->text, "ITEMS");
    ASSERT_EQ(Buttons(0).size(), 1u);
    EXPECT_EQ(Buttons(0)[0]->name(), "HUSK");
    Pick(0, 0);
    EXPECT_FALSE(menu->gameObject()->activeSelf());
    ASSERT_TRUE(arm->currentObject);
    EXPECT_EQ(arm->currentObject->objectName, "HUSK");
    EXPECT_EQ(arm->holder->childCount(), 1) << "the preview in the hand";
    Pick(1, 0);
    EXPECT_EQ(arm->holder->childCount(), 0) << "the old preview goes; the block has none";
}

TEST_F(Arm, UseDoesNothingWithoutASelectionOrWithTheMenuOpen) {
    Look({0, 0, 5});
    Use();
    // The jab sounds on a use that goes through, even one that reaches nothing, so silence shows
    // that the press was ignored.
    EXPECT_FALSE(jab->isPlaying());
    Pick(1, 0);
    pad->SetRightTrigger(1);
    world.Step();
    pad->SetRightTrigger(0);
    Use();
    EXPECT_FALSE(jab->isPlaying()) << "menu open";
    // Looks for the container by name, so the check does not ask the arm for it.
    EXPECT_EQ(Count("Debug Gore Zone"), 0);
}

TEST_F(Arm, EachEntrySpawnsWhereTheCameraLooksIntoOneContainer) {
    for (int section : {0, 1}) {
        Pick(section, 0);
        // Aims at x = 0 for the husk and x = 2 for the block, which keeps the two apart.
        Look({section * 2.0f, 0, 6});
        Use();
        EXPECT_TRUE(jab->isPlaying());
    }
    EXPECT_EQ(Count("Debug Gore Zone"), 1) << "made once, then reused";
    std::vector<GameObject*> spawned = Spawned();
    ASSERT_EQ(spawned.size(), 2u);
    EXPECT_TRUE(spawned[0]->GetComponent<EnemyIdentifier>());
    // The block snapped to the grid after landing 0.75 above the floor at (2, 0, 6).
    EXPECT_EQ(spawned[1]->transform()->position(), Vector3(2, 1, 6));
    // Nothing within reach: only the jab.
    Look({0, 10, 0});
    Use();
    EXPECT_EQ(Spawned().size(), 2u);
}

TEST_F(Arm, DeleteRemovesEnemiesAndSnappedPropsOnly) {
    GameObject* husk = Husk({0, 0, 6});
    // The collider and SnapToGrid share one object here. The next prop splits them, with the snap
    // on the parent and the collider on the child, to show that just the object hit is examined.
    GameObject* snapped = world.Make("Snapped", {3, 0.5f, 6});
    snapped->SetLayer(layer::Environment);
    snapped->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    snapped->AddComponent<SnapToGrid>();
    GameObject* parentSnapped = world.Make("Holder", {-3, 0.5f, 6});
    parentSnapped->AddComponent<SnapToGrid>();
    GameObject* plain = Child(parentSnapped, "Plain");
    plain->SetLayer(layer::Environment);
    plain->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    // The deletions leave raw pointers dangling, so the outcome is read through these Refs.
    Ref<GameObject> h(husk), s(snapped), p(plain);
    world.Step(2);
    Pick(1, 0);
    pad->SetLeftTrigger(1);
    // Exactly one frame, because each held frame moves the mode on by one: spawn to delete.
    world.Step();
    pad->SetLeftTrigger(0);
    ASSERT_EQ(arm->mode, DebugArmMode::DELETE);
    for (Vector3 at : {Vector3(3, 0, 6), Vector3(-3, 0, 6)}) {
        Look(at);
        Use();
    }
    // The husk's position is read again here, as it may have moved since it was placed, and the
    // aim goes 1 above its base to meet the body.
    Look(husk->transform()->position() + Vector3(0, 1, 0));
    Use();
    EXPECT_FALSE(h) << "the whole enemy goes";
    EXPECT_FALSE(s);
    EXPECT_TRUE(p) << "a snap on the parent of the hit collider is not looked for";
}

TEST_F(Arm, TheSecondaryButtonStepsTheModeEveryFrameItIsHeld) {
    pad->SetLeftTrigger(1);
    // With three modes in the cycle, four steps land where one would: 4 mod 3 = 1, the delete
    // mode.
    world.Step(4);
    pad->SetLeftTrigger(0);
    EXPECT_EQ(arm->mode, DebugArmMode::DELETE) << "four steps: spawn, delete, bar, spawn, delete";
}

TEST_F(Arm, TheBossBarModeSpawnsAnEnemyWithItsOwnBar) {
    pad->SetLeftTrigger(1);
    // Two frames, two steps: spawn to delete, then delete to boss bar. Picking an entry afterwards
    // leaves the mode alone.
    world.Step(2);
    pad->SetLeftTrigger(0);
    ASSERT_EQ(arm->mode, DebugArmMode::ADD_BOSS_BAR);
    Pick(0, 0);
    Look({0, 0, 6});
    Use();
    ASSERT_EQ(Spawned().size(), 1u);
    GameObject* spawned = Spawned()[0];
    auto* bar = spawned->GetComponent<AutoBossHealthBar>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->name, spawned->name());
    // One layer holds the whole of the enemy's health, so the bar starts full without further
    // set-up.
    ASSERT_EQ(bar->hl.size(), 1u);
    EXPECT_EQ(bar->hl[0].health, 4) << "a husk's health";
    EXPECT_EQ(bar->eid.get(), spawned->GetComponent<EnemyIdentifier>());
    EXPECT_TRUE(spawned->activeSelf());
}

// ---- building utilities ----

TEST(Utilities, SnapToGridRoundsHalvesToEven) {
    struct Case {
        float scale, in, out;
    };
    // The value is divided by the scale, rounded and multiplied back. At 0.5, 0.25 becomes 0.5
    // steps and rounds to 0, while 0.75 becomes 1.5 steps, rounds to 2 and gives 1. At 1, 2.5 goes
    // down to 2 but 3.5 goes up to 4.
    for (Case c : {Case{1, 2.5f, 2}, Case{1, 3.5f, 4}, Case{1, -2.5f, -2}, Case{0.5f, 0.25f, 0}, Case{0.5f, 0.75f, 1}}) {
        testing_support::TestWorld world;
        auto* snap = world.MakeWith<SnapToGrid>("Prop", {c.in, c.in, c.in});
        // Set after the component is added, so the snap has to wait for the first step to use this
        // scale.
        snap->grid_scale = c.scale;
        world.Step();
        EXPECT_EQ(snap->transform()->position(), Vector3(c.out, c.out, c.out)) << c.scale << " " << c.in;
    }
}

TEST(Utilities, OneShotsLeaveNothingBehindAndCamerasReachTheirCanvases) {
    testing_support::TestWorld world;
    GameObject* cam = world.Make("Main Camera");
    cam->SetTag(tag::MainCamera);
    auto* camera = cam->AddComponent<Camera>();
    GameObject* screen = world.Make("Screen");
    auto* canvas = screen->AddComponent<Canvas>();
    screen->AddComponent<CameraFeeder>();
    GameObject* tinted = world.Make("Glass");
    tinted->AddComponent<MeshRenderer>();
    tinted->AddComponent<SetTransparency>()->target = Color(1, 0, 0, 0.5f);
    world.Step();
    // Nothing handed the camera over: the feeder found it by itself.
    EXPECT_EQ(canvas->worldCamera.get(), camera);
    // The component removes itself once its colour is applied; the object it sat on remains.
    EXPECT_FALSE(tinted->GetComponent<SetTransparency>());
}

TEST(Utilities, TheStepCounterLogsEachFramesPhysicsSteps) {
    testing_support::TestWorld world;
    world.MakeWith<test>("Counter");
    // Five frames pass before the sink is in place, so the start-up frames do not enter the
    // counts.
    world.Step(5);
    std::vector<int> counts;
    auto previous = Log::SetSink([&](LogLevel, std::string_view text) {
        constexpr std::string_view kLabel = "Physics steps this frame: ";
        // Other log lines are passed over. For text shorter than the label, substr returns what
        // there is and the comparison fails.
        if (text.substr(0, kLabel.size()) == kLabel) counts.push_back(std::stoi(std::string(text.substr(kLabel.size()))));
    });
    world.Step(8, 0.005f);  // 0.04 s: two steps of 0.02 s over eight frames
    // Restored before the assertions, since the sink refers to the local counts and a failed
    // ASSERT leaves the test at once.
    Log::SetSink(previous);
    ASSERT_EQ(counts.size(), 8u);
    int steps = 0, empty = 0;
    for (int c : counts) {
        steps += c;
        empty += c == 0;
    }
    EXPECT_EQ(steps, 2);
    // Two steps can fill at most two of the eight frames, leaving six at 0, or seven if both fall
    // in one frame.
    EXPECT_GE(empty, 6) << "frames without a step log 0";
}

TEST(Utilities, TheMusicSelectorPutsTheChosenTuneOnBothSources) {
    testing_support::TestWorld world;
    auto* sel = world.MakeWith<MusicSelector>("Music");
    auto* battle = sel->gameObject()->AddComponent<AudioSource>();
    auto* boss = world.Make("Boss")->AddComponent<AudioSource>();
    sel->battle = battle;
    sel->boss = boss;
    // Two separate clips, so comparing pointers tells option 1 from option 0 although they sound
    // alike.
    sel->options = {Blip(), Blip()};
    world.Step();
    sel->SetMusic(1);
    EXPECT_EQ(battle->clip, sel->options[1]);
    EXPECT_EQ(boss->clip, sel->options[1]);
    EXPECT_TRUE(boss->isPlaying());
    sel->SetMusic(5);  // logged, nothing changes
    EXPECT_EQ(battle->clip, sel->options[1]);
}

}  // namespace
