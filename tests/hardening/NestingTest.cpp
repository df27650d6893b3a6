// Hostile nesting and long values in level data and input scripts: a clear error naming
// the file and where, never a crash, and error lines that quote only a short prefix. A
// failed template is read and reported once however many objects use it.
#include <gtest/gtest.h>

#include <string>
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/data/DataLibrary.h"
#include "engine/data/SceneManager.h"
#include "engine/input/ScriptedInput.h"
#include "Probe.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::TestWorld;

namespace {

// open, repeated depth times, then close as many times.
std::string Nest(int depth, const std::string& open, const std::string& inner, const std::string& close) {
    // Built with loops, so the depth costs no stack here. Nest(2, "[", "1", "]") gives [[1]]; the
    // reserve avoids repeated copying at 100,000 levels.
    std::string s;
    s.reserve(depth * (open.size() + close.size()) + inner.size());
    for (int i = 0; i < depth; ++i) s += open;
    s += inner;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

// Gives 0 for an empty log, so a length check on its own proves nothing; the tests pair it with a
// check that the expected error is there.
size_t LongestLine(const LogCapture& log) {
    size_t n = 0;
    for (const auto& e : log.entries()) n = std::max(n, e.text.size());
    return n;
}

TEST(HostileNesting, DeepSceneValuesGiveAnErrorNamingFileAndPath) {
    struct Case {
        const char* what;
        std::string scene;
        const char* at;  // where the error says the nesting is
    };
    // Two routes into deep data: child objects, where each step adds an object and an array, and
    // plain arrays inside a callback's field. Both must meet the same limit.
    const Case cases[] = {
        {"children 10,000 deep",
         R"({ "format": 1, "objects": [ )" +
             Nest(10000, R"({ "name": "n", "children": [ )", "{}", " ] }") + " ] }",
         "(at objects[0].children[0].children[0]"},
        {"a callback's component 100,000 deep",
         R"({ "format": 1, "objects": [ { "id": "a", "components": [ { "type": "HardeningProbe", "onFire": [ { "ref": "a", "op": "Tick", "component": )" +
             Nest(100000, "[", "1", "]") + " } ] } ] } ] }",
         "(at objects[0].components[0].onFire[0].component[0]"},
    };
    for (const Case& c : cases) {
        TestWorld world;
        // Loaded before the capture starts, so its log lines are not counted, and so there is a
        // running scene for the failed load to leave alone.
        world.LoadScene(R"({ "format": 1, "objects": [ { "name": "Before" } ] })", "Before");
        LogCapture log;
        EXPECT_EQ(world.LoadScene(c.scene, "Deep"), nullptr) << c.what;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Deep: values nest deeper than 128 levels")) << c.what;
        // Only the start of the path is compared, since the error may cut the rest.
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.at)) << c.what;
        // Each ".children[0]" is 12 characters, so a path written out for all 10,000 levels would
        // take about 120,000. Staying under 400 shows that it was shortened.
        EXPECT_LT(LongestLine(log), 400u) << c.what;
        EXPECT_EQ(SceneManager::Get().activeSceneName(), "Before") << c.what << ": the running scene stays";
    }
}

// Guards against a limit that is too strict: 40 children make 80 nested objects and arrays, plus
// the few around them, which is still under 128.
TEST(HostileNesting, ChildrenWithinTheLimitStillLoad) {
    TestWorld world;
    EXPECT_NE(world.LoadScene(R"({ "format": 1, "objects": [ )" +
                              Nest(40, R"({ "name": "n", "children": [ )", R"({ "name": "Leaf" })", " ] }") + " ] }"),
              nullptr);
    // Finding the innermost object shows that the whole chain was built, not just accepted.
    EXPECT_NE(GameObject::Find("Leaf"), nullptr);
}

TEST(HostileNesting, AnErrorQuotesOnlyAShortPrefixOfABadValue) {
    TestWorld world;
    LogCapture log;
    const std::string longName(100000, 'x');
    // The JSON is valid and shallow; the load fails because "peer" asks object a for a component
    // with a 100,000-letter name.
    EXPECT_EQ(world.LoadScene(R"({ "format": 1, "objects": [ { "id": "a", "components": [ { "type": "HardeningProbe" } ] },
        { "id": "b", "components": [ { "type": "HardeningProbe", "peer": { "ref": "a", "component": ")" + longName +
                                  R"(" } } ] } ] })"),
              nullptr);
    // Ten letters followed by dots: the name has to be quoted in part and visibly cut.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "xxxxxxxxxx..."));
    EXPECT_LT(LongestLine(log), 400u);
}

TEST(HostileNesting, AnInputScriptNestedDeepIsRefused) {
    TestWorld world;
    LogCapture log;
    ScriptedInput script;
    // Scripts go through their own Parse, so the depth limit is checked here separately from
    // scenes.
    EXPECT_FALSE(script.Parse(R"({ "steps": [ { "frame": 1, "connect": )" + Nest(60000, "[", "\"gamepad\"", "]") + " } ] }",
                              "deep.json"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "input script deep.json: values nest deeper than 128 levels"));
    EXPECT_LT(LongestLine(log), 400u);
    // Without this, the nesting error from the first script would still be in the log during the
    // checks on the second.
    log.Clear();
    EXPECT_FALSE(script.Parse(R"({ "steps": [ { "frame": 1, "connect": ")" + std::string(100000, 'k') + R"(" } ] })",
                              "long.json"));
    // No closing quote is expected after the letters, because the device name is cut to a prefix.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "unknown device \"kkkk"));
    EXPECT_LT(LongestLine(log), 400u);
}

TEST(HostileNesting, AnAudioMixerNestedDeepIsRefused) {
    const std::string text = R"({ "groups": [ { "name": "Music", "volume": )" + Nest(60000, "[", "1", "]") + " } ] }";
    std::string error;
    // The mixer reports through the error string instead of the log, so the message and its length
    // are checked there. The bytes are passed as a pointer and size into text, which has to stay
    // alive during the call.
    auto mixer = AudioMixer::FromJson({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, "deep.mixer", &error);
    EXPECT_EQ(mixer, nullptr);
    EXPECT_NE(error.find("audio mixer \"deep.mixer\": values nest deeper than 128 levels"), std::string::npos) << error;
    EXPECT_LT(error.size(), 400u);
}

TEST(HostileNesting, AFailedTemplateIsReadAndReportedOnceInALoad) {
    TempDir dir;
    dir.Write("build.json", R"({ "format": 1, "scenes": [] })");
    // The template lists itself as a child, so expanding it would never end unless the loader
    // notices the cycle.
    dir.Write("templates/Loop.json", R"({ "format": 1, "objects": [ { "name": "Loop", "children": [ { "template": "Loop" } ] } ] })");
    TestWorld world;
    DataLibrary::Get().SetRoot(dir.path());
    LogCapture log;
    // Four uses in a single load: the scene is refused, but the failure has to be remembered after
    // the first use.
    EXPECT_EQ(world.LoadScene(R"({ "format": 1, "objects": [ { "template": "Loop" }, { "template": "Loop" },
                                  { "template": "Loop" }, { "template": "Loop" } ] })"),
              nullptr);
    int itself = 0;
    // Each matching line adds 1, so a report for every use would give 4 instead of 1.
    for (const auto& e : log.entries()) itself += e.text.find("contains an instance of itself") != std::string::npos;
    EXPECT_EQ(itself, 1);
}

}  // namespace
