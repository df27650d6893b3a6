// Schema<T>: what a component class describes about itself in its static Describe, and
// ENGINE_REGISTER, which adds the class to the registry at start-up.
//
//   void Door::Describe(engine::Schema<Door>& s) {
//       s.field("speed", &Door::speed).op("Close", &Door::Close);
//   }
//   ENGINE_REGISTER(Door);
#pragma once
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <vector>
#include "engine/scene/Asset.h"
#include "engine/scene/Callbacks.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"

namespace engine {

namespace detail {

// Compile-time tests by which the templates below pick a branch. For std::vector<Ref<Door>>, Elem
// is Ref<Door>, whose Target is Door.
template <class V> struct IsVector : std::false_type {};
template <class V> struct IsVector<std::vector<V>> : std::true_type { using Elem = V; };
template <class V> struct IsRef : std::false_type {};
template <class V> struct IsRef<Ref<V>> : std::true_type { using Target = V; };
template <class V> struct IsShared : std::false_type {};
template <class V> struct IsShared<std::shared_ptr<V>> : std::true_type { using Target = V; };

template <class T> std::string TypeNameOf();

template <class V>
const ValueType& ValueTypeOf();

// Fills in the kind and the accessors that let code holding a plain void* work on a V. Accessors
// that do not fit the kind stay empty, so callers test them first, as RefFieldOf does.
// Ref<GameObject> has to come before the general Ref branch, which admits component targets alone.
template <class V>
ValueType MakeValueType() {
    ValueType t{};
    if constexpr (std::is_same_v<V, bool>) t.kind = FieldKind::Bool;
    else if constexpr (std::is_same_v<V, int>) t.kind = FieldKind::Int;
    else if constexpr (std::is_same_v<V, float>) t.kind = FieldKind::Float;
    else if constexpr (std::is_same_v<V, std::string>) t.kind = FieldKind::String;
    else if constexpr (std::is_enum_v<V>) {
        t.kind = FieldKind::Enum;
        t.setInt = [](void* f, int v) { *static_cast<V*>(f) = static_cast<V>(v); };
        t.getInt = [](const void* f) { return static_cast<int>(*static_cast<const V*>(f)); };
    } else if constexpr (std::is_same_v<V, Vector2>) t.kind = FieldKind::Vector2;
    else if constexpr (std::is_same_v<V, Vector3>) t.kind = FieldKind::Vector3;
    else if constexpr (std::is_same_v<V, Quaternion>) t.kind = FieldKind::Quaternion;
    else if constexpr (std::is_same_v<V, Color>) t.kind = FieldKind::Color;
    else if constexpr (std::is_same_v<V, LayerMask>) t.kind = FieldKind::LayerMask;
    else if constexpr (std::is_same_v<V, CallbackList>) t.kind = FieldKind::Callbacks;
    else if constexpr (std::is_same_v<V, Ref<GameObject>>) {
        t.kind = FieldKind::GameObjectRef;
        t.getRef = [](const void* f) -> Object* { return static_cast<const Ref<GameObject>*>(f)->get(); };
    }
    else if constexpr (IsRef<V>::value) {
        using C = typename IsRef<V>::Target;
        static_assert(std::is_base_of_v<Component, C>, "Ref fields point at GameObjects or components");
        t.kind = FieldKind::ComponentRef;
        t.refType = TypeNameOf<C>();
        t.assignComponent = [](void* f, Component* c) {
            // A component of another class is refused and the field keeps its value; a null
            // component passes the test and clears the reference.
            auto* typed = dynamic_cast<C*>(c);
            if (c && !typed) return false;
            *static_cast<Ref<C>*>(f) = Ref<C>(typed);
            return true;
        };
        t.getRef = [](const void* f) -> Object* { return static_cast<const Ref<C>*>(f)->get(); };
    } else if constexpr (IsShared<V>::value) {
        using A = typename IsShared<V>::Target;
        static_assert(std::is_base_of_v<Asset, A>, "shared_ptr fields hold assets");
        t.kind = FieldKind::Asset;
        t.refType = A::kAssetType;
        t.assignAsset = [](void* f, std::shared_ptr<Asset> a) {
            // As for components, null clears the field. The cast pointer shares ownership with the
            // one passed in.
            auto typed = std::dynamic_pointer_cast<A>(a);
            if (a && !typed) return false;
            *static_cast<std::shared_ptr<A>*>(f) = typed;
            return true;
        };
    } else if constexpr (IsVector<V>::value) {
        using E = typename IsVector<V>::Elem;
        t.kind = FieldKind::List;
        t.element = &ValueTypeOf<E>();
        t.size = [](const void* l) { return static_cast<const V*>(l)->size(); };
        // Growing adds value-initialised items and shrinking drops the tail; either may leave
        // pointers handed out earlier by at dangling, so resize first and take addresses after.
        t.resize = [](void* l, size_t n) { static_cast<V*>(l)->resize(n); };
        t.at = [](void* l, size_t i) -> void* {
            if constexpr (std::is_same_v<E, bool>) {
                return nullptr;  // std::vector<bool> has no addressable items; use std::vector<int>
            } else {
                return &(*static_cast<V*>(l))[i];
            }
        };
    } else {
        static_assert(sizeof(V) == 0, "this field type cannot be described in a schema");
    }
    return t;
}

template <class V>
const ValueType& ValueTypeOf() {
    // One ValueType per V, built on first use, so it is ready even while start-up registration is
    // running. Its address also serves as the type's identity, which FieldOf compares; pointing a
    // field at a copy would break that test.
    static const ValueType t = MakeValueType<V>();
    return t;
}

// After copying a field into a clone, point references into the copied hierarchy at the copies.
template <class V>
void Remap(V& v, const RemapTable& m) {
    // An unset reference, or one whose target is not in the table, is left as it is: a cloned
    // door's reference to its own handle moves to the copied handle, while one to a lamp elsewhere
    // still means that lamp.
    if constexpr (IsRef<V>::value) {
        using C = typename IsRef<V>::Target;
        if (auto* p = v.get()) {
            auto it = m.find(p);
            if (it != m.end()) v = Ref<C>(dynamic_cast<C*>(it->second));
        }
    } else if constexpr (IsVector<V>::value && !std::is_same_v<V, std::vector<bool>>) {
        // Recurses into the items, so nested lists are covered; for items such as int no branch
        // applies and the call does nothing. std::vector<bool> is kept out because its items are
        // proxies that auto& cannot bind to.
        for (auto& e : v) Remap(e, m);
    } else if constexpr (std::is_same_v<V, CallbackList>) {
        for (auto& c : v.calls) {
            Remap(c.target, m);
            if (auto* o = std::get_if<Ref<Object>>(&c.arg)) Remap(*o, m);
        }
    }
}

// Finds at compile time which hooks T redeclares. Naming an inherited member through T gives a
// pointer typed by the class that declared it: without an Update of its own or from a class in
// between, &Door::Update has the type of &Behaviour::Update and sets no bit; with one, the types
// differ and kHookUpdate is set.
template <class T>
constexpr uint32_t HookFlagsOf() {
    uint32_t f = 0;
    if constexpr (std::is_base_of_v<Behaviour, T>) {
#define ENGINE_HOOK_BIT(fn, bit) \
    if constexpr (!std::is_same_v<decltype(&T::fn), decltype(&Behaviour::fn)>) f |= bit;
        ENGINE_HOOK_BIT(Awake, kHookAwake)
        ENGINE_HOOK_BIT(OnEnable, kHookOnEnable)
        ENGINE_HOOK_BIT(Start, kHookStart)
        ENGINE_HOOK_BIT(FixedUpdate, kHookFixedUpdate)
        ENGINE_HOOK_BIT(Update, kHookUpdate)
        ENGINE_HOOK_BIT(LateUpdate, kHookLateUpdate)
        ENGINE_HOOK_BIT(OnDisable, kHookOnDisable)
        ENGINE_HOOK_BIT(OnDestroy, kHookOnDestroy)
        ENGINE_HOOK_BIT(OnTriggerEnter, kHookTriggerEnter)
        ENGINE_HOOK_BIT(OnTriggerStay, kHookTriggerStay)
        ENGINE_HOOK_BIT(OnTriggerExit, kHookTriggerExit)
        ENGINE_HOOK_BIT(OnCollisionEnter, kHookCollisionEnter)
        ENGINE_HOOK_BIT(OnCollisionStay, kHookCollisionStay)
        ENGINE_HOOK_BIT(OnCollisionExit, kHookCollisionExit)
        ENGINE_HOOK_BIT(OnApplicationQuit, kHookOnApplicationQuit)
#undef ENGINE_HOOK_BIT
    }
    return f;
}

std::string Demangle(const char* name);

template <class T> struct ExplicitName { static inline const char* value = nullptr; };

template <class T>
std::string TypeNameOf() {
    // A registered name wins. Otherwise everything up to the last :: is cut off, so engine::Button
    // becomes Button.
    if (ExplicitName<T>::value) return ExplicitName<T>::value;
    std::string n = Demangle(typeid(T).name());
    auto p = n.rfind("::");
    return p == std::string::npos ? n : n.substr(p + 2);
}

template <class A>
bool ConvertArg(const OpArg& in, A& out);

}  // namespace detail

// Writes straight into the TypeInfo it was given and keeps nothing else, so that object must
// outlive the schema.
template <class T>
class Schema {
public:
    explicit Schema(TypeInfo& info) : info_(info) {}

