// The script sandbox: what a custom level's Lua may and may not reach, and how a hostile
// script is stopped without taking the game with it.
#include <gtest/gtest.h>
#include <string>
#include "engine/lua/LuaState.h"
#include "support/TestWorld.h"

using engine::LuaState;

namespace {

// A budget small enough that an endless loop ends at once in a test.
constexpr int64_t kTestBudget = 2'000'000;

// Keeps the result of a run together with its message, because the tests need both: a script that
// fails without saying why counts as a failure too.
struct Outcome {
    bool ran;
    std::string error;
};

// Builds a new LuaState for each script, so a state that ran out of budget or memory in one case
// cannot decide the result of the next. The small budget applies here, not the default one.
Outcome RunScript(const std::string& source) {
    LuaState lua("test.lua", kTestBudget);
    Outcome o{};
    o.ran = lua.Run(source, o.error);
    return o;
}

// Each case pairs a label for the failure message with a script that must end in an error. The
// early ones call functions that would reach files, the process or shared tables; the later ones
// try to use up time, memory or stack.
TEST(Sandbox, HostileScriptsFailWithAnErrorInsteadOfReachingOut) {
    struct Case {
        const char* what;
        const char* source;
    };
    // Several cases close a gap left by a simpler one. An endless loop behind pcall checks that
    // the script cannot catch the stop and carry on. Repeating an empty string allocates nothing,
    // so a memory limit alone would not end it. The costly pattern spends its time backtracking
    // inside a single library call, where counting Lua instructions sees nothing. The bytecode
    // case starts with the escape byte that marks a precompiled Lua chunk.
    const Case cases[] = {
        {"io.open", "io.open('/etc/passwd')"},
        {"os.execute", "os.execute('true')"},
        {"os.remove", "os.remove('/tmp/x')"},
        {"os.exit", "os.exit(1)"},
        {"os.getenv", "return os.getenv('HOME')"},
        {"load", "load('return 1')()"},
        {"loadstring", "loadstring('return 1')()"},
        {"dofile", "dofile('/etc/passwd')"},
        {"loadfile", "loadfile('/etc/passwd')"},
        {"require", "require('os')"},
        {"string.dump", "string.dump(function() end)"},
        {"setmetatable on strings", "setmetatable('', {})"},
        {"getmetatable of strings", "getmetatable('').__index.rep = nil"},
        {"debug", "debug.getinfo(1)"},
        {"coroutine", "coroutine.wrap(function() end)()"},
        {"package", "package.loadlib('libc.so.6', 'system')"},
        {"bytecode", "\x1bLua"},
        {"endless loop", "while true do end"},
        {"endless loop behind pcall", "while true do pcall(function() while true do end end) end"},
        {"string.rep to gigabytes", "local s = string.rep('x', 1 << 30)"},
        {"repeating nothing for ever", "while true do local s = string.rep('', 1 << 62) end"},
        {"a table that grows for ever", "local t = {} local i = 0 while true do i = i + 1 t[i] = {i} end"},
        {"memory bomb behind pcall", "local t = {} while true do pcall(function() t[#t + 1] = string.rep('y', 1 << 20) end) end"},
        {"deep recursion", "local function f(n) return 1 + f(n + 1) end f(1)"},
        {"deep recursion that allocates at every level", "local function f() local t = {1, 2, 3} return f() + #t end f()"},
        {"costly pattern", "local s = string.rep('a', 100000) s:find('a*a*a*a*b')"},
        {"table.move over every index", "table.move({}, 1, math.maxinteger, 2)"},
    };
    for (const auto& c : cases) {
        Outcome o = RunScript(c.source);
        // EXPECT rather than ASSERT, so one script that gets through does not hide the results of
        // those after it.
        EXPECT_FALSE(o.ran) << c.what;
        EXPECT_FALSE(o.error.empty()) << c.what;
    }
}

// Runs with the default budget and gathers each printed line through the SetPrint callback, which
// receives the line without its newline.
TEST(Sandbox, TheAllowedLibrariesWork) {
    LuaState lua("test.lua");
    std::string printed;
    lua.SetPrint([&](const std::string& line) { printed += line + "\n"; });
    std::string error;
    ASSERT_TRUE(lua.Run(R"(
        local t = {3, 1, 2}
        table.sort(t)
        print(table.concat(t, ","), string.format("%d", 7), math.max(1, 5), ("ab"):upper())
        print(bit32.band(0xFF, 0x0F), bit32.bor(1, 2), bit32.lshift(1, 4), bit32.bnot(0), bit32.extract(0xF0, 4, 4))
        print(type(os.time()), type(os.clock()), pcall(error, "caught"))
        local v = Vector3(1, 2, 3) + Vector3(1, 1, 1) * 2
        print(v.x, v.y, v.z, Vector2(3, 4).magnitude)
    )", error)) << error;
    // Arguments of print are joined by tabs. bnot(0) gives 4294967295 because bit32 works on
    // unsigned 32-bit values, and extract(0xF0, 4, 4) takes four bits from bit 4, giving 15. The
    // vector is (1,2,3) + (2,2,2) = (3,4,5), printed as floats, and (3,4) has length 5.
    EXPECT_EQ(printed, "1,2,3\t7\t5\tAB\n15\t3\t16\t4294967295\t15\nnumber\tnumber\tfalse\tcaught\n3.0\t4.0\t5.0\t5.0\n");
}

TEST(Sandbox, AStoppedStateRunsNothingMore) {
    LuaState lua("test.lua", kTestBudget);
    std::string error;
    // Running the source only defines Update, so it ends within the budget; the loop starts with
    // the first CallGlobal.
    ASSERT_TRUE(lua.Run("function Update() while true do end end", error));
    EXPECT_EQ(lua.CallGlobal("Update", error), LuaState::CallResult::Failed);
    EXPECT_TRUE(lua.stopped());
    // The second call gives Skipped, not Failed: a stopped state does not enter the function
    // again, so the same error is not raised on every call.
    EXPECT_EQ(lua.CallGlobal("Update", error), LuaState::CallResult::Skipped);
}

// Covers a name never assigned, a NaN and a plain number. A script need not define every callback,
// so these are told apart from a call that failed.
TEST(Sandbox, MissingOrNonFunctionGlobalsAreSkipped) {
    LuaState lua("test.lua");
    std::string error;
    ASSERT_TRUE(lua.Run("NotAFunction = 0/0 Number = 3", error));
    for (const char* name : {"Missing", "NotAFunction", "Number"})
        EXPECT_EQ(lua.CallGlobal(name, error), LuaState::CallResult::Skipped) << name;
}

TEST(Sandbox, ProxiesOfDestroyedObjectsReadAsGone) {
    testing_support::TestWorld world;
    engine::GameObject* go = world.Make("Box", {1, 2, 3});
    LuaState lua("test.lua");
    lua.SetGlobalProxy("box", engine::LuaProxyKind::GameObject, go);
    std::string error;
    // Move goes through the proxy twice, once to read the position and once to write it.
    ASSERT_TRUE(lua.Run("function Move() box.transform.position = box.transform.position + Vector3(0, 1, 0) end", error));
    ASSERT_EQ(lua.CallGlobal("Move", error), LuaState::CallResult::Done) << error;
    // Starting from y = 2, one call adds 1. This proves the proxy worked before the object is
    // destroyed, so the later failure can only come from the destruction.
    EXPECT_NEAR(go->transform()->position().y, 3, 1e-5);
    engine::DestroyImmediate(go);
    // The global box still exists in Lua after its object is gone; using it must raise a script
    // error rather than follow the old pointer.
    EXPECT_EQ(lua.CallGlobal("Move", error), LuaState::CallResult::Failed);
    EXPECT_NE(error.find("no longer exists"), std::string::npos) << error;
}

// 0/0 is NaN and math.huge is infinity. Both runs must fail, and the final check shows that
// neither wrote x before failing.
TEST(Sandbox, NonFiniteVectorsNeverReachATransform) {
    testing_support::TestWorld world;
    engine::GameObject* go = world.Make("Box");
    LuaState lua("test.lua");
    lua.SetGlobalProxy("box", engine::LuaProxyKind::GameObject, go);
    std::string error;
    EXPECT_FALSE(lua.Run("box.transform.position = Vector3(0/0, 1, 1)", error));
    EXPECT_FALSE(lua.Run("box.transform.position = Vector3(math.huge, 1, 1)", error));
    EXPECT_EQ(go->transform()->position().x, 0);
}

}  // namespace
