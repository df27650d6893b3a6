/*
 * Checks how animator data is read and what it then does to a scene. Controllers come from inline
 * text or from files, and a failed load gives a null controller plus an error text, so the refusal
 * checks look at both. The playing tests hand a controller to an Animator, step a TestWorld, then
 * read the event log, the transforms or the parameters. The last test runs the file loader over
 * the game's own animator folder.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include "AnimTestSupport.h"
#include "engine/data/Assets.h"
#include "engine/data/DataLibrary.h"
#include "engine/platform/Paths.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

TEST(AnimData, BadControllerFilesAreRefusedSayingWhereAndWhat) {
    // Some entries break more than one rule, so the expected text also fixes which problem is
    // reported: the format 2 entry has no layers either, yet the message must mention the format.
    // The length 1e400 is too large for a double and counts as invalid JSON, not as a bad length.
    // Transitions and events are numbered from 1 in the messages.
    struct Case {
        const char* json;
        const char* says;
    } cases[] = {
        {"[1, 2]", "top level must be an object"},
        {"{ \"layers\": ", "not valid JSON"},
        {R"({ "clips": [ { "name": "C", "length": 1e400 } ], "layers": [] })", "not valid JSON"},
        {R"({ "format": 2, "layers": [] })", "format"},
        {R"({ "layers": [] })", "at least one layer"},
        {R"({ "parameters": [ { "name": "A", "type": "vector" } ], "layers": [ { "states": [ { "name": "S" } ] } ] })",
         "parameter \"A\": unknown type \"vector\""},
        {R"({ "layers": [ { "name": "Base", "states": [ { "name": "S", "clip": "Missing" } ] } ] })",
         "layer \"Base\", state \"S\": no clip named \"Missing\""},
        {R"({ "layers": [ { "states": [ { "name": "S", "clip": "../../etc/secret.json" } ] } ] })",
         "must stay inside the data folder"},
        {R"({ "layers": [ { "name": "Base", "states": [ { "name": "S", "transitions": [ { "to": "T", "exitTime": 1 } ] } ] } ] })",
         "transition 1: no state named \"T\""},
        {R"({ "layers": [ { "states": [ { "name": "S", "transitions": [ { "to": "S" } ] } ] } ] })",
         "needs conditions or an \"exitTime\""},
        {R"({ "parameters": [ { "name": "F", "type": "float" } ],
              "layers": [ { "states": [ { "name": "S", "transitions": [ { "to": "S", "conditions": [ { "parameter": "F" } ] } ] } ] } ] })",
         "float condition needs \"mode\""},
        {R"({ "parameters": [ { "name": "T", "type": "trigger" } ],
              "layers": [ { "states": [ { "name": "S", "transitions": [ { "to": "S", "conditions": [ { "parameter": "T", "mode": "ifNot" } ] } ] } ] } ] })",
         "does not suit parameter \"T\""},
        {R"({ "clips": [ { "name": "C", "length": 1, "events": [ { "time": 2, "function": "Hit" } ] } ],
              "layers": [ { "states": [ { "name": "S", "clip": "C" } ] } ] })",
         "clip \"C\", event 1: time 2 lies outside the clip"},
        {R"({ "clips": [ { "name": "C", "length": 0 } ], "layers": [ { "states": [ { "name": "S" } ] } ] })",
         "\"length\" must be above 0"},
        {R"({ "clips": [ { "name": "C", "length": 1, "events": [ { "time": 0.5, "function": "Hit", "arg": [1] } ] } ],
              "layers": [ { "states": [ { "name": "S" } ] } ] })",
         "\"arg\" must be a number, a string or true/false"},
        {R"({ "clips": [ { "name": "C", "length": 1, "curves": [ { "path": "Arm", "property": "colour", "keys": [] } ] } ],
              "layers": [ { "states": [ { "name": "S" } ] } ] })",
         "unknown property \"colour\""},
    };
    for (const Case& c : cases) {
        // A fresh string for each case keeps an earlier message from satisfying a later check.
        std::string error;
        EXPECT_EQ(AnimatorController::FromJsonText(c.json, "animators/Bad.json", ".", error), nullptr) << c.json;
        // The name passed to FromJsonText must come back in the message, since it is what tells a
        // level designer which file to open.
        EXPECT_NE(error.find("animators/Bad.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(AnimData, LevelDataLoadsControllersAndTheirClipFilesFromTheDataFolder) {
    TestWorld w;
    testing_support::TempDir scratch;
    const std::string dir = scratch.path();
    std::filesystem::create_directories(dir + "/animators/clips");
    {
        // The inner block closes both streams before anything is loaded; without it the text could
        // still sit in their buffers and the loader would find empty files.
        std::ofstream clip(dir + "/animators/clips/Wave.json");
        clip << R"({ "name": "Wave", "length": 0.5, "events": [ { "time": 0.25, "function": "Hit" } ] })";
        std::ofstream ctrl(dir + "/animators/Waver.json");
        ctrl << R"({ "format": 1, "layers": [ { "states": [
                       { "name": "Wave", "clip": "animators/clips/Wave.json", "loop": true } ] } ] })";
    }
    // The controller names its clip as "animators/clips/Wave.json", a path from this root and not
    // from the controller's own folder, so the root has to be set before the load.
    DataLibrary::Get().SetRoot(dir);
    auto c = Assets::Load<AnimatorController>("animators/Waver.json");
    ASSERT_TRUE(c);
    // The later lines read through this clip pointer, so the test stops here if the clip file was
    // not resolved.
    ASSERT_TRUE(c->layers[0].states[0].clip);
    EXPECT_EQ(c->layers[0].states[0].clip->name, "Wave");
    // Comparing the shared pointers shows that a second load hands back the same controller
    // object, not an equal copy.
    EXPECT_EQ(Assets::Load<AnimatorController>("animators/Waver.json"), c) << "read once";

    GameObject* go = w.Make("Waver");
    auto* log = go->AddComponent<animtest::EventLog>();
    go->AddComponent<Animator>()->controller = c;
    w.StepSeconds(1.01f);
    // The 0.5 s clip loops with its event at 0.25 s, so 1.01 s of play passes 0.25 and 0.75; the
    // next would come at 1.25.
    EXPECT_EQ(log->Count("Hit"), 2);

    std::string error;
    // LoadFromFile gets the full path here, while Assets::Load above works from the data root.
    EXPECT_EQ(AnimatorController::LoadFromFile(dir + "/animators/NoSuchFile.json", error), nullptr);
    EXPECT_NE(error.find("cannot be opened"), std::string::npos);
}

TEST(AnimData, CurvesMoveChildrenAndFloatsBlendedByLayerWeight) {
    TestWorld w;
    GameObject* root = w.Make("Door");
    GameObject* panel = w.Make("Panel");
    panel->transform()->SetParent(root->transform(), false);
    auto* anim = root->AddComponent<Animator>();
    // The curve path "Panel" names the child object made above. The "Over" layer starts at weight
    // 0, so its pose leaves the first checks alone; its single key at x = 2 gives a constant pose
    // once the layer has weight.
    anim->controller = animtest::Controller(R"({
      "parameters": [ { "name": "Glow", "type": "float" } ],
      "clips": [
        { "name": "Slide", "length": 1, "curves": [
            { "path": "Panel", "property": "localPosition", "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 1, "value": [0, 4, 0] } ] },
            { "parameter": "Glow", "keys": [ { "time": 0, "value": 0 }, { "time": 1, "value": 10 } ] } ] },
        { "name": "Tilt", "length": 1, "curves": [
            { "path": "Panel", "property": "localPosition", "keys": [ { "time": 0, "value": [2, 0, 0] } ] } ] } ],
      "layers": [ { "states": [ { "name": "Slide", "clip": "Slide" } ] },
                  { "name": "Over", "weight": 0, "states": [ { "name": "Tilt", "clip": "Tilt", "loop": true } ] } ] })");
    w.Step(30, 1.0f / 60);
    // Thirty frames of 1/60 s reach 0.5 s, halfway through the clip: y is half of 4 and Glow is
    // half of 10.
    EXPECT_NEAR(panel->transform()->localPosition().y, 2, 1e-3f);
    EXPECT_NEAR(anim->GetFloat("Glow"), 5, 1e-3f);
    // This brings the total to 1.5 s, well past the 1 s clip.
    w.Step(60, 1.0f / 60);
    EXPECT_NEAR(panel->transform()->localPosition().y, 4, 1e-3f) << "a clip that does not loop holds its last pose";

    anim->SetLayerWeight(1, 0.5f);
    w.Step();
    // At weight 0.5 the result lies midway between the base pose (0, 4, 0) and the upper layer's
    // (2, 0, 0), which is (1, 2, 0).
    EXPECT_NEAR(panel->transform()->localPosition().x, 1, 1e-3f);
    EXPECT_NEAR(panel->transform()->localPosition().y, 2, 1e-3f);

    anim->Rebind();
    EXPECT_EQ(panel->transform()->localPosition(), Vector3::zero()) << "back to the pose it was bound in";
}

TEST(AnimData, EveryShippedControllerLoads) {
    TestWorld w;
    const std::string root = Paths::DataDir();
    int files = 0;
    // The iterator does not enter subfolders, so clip files kept in one are not mistaken for
    // controllers.
    for (const auto& entry : std::filesystem::directory_iterator(root + "/animators")) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        std::string error;
        EXPECT_TRUE(AnimatorController::LoadFromFile(entry.path().string(), error)) << error;
    }
    // Without this count, a folder holding no JSON files would let the test pass with nothing
    // checked.
    EXPECT_GT(files, 0);
}