    template <class C, class V>
    Schema& field(std::string name, V C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the field must belong to this class or a base");
        FieldInfo f;
        f.name = std::move(name);
        f.type = &detail::ValueTypeOf<V>();
        f.ptr = [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); };
        f.copy = [member](Component& dst, const Component& src, const RemapTable& m) {
            V& d = static_cast<T&>(dst).*member;
            // Plain assignment first, then Remap on the result; without the second step a clone
            // would go on referring to parts of the original.
            d = static_cast<const T&>(src).*member;
            detail::Remap(d, m);
        };
        // A name described twice keeps its place in the list but takes the later description. This
        // lets a class redefine a base's field, provided it calls inherit first; called
        // afterwards, the base's version would win.
        for (auto& existing : info_.fields)
            if (existing.name == f.name) {
                existing = std::move(f);
                return *this;
            }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // An operation by name: a member function taking nothing, or one int, float, bool,
    // string, GameObject* / Ref<...> argument. Its result, if any, is dropped.
    template <class C, class R, class... A>
    Schema& op(std::string name, R (C::*fn)(A...)) {
        static_assert(std::is_base_of_v<C, T>, "the operation must belong to this class or a base");
        static_assert(sizeof...(A) <= 1, "operations take at most one argument");
        OpInfo o;
        o.name = std::move(name);
        if constexpr (sizeof...(A) == 0) {
            o.arg = ArgKind::None;
            o.call = [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); };
        } else {
            using Arg = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;
            // Arg has lost const and reference, so a const std::string& parameter counts as
            // String.
            o.arg = ArgKindOf<Arg>();
            o.call = [fn, opName = o.name](Component& c, const OpArg& in) {
                Arg a{};
                detail::ConvertArg(in, a);
                (static_cast<T&>(c).*fn)(a);
            };
        }
        for (auto& existing : info_.ops)
            if (existing.name == o.name) {
                existing = std::move(o);
                return *this;
            }
        info_.ops.push_back(std::move(o));
        return *this;
    }
    // Takes in the fields and operations a base class describes.
    template <class B>
    Schema& inherit() {
        static_assert(std::is_base_of_v<B, T>);
        // The base describes itself through its own Schema type but into the same TypeInfo, so its
        // entries land in this class's lists.
        Schema<B> base(info_);
        B::Describe(base);
        return *this;
    }

