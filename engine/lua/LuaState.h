// One sandboxed Lua 5.4 interpreter: the scripts of custom levels (src/customlevels) each
// get their own. A script is outside input, so the state it runs in holds only the base
// functions without load, loadfile, dofile, require or metatables; string without dump;
// table; math; bit32 (our own); and os.clock, os.date, os.time, os.difftime. There is no
// io, debug, coroutine or package. Every call into the script is protected, counted in
// instructions (a call that runs past its budget is stopped, and pcall cannot swallow the
// stop) and bounded in memory (the state's allocator refuses past its cap).
//
// Scene objects, transforms, behaviours and components reach a script as proxies holding
// a weak Ref: a proxy of a destroyed object reads as gone instead of dangling. Vectors
// of two and three components are values with their arithmetic. The names under which
// the proxy types and their self field appear are registered once per process with
// RegisterProxy (the game names them).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct lua_State;

namespace engine {

class Object;

enum class LuaProxyKind { GameObject = 0, Transform = 1, Behaviour = 2, Component = 3, Count = 4 };

class LuaState {
public:
    // A frame's worth of work for a level script even on a slow phone; an endless loop
    // is stopped after about a tenth of a second.
    static constexpr int64_t kDefaultInstructionBudget = 20'000'000;
    // Level scripts keep a few tables of positions; 32 MB is far past that and far below
    // what would hurt the game.
    static constexpr size_t kDefaultMemoryCap = 32u << 20;

    // chunkName names the script in error messages ("Level.brimlevel: scripts/move.lua").
    explicit LuaState(std::string chunkName, int64_t instructionBudget = kDefaultInstructionBudget,
                      size_t memoryCap = kDefaultMemoryCap);
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    // False when the interpreter could not be made (no memory); nothing else works then.
    bool ok() const;

    // Runs a script's source text (bytecode is refused); false with the message in error.
    bool Run(std::string_view source, std::string& error);

    enum class CallResult { Skipped, Done, Failed };
    // Calls a global function with no arguments, results ignored. A global that is missing,
    // nil, NaN or not a function is Skipped.
    CallResult CallGlobal(const char* name, std::string& error);

    // Where the script's print goes (a line per call); nowhere until set.
    void SetPrint(std::function<void(const std::string& line)> print);
    // Sets a global to a proxy of an object (null sets nil).
    void SetGlobalProxy(const char* name, LuaProxyKind kind, Object* target);
    // Sets a global to a fresh empty table.
    void SetGlobalTable(const char* name);

    // True once a call was stopped for running past its budget or its memory.
    bool stopped() const;
    size_t memoryUsed() const;

    // The type name a kind shows in messages and the name of the field that gives the
    // proxy back ("entiton" for a scene object); vector2/vector3 name the constructors.
    static void RegisterProxy(LuaProxyKind kind, const std::string& typeName, const std::string& selfField);
    static void RegisterVectors(const std::string& vector2, const std::string& vector3);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
