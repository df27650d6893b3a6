// The proxies scripts see for scene objects, transforms, behaviours and components: a weak
// Ref in a userdata, with the members a level script needs. Opened into every sandboxed
// state by LuaState; a proxy of a destroyed object reads as gone.
#include <array>
#include <cstring>
#include <new>
#include <string>
#include "engine/lua/LuaInternal.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

// Lua reports errors by longjmp, which skips C++ destructors: no function here that can
// raise a Lua error holds an object with a destructor across the raising call.

namespace engine::lua_detail {

namespace {

// Lets scripts hold and use engine objects through userdata that carry a kind and a Ref. PushProxy
// makes such a userdata under the metatable of its kind, and OpenProxies must have created those
// metatables in the state first. Field reads and writes arrive in ProxyIndex and ProxyNewIndex,
// which find the kind with AnyBox, get the object through Live and then compare the key with the
// members of that kind. Methods are handed out as C functions that check their first argument
// again. The registered names are shared by all states of the process, while the metatables belong
// to one state.
struct ProxyName {
    std::string typeName;
    std::string selfField;
};
// Indexed by LuaProxyKind, so the rows must stay in the order of the enum. These are defaults that
// RegisterProxy replaces.
std::array<ProxyName, static_cast<size_t>(LuaProxyKind::Count)> proxyNames = {{
    {"GameObject", "gameObjectProxy"},
    {"Transform", "transformProxy"},
    {"Behaviour", "behaviourProxy"},
    {"Component", "componentProxy"},
}};

// Registry keys of the metatables, in enum order as well. They are separate from the registered
// type names, so renaming a type does not disturb the type checks.
const char* const kProxyMeta[] = {"brim.GameObject", "brim.Transform", "brim.Behaviour", "brim.Component"};

// Lives inside memory that Lua owns and frees without running C++ destructors, so ref is built by
// hand in PushProxy and destroyed by hand in ProxyGc.
struct Box {
    LuaProxyKind kind;
    Ref<Object> ref;
};

Box* TestBox(lua_State* L, int i, LuaProxyKind kind) {
    return static_cast<Box*>(luaL_testudata(L, i, kProxyMeta[static_cast<int>(kind)]));
}
// Tries the metatable of each kind in turn; null means the value is not a proxy at all.
Box* AnyBox(lua_State* L, int i) {
    for (int k = 0; k < static_cast<int>(LuaProxyKind::Count); ++k)
        if (Box* b = TestBox(L, i, static_cast<LuaProxyKind>(k))) return b;
    return nullptr;
}
const char* TypeNameOf(LuaProxyKind kind) { return proxyNames[static_cast<size_t>(kind)].typeName.c_str(); }

// The live object behind a proxy, or a script error naming what is gone.
Object* Live(lua_State* L, int i, LuaProxyKind kind) {
    Box* b = TestBox(L, i, kind);
    if (!b) {
        luaL_error(L, "expected a %s", TypeNameOf(kind));
        // Not reached, since luaL_error does not return. A caller that gets a result from Live
        // therefore has a non-null object of the kind it asked for.
        return nullptr;
    }
    Object* o = b->ref.get();
    if (!o) luaL_error(L, "the %s no longer exists", TypeNameOf(kind));
    return o;
}

}  // namespace

void PushProxy(lua_State* L, LuaProxyKind kind, Object* target) {
    if (!target) {
        lua_pushnil(L);
        return;
    }
    auto* b = static_cast<Box*>(lua_newuserdatauv(L, sizeof(Box), 0));
    b->kind = kind;
    // From the moment the metatable is attached the collector may run ProxyGc on this block, so
    // ref has to be a constructed Ref before that.
    new (&b->ref) Ref<Object>();
    luaL_setmetatable(L, kProxyMeta[static_cast<int>(kind)]);
    // Done after the last Lua call, so no error can jump past the temporary Ref and skip its
    // destructor.
    b->ref = Ref<Object>(target);
}

namespace {

// Picks the most specific kind, because the kind decides which members a script sees. A null
// component fails both casts and reaches PushProxy, which turns it into nil.
void PushComponent(lua_State* L, engine::Component* c) {
    if (dynamic_cast<Transform*>(c)) PushProxy(L, LuaProxyKind::Transform, c);
    else if (dynamic_cast<Behaviour*>(c)) PushProxy(L, LuaProxyKind::Behaviour, c);
    else PushProxy(L, LuaProxyKind::Component, c);
}

int ProxyGc(lua_State* L) {
    if (Box* b = AnyBox(L, 1)) b->ref.~Ref<Object>();
    return 0;
}
// Each PushProxy makes a new userdata, so == needs this to see two proxies of one object as equal.
// The kind is not compared, and a gone object raises no error here. Table keys do not use __eq:
// two proxies of one object are two different keys.
int ProxyEq(lua_State* L) {
    Box* a = AnyBox(L, 1);
    Box* b = AnyBox(L, 2);
    lua_pushboolean(L, a && b && a->ref.raw() == b->ref.raw());
    return 1;
}
int ProxyToString(lua_State* L) {
    Box* b = AnyBox(L, 1);
    // Asks the Ref directly instead of calling Live, so printing a proxy of a destroyed object
    // gives "GameObject (gone)" rather than an error.
    Object* o = b ? b->ref.get() : nullptr;
    if (!b) lua_pushliteral(L, "?");
    else if (!o) lua_pushfstring(L, "%s (gone)", TypeNameOf(b->kind));
    else lua_pushfstring(L, "%s \"%s\"", TypeNameOf(b->kind), o->name().c_str());
    return 1;
}

int GoSetActive(lua_State* L) {
    auto* go = static_cast<GameObject*>(Live(L, 1, LuaProxyKind::GameObject));
    // Lua truth applies: a missing argument or nil deactivates the object, while 0 activates it.
    go->SetActive(lua_toboolean(L, 2));
    return 0;
}
int GoGetComponent(lua_State* L) {
    auto* go = static_cast<GameObject*>(Live(L, 1, LuaProxyKind::GameObject));
    size_t len = 0;
    const char* type = luaL_checklstring(L, 2, &len);
    PushComponent(L, go->GetComponent(std::string_view(type, len)));
    return 1;
}
int TrTranslate(lua_State* L) {
    auto* t = static_cast<Transform*>(Live(L, 1, LuaProxyKind::Transform));
    // Called as t:Translate(v, true), the proxy is argument 1 and the flag argument 3. Without the
    // flag the move is in Space::Self.
    t->Translate(ToVector3(L, 2), lua_toboolean(L, 3) ? Space::World : Space::Self);
    return 0;
}
int TrRotate(lua_State* L) {
    auto* t = static_cast<Transform*>(Live(L, 1, LuaProxyKind::Transform));
    t->Rotate(ToVector3(L, 2), lua_toboolean(L, 3) ? Space::World : Space::Self);
    return 0;
}
int TrGetChild(lua_State* L) {
    auto* t = static_cast<Transform*>(Live(L, 1, LuaProxyKind::Transform));
    lua_Integer i = luaL_checkinteger(L, 2);
    // Indices start at 0, unlike Lua's own lists: with 3 children 0 to 2 are valid and 3 gives
    // nil. The range is checked on the full lua_Integer before the cast to int could cut it.
    PushProxy(L, LuaProxyKind::Transform, i >= 0 && i < t->childCount() ? t->GetChild(static_cast<int>(i)) : nullptr);
    return 1;
}
int TrFind(lua_State* L) {
    auto* t = static_cast<Transform*>(Live(L, 1, LuaProxyKind::Transform));
    size_t len = 0;
    const char* path = luaL_checklstring(L, 2, &len);
    PushProxy(L, LuaProxyKind::Transform, t->Find(std::string_view(path, len)));
    return 1;
}

bool Is(const char* key, const char* name) { return std::strcmp(key, name) == 0; }

// Members every component proxy shares; true when key was one of them.
bool ComponentMember(lua_State* L, engine::Component* c, const char* key) {
    if (Is(key, "gameObject")) PushProxy(L, LuaProxyKind::GameObject, c->gameObject());
    else if (Is(key, "transform")) PushProxy(L, LuaProxyKind::Transform, c->gameObject()->transform());
    else if (Is(key, "name")) lua_pushstring(L, c->gameObject()->name().c_str());
    else return false;
    return true;
}

// Userdata have no fields of their own, so every read of a proxy's field lands here. An unknown
// key gives nil, but any key on a gone object is an error, because Live runs before the key is
// compared.
int ProxyIndex(lua_State* L) {
    Box* b = AnyBox(L, 1);
    const char* key = luaL_checkstring(L, 2);
    if (!b) return 0;
    Object* o = Live(L, 1, b->kind);
    // Compared before the members of the kind, so a registered self field hides a member of the
    // same name. The same userdata is returned, not a new proxy.
    if (Is(key, proxyNames[static_cast<size_t>(b->kind)].selfField.c_str())) {
        lua_pushvalue(L, 1);
        return 1;
    }
    switch (b->kind) {
        case LuaProxyKind::GameObject: {
            auto* go = static_cast<GameObject*>(o);
            if (Is(key, "name")) lua_pushstring(L, go->name().c_str());
            else if (Is(key, "tag")) lua_pushstring(L, go->tag().c_str());
            else if (Is(key, "activeSelf")) lua_pushboolean(L, go->activeSelf());
            else if (Is(key, "activeInHierarchy")) lua_pushboolean(L, go->activeInHierarchy());
            else if (Is(key, "transform")) PushProxy(L, LuaProxyKind::Transform, go->transform());
            else if (Is(key, "SetActive")) lua_pushcfunction(L, GoSetActive);
            else if (Is(key, "GetComponent")) lua_pushcfunction(L, GoGetComponent);
            else lua_pushnil(L);
            return 1;
        }
        case LuaProxyKind::Transform: {
            auto* t = static_cast<Transform*>(o);
            // Vectors are pushed as copies: t.position.x = 5 changes only the copy, and a script
            // moves the object by assigning a whole vector to t.position.
            if (Is(key, "position")) PushVector3(L, t->position());
            else if (Is(key, "localPosition")) PushVector3(L, t->localPosition());
            else if (Is(key, "eulerAngles")) PushVector3(L, t->eulerAngles());
            else if (Is(key, "localEulerAngles")) PushVector3(L, t->localEulerAngles());
            else if (Is(key, "localScale")) PushVector3(L, t->localScale());
            else if (Is(key, "forward")) PushVector3(L, t->forward());
            else if (Is(key, "parent")) PushProxy(L, LuaProxyKind::Transform, t->parent());
            else if (Is(key, "childCount")) lua_pushinteger(L, t->childCount());
            else if (Is(key, "Translate")) lua_pushcfunction(L, TrTranslate);
            else if (Is(key, "Rotate")) lua_pushcfunction(L, TrRotate);
            else if (Is(key, "GetChild")) lua_pushcfunction(L, TrGetChild);
            else if (Is(key, "Find")) lua_pushcfunction(L, TrFind);
            else if (!ComponentMember(L, t, key)) lua_pushnil(L);
            return 1;
        }
        case LuaProxyKind::Behaviour: {
            auto* be = static_cast<Behaviour*>(o);
            if (Is(key, "enabled")) lua_pushboolean(L, be->enabled());
            else if (Is(key, "isActiveAndEnabled")) lua_pushboolean(L, be->isActiveAndEnabled());
            else if (!ComponentMember(L, be, key)) lua_pushnil(L);
            return 1;
        }
        default:
            if (!ComponentMember(L, static_cast<engine::Component*>(o), key)) lua_pushnil(L);
            return 1;
    }
}

int ProxyNewIndex(lua_State* L) {
    Box* b = AnyBox(L, 1);
    const char* key = luaL_checkstring(L, 2);
    if (!b) return 0;
    Object* o = Live(L, 1, b->kind);
    if (b->kind == LuaProxyKind::GameObject && Is(key, "name")) {
        size_t len = 0;
        const char* s = luaL_checklstring(L, 3, &len);
        // The temporary string is made only after luaL_checklstring, which may raise, has
        // returned.
        static_cast<GameObject*>(o)->SetName(std::string(s, len));
        return 0;
    }
    if (b->kind == LuaProxyKind::Behaviour && Is(key, "enabled")) {
        static_cast<Behaviour*>(o)->SetEnabled(lua_toboolean(L, 3));
        return 0;
    }
    if (b->kind == LuaProxyKind::Transform) {
        auto* t = static_cast<Transform*>(o);
        // ToVector3 raises on a bad value before the setter runs, so a refused assignment leaves
        // the transform as it was. The comma returns 0, the count of Lua results.
        if (Is(key, "position")) return t->SetPosition(ToVector3(L, 3)), 0;
        if (Is(key, "localPosition")) return t->SetLocalPosition(ToVector3(L, 3)), 0;
        if (Is(key, "eulerAngles")) return t->SetEulerAngles(ToVector3(L, 3)), 0;
        if (Is(key, "localEulerAngles")) return t->SetLocalEulerAngles(ToVector3(L, 3)), 0;
        if (Is(key, "localScale")) return t->SetLocalScale(ToVector3(L, 3)), 0;
    }
    // Reached by unknown keys and by readable ones with no setter, such as forward:
    // "Transform.forward cannot be set".
    return luaL_error(L, "%s.%s cannot be set", TypeNameOf(b->kind), key);
}

}  // namespace

void OpenProxies(lua_State* L) {
    const luaL_Reg proxyMeta[] = {{"__index", ProxyIndex}, {"__newindex", ProxyNewIndex}, {"__gc", ProxyGc},
                                  {"__eq", ProxyEq},       {"__tostring", ProxyToString}, {nullptr, nullptr}};
    for (const char* meta : kProxyMeta) {
        luaL_newmetatable(L, meta);
        luaL_setfuncs(L, proxyMeta, 0);
        // With __metatable set to false, Lua's getmetatable returns false and its setmetatable
        // refuses, which keeps the handlers out of a script's hands.
        lua_pushboolean(L, 0);
        lua_setfield(L, -2, "__metatable");
        lua_pop(L, 1);
    }
}

}  // namespace engine::lua_detail

namespace engine {

void LuaState::RegisterProxy(LuaProxyKind kind, const std::string& typeName, const std::string& selfField) {
    // Count is the size of the table and not a kind; as an index it would be one past the end.
    if (kind == LuaProxyKind::Count) return;
    // Names are looked up at each use, so this also renames proxies that already exist, in every
    // state.
    lua_detail::proxyNames[static_cast<size_t>(kind)] = {typeName, selfField};
}

}  // namespace engine