    TypeInfo& info() { return info_; }

private:
    template <class Arg>
    static constexpr ArgKind ArgKindOf() {
        // Enums travel as int. Object is the catch-all, and a type that does not belong there
        // fails to compile in ConvertArg.
        if constexpr (std::is_same_v<Arg, int> || std::is_enum_v<Arg>) return ArgKind::Int;
        else if constexpr (std::is_same_v<Arg, float>) return ArgKind::Float;
        else if constexpr (std::is_same_v<Arg, bool>) return ArgKind::Bool;
        else if constexpr (std::is_same_v<Arg, std::string>) return ArgKind::String;
        else return ArgKind::Object;
    }
    TypeInfo& info_;
};

namespace detail {

// Turns the held argument into an A, allowing a few conversions between numbers. On false, out is
// untouched.
template <class A>
bool ConvertArg(const OpArg& in, A& out) {
    if constexpr (std::is_same_v<A, int> || std::is_enum_v<A>) {
        // A float is cut toward zero, so 2.7 arrives as 2 and -2.7 as -2; true becomes 1.
        if (auto* i = std::get_if<int>(&in)) out = static_cast<A>(*i);
        else if (auto* f = std::get_if<float>(&in)) out = static_cast<A>(static_cast<int>(*f));
        else if (auto* b = std::get_if<bool>(&in)) out = static_cast<A>(*b ? 1 : 0);
        else return false;
    } else if constexpr (std::is_same_v<A, float>) {
        if (auto* f = std::get_if<float>(&in)) out = *f;
        else if (auto* i = std::get_if<int>(&in)) out = static_cast<float>(*i);
        else return false;
    } else if constexpr (std::is_same_v<A, bool>) {
        if (auto* b = std::get_if<bool>(&in)) out = *b;
        else if (auto* i = std::get_if<int>(&in)) out = *i != 0;
        else return false;
    } else if constexpr (std::is_same_v<A, std::string>) {
        if (auto* s = std::get_if<std::string>(&in)) out = *s;
        else return false;
    } else if constexpr (std::is_pointer_v<A>) {
        using P = std::remove_pointer_t<A>;
        if (auto* o = std::get_if<Ref<Object>>(&in)) {
            Object* obj = o->get();
            P* p = dynamic_cast<P*>(obj);
            if (!p) {
                // A GameObject stands for its component and a component for its object.
                if constexpr (std::is_base_of_v<Component, P>) {
                    if (auto* go = dynamic_cast<GameObject*>(obj)) p = go->GetComponent<P>();
                } else if constexpr (std::is_same_v<P, GameObject>) {
                    if (auto* c = dynamic_cast<Component*>(obj)) p = c->gameObject();
                }
            }
            // Null when the reference is empty or nothing fitting was found; that still counts as
            // converted. False is kept for an argument that is not an object reference.
            out = p;
        } else {
            return false;
        }
    } else if constexpr (IsRef<A>::value) {
        using P = typename IsRef<A>::Target;
        P* p = nullptr;
        if (!ConvertArg<P*>(in, p)) return false;
        out = Ref<P>(p);
    } else {
        static_assert(sizeof(A) == 0, "unsupported operation argument type");
    }
    return true;
}

// Asks whether T::Describe accepts a Schema<T>. One inherited from a base takes Schema<Base>&,
// which a Schema<T> does not convert to, so a class without its own Describe gets no fields or
// operations, not even the base's.
template <class T>
concept Describable = requires(Schema<T>& s) { T::Describe(s); };

template <class T>
std::unique_ptr<TypeInfo> MakeTypeInfo(const char* name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name ? name : TypeNameOf<T>();
    info->type = typeid(T);
    info->hooks = HookFlagsOf<T>();
    // An abstract class, or one without a default constructor, is still registered but gets no
    // create function, so callers must test for it.
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info->create = [](GameObject& go) -> Component* { return go.AddComponent<T>(); };
    }
    info->isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    if constexpr (Describable<T>) {
        Schema<T> s(*info);
        T::Describe(s);
    }
    return info;
}

template <class T>
struct Registrar {
    explicit Registrar(const char* name) {
        // The name has to be set before Get, which builds the TypeInfo once and reads it then.
        ExplicitName<T>::value = name;
        Registry::Get<T>();
    }
};

}  // namespace detail

template <class T>
const TypeInfo& Registry::Get() {
    // The static makes the search run once per class; looking in the registry before adding keeps
    // an entry already filed under the same type from being added again.
    static const TypeInfo& info = [] {
        if (const TypeInfo* existing = Find(std::type_index(typeid(T)))) return *existing;
        return static_cast<const TypeInfo&>(Add(detail::MakeTypeInfo<T>(detail::ExplicitName<T>::value)));
    }();
    return info;
}

// A field of a component read by name, for code that must reach a class it cannot include
// (one that is not built yet, or lives on the far side of a dependency). Null when the
// component has no such field or the field holds another type.
template <class V>
V* FieldOf(Component* c, std::string_view name) {
    if (!IsAlive(c)) return nullptr;
    const FieldInfo* f = c->type().FindField(name);
    // Comparing addresses works because ValueTypeOf holds one object per type. The match is exact:
    // a float field asked for as int gives null, which is what makes the cast below valid.
    if (!f || f->type != &detail::ValueTypeOf<V>()) return nullptr;
    return static_cast<V*>(f->ptr(*c));
}

// What an object or component reference field points at, read by name; null when unset,
// dead, or not a reference.
inline Object* RefFieldOf(Component* c, std::string_view name) {
    if (!IsAlive(c)) return nullptr;
    const FieldInfo* f = c->type().FindField(name);
    // getRef is set for GameObject and component references alone, so numbers, assets and lists,
    // even lists of references, end here.
    if (!f || !f->type->getRef) return nullptr;
    return f->type->getRef(f->ptr(*c));
}

}  // namespace engine

// Two steps are needed because ## pastes its operands unexpanded: the outer macro first turns
// __LINE__ into a number, giving a name such as engine_registrar_12.
#define ENGINE_REGISTER_CONCAT2(a, b) a##b
#define ENGINE_REGISTER_CONCAT(a, b) ENGINE_REGISTER_CONCAT2(a, b)
// Registers a component class under its own name; place once in its .cpp at namespace scope.
#define ENGINE_REGISTER(T) \
    static ::engine::detail::Registrar<T> ENGINE_REGISTER_CONCAT(engine_registrar_, __LINE__){#T}
