#include "engine/data/SceneBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include "engine/core/Log.h"
#include "engine/data/AssetPackage.h"
#include "engine/data/DataLibrary.h"
#include "engine/data/JsonLimits.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Schema.h"

namespace engine {

using nlohmann::json;

namespace {
const char* const kObjectKeys[] = {"id",       "name",     "tag",   "layer",      "active", "position",
                                   "rotation", "scale",    "components", "children"};
const char* const kInstanceKeys[] = {"template", "id",       "name",  "tag", "layer",
                                     "active",   "position", "rotation", "scale", "set"};

template <size_t N>
bool OneOf(const std::string& key, const char* const (&list)[N]) {
    return std::find_if(std::begin(list), std::end(list), [&](const char* k) { return key == k; }) != std::end(list);
}

std::string KindName(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "true/false";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "a whole number";
        case json::value_t::number_float: return "a number with a fraction";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "a list";
        case json::value_t::object: return "an object";
        default: return "something else";
    }
}

// A number beyond what a float holds would silently become infinity in the level.
bool ReadFloat(const json& v, float& out, std::string& error) {
    if (!v.is_number()) {
        error = "expected a number, got " + KindName(v);
        return false;
    }
    double d = v.get<double>();
    if (std::fabs(d) > std::numeric_limits<float>::max()) {
        error = "the number " + v.dump() + " is too large for a 32-bit number";
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool ReadNumbers(const json& v, size_t minCount, size_t maxCount, float* out, std::string& error) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) {
        error = "expected a list of " +
                (minCount == maxCount ? std::to_string(minCount) : std::to_string(minCount) + " or " + std::to_string(maxCount)) +
                " numbers, got " + KindName(v);
        return false;
    }
    for (size_t i = 0; i < v.size(); ++i) {
        if (!ReadFloat(v[i], out[i], error)) {
            error = "item " + std::to_string(i) + ": " + error;
            return false;
        }
    }
    return true;
}

bool ReadInt(const json& v, int& out, std::string& error) {
    if (!v.is_number_integer()) {
        error = "expected a whole number, got " + KindName(v);
        return false;
    }
    // Unsigned values above the signed range come in as number_unsigned.
    if (v.is_number_unsigned() ? v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())
                               : (v.get<int64_t>() < std::numeric_limits<int>::min() ||
                                  v.get<int64_t>() > std::numeric_limits<int>::max())) {
        error = "the number " + v.dump() + " does not fit a 32-bit whole number";
        return false;
    }
    out = v.get<int>();
    return true;
}

bool ReadLayer(const json& v, int& out, std::string& error) {
    if (v.is_string()) {
        int l = LayerMask::NameToLayer(v.get<std::string>());
        if (l < 0) {
            error = "no layer is named \"" + v.get<std::string>() + "\"";
            return false;
        }
        out = l;
        return true;
    }
    if (!ReadInt(v, out, error)) return false;
    if (out < 0 || out > 31) {
        error = "a layer is 0 to 31, got " + std::to_string(out);
        return false;
    }
    return true;
}
}  // namespace

std::string DescribeObject(const json& o, const std::string& path) {
    if (o.is_object()) {
        auto id = o.find("id");
        if (id != o.end() && id->is_string()) return "object \"" + id->get<std::string>() + "\"";
        auto name = o.find("name");
        if (name != o.end() && name->is_string())
            return "object \"" + name->get<std::string>() + "\" (no id, at " + path + ")";
    }
    return "object at " + path + " (no id)";
}

SceneBuilder::SceneBuilder(DataLibrary& library, std::string file) : library_(library), file_(std::move(file)) {}

void SceneBuilder::Error(const std::string& where, const std::string& field, const std::string& message) {
    std::string line = file_;
    if (!where.empty()) line += ": " + where;
    if (!field.empty()) line += (where.empty() ? ": " : ", ") + std::string("field \"") + field + "\"";
    line += ": " + message;
    errors_.push_back(std::move(line));
}

bool SceneBuilder::Build(const json& doc, Scene* scene, std::vector<GameObject*>& roots,
                         const std::string& templateName) {
    roots.clear();
    if (!doc.is_object()) {
        Error("", "", "the file does not hold an object");
        return false;
    }
    // Building recurses through children and copies values; a hostile nesting must stop here.
    if (std::string deep = JsonDepthProblem(doc); !deep.empty()) {
        Error("", "", deep);
        return false;
    }
    auto fmt = doc.find("format");
    if (fmt == doc.end() || !fmt->is_number_integer() || fmt->get<int64_t>() != 1) {
        Error("", "format", "expected \"format\": 1");
        return false;
    }
    for (auto& [key, _] : doc.items())
        if (key != "format" && key != "objects") Error("", key, "unknown key at the top of the file");
    auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_array()) {
        Error("", "objects", "expected a list of objects");
        return false;
    }
    if (!templateName.empty() && objects->size() != 1) {
        Error("", "objects", "a template holds exactly one root object, this one has " +
                                 std::to_string(objects->size()));
        return false;
    }
    if (!errors_.empty()) return false;

    Engine& engine = Engine::current();
    ActivationBatch batch;
    // First every object and component, so that references may point forward.
    for (size_t i = 0; i < objects->size(); ++i) {
        GameObject* go = MakeObject((*objects)[i], nullptr, scene, "objects[" + std::to_string(i) + "]");
        if (go) {
            made_.push_back(go);
            roots.push_back(go);
        }
    }
    if (!templateName.empty() && errors_.empty() && !roots.empty()) library_.SetTemplateRoot(templateName, roots[0]);
    // Then the fields.
    if (errors_.empty())
        for (const auto& p : pending_) ApplyFields(p);

    if (!errors_.empty()) {
        for (GameObject* go : made_) engine.DestroyImmediate(go);
        made_.clear();
        roots.clear();
        return false;
    }
    return true;
}

GameObject* SceneBuilder::MakeObject(const json& o, GameObject* parent, Scene* scene, const std::string& path) {
    std::string where = DescribeObject(o, path);
    if (!o.is_object()) {
        Error(where, "", "expected an object, got " + KindName(o));
        return nullptr;
    }
    const bool instance = o.contains("template");
    bool ok = true;
    for (auto& [key, _] : o.items())
        if (!(instance ? OneOf(key, kInstanceKeys) : OneOf(key, kObjectKeys))) {
            Error(where, key, instance && (key == "components" || key == "children")
                                  ? "a template instance takes its components and children from the template"
                                  : "unknown key on an object");
            ok = false;
        }

    std::string id;
    if (auto it = o.find("id"); it != o.end()) {
        if (!it->is_string() || it->get<std::string>().empty()) {
            Error(where, "id", "expected a non-empty string, got " + KindName(*it));
            ok = false;
        } else {
            id = it->get<std::string>();
            if (ids_.count(id)) {
                Error(where, "id", "another object in this file already has this id");
                ok = false;
            }
        }
    }
    std::string name;
    bool hasName = false;
    if (auto it = o.find("name"); it != o.end()) {
        if (!it->is_string()) {
            Error(where, "name", "expected a string, got " + KindName(*it));
            ok = false;
        } else {
            name = it->get<std::string>();
            hasName = true;
        }
    }
    if (!ok) return nullptr;

    Engine& engine = Engine::current();
    GameObject* go = nullptr;
    if (instance) {
        const json& t = o["template"];
        if (!t.is_string()) {
            Error(where, "template", "expected a template name, got " + KindName(t));
            return nullptr;
        }
        std::vector<std::string> templateErrors;
        GameObject* tpl = library_.GetTemplate(t.get<std::string>(), templateErrors, true);
        if (!tpl) {
            for (auto& e : templateErrors) errors_.push_back(e);
            Error(where, "template", "template \"" + t.get<std::string>() + "\" could not be loaded");
            return nullptr;
        }
        go = engine.Instantiate(*tpl, parent ? parent->transform() : nullptr, nullptr, nullptr, false);
        if (!go) {
            Error(where, "template", "template \"" + t.get<std::string>() + "\" could not be copied");
            return nullptr;
        }
        if (!parent) engine.MoveGameObjectToScene(go, scene);
        go->SetName(hasName ? name : tpl->name());
        if (auto it = o.find("set"); it != o.end()) {
            if (!it->is_object()) {
                Error(where, "set", "expected an object of component overrides, got " + KindName(*it));
            } else {
                for (auto& [target, values] : it->items()) {
                    // "Zombie" is a component of the instance's root; "Head/Zombie" one of its child Head.
                    auto slash = target.rfind('/');
                    std::string childPath = slash == std::string::npos ? "" : target.substr(0, slash);
                    std::string typeName = slash == std::string::npos ? target : target.substr(slash + 1);
                    GameObject* holder = go;
                    if (!childPath.empty()) {
                        Transform* child = go->transform()->Find(childPath);
                        if (!child) {
                            Error(where, "set." + target, "the template has no child \"" + childPath + "\"");
                            continue;
                        }
                        holder = child->gameObject();
                    }
                    Component* c = Registry::Find(typeName) ? holder->GetComponent(typeName) : nullptr;
                    if (!c) {
                        Error(where, "set." + target,
                              Registry::Find(typeName) ? "the template's object has no " + typeName + " component"
                                                       : "no component type is named \"" + typeName + "\"");
                        continue;
                    }
                    if (!values.is_object()) {
                        Error(where, "set." + target, "expected an object of field values, got " + KindName(values));
                        continue;
                    }
                    pending_.push_back({c, &values, where, "set." + target, false});
                }
            }
        }
    } else {
        go = engine.CreateObject(hasName ? name : "GameObject", scene);
        if (parent) go->transform()->SetParent(parent->transform(), false);
    }
    if (!id.empty()) ids_[id] = go;
    ApplyObjectValues(o, *go, where);

    if (!instance) {
        if (auto it = o.find("components"); it != o.end()) {
            if (!it->is_array()) {
                Error(where, "components", "expected a list, got " + KindName(*it));
            } else {
                for (const json& c : *it) {
                    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                        Error(where, "components", "every component needs a \"type\" string");
                        continue;
                    }
                    const std::string& typeName = c["type"].get_ref<const std::string&>();
                    const TypeInfo* info = Registry::Find(typeName);
                    if (!info) {
                        Error(where, typeName, "no component type is named \"" + typeName + "\"");
                        continue;
                    }
                    if (info->type == std::type_index(typeid(Transform))) {
                        Error(where, typeName, "position, rotation and scale are set on the object itself");
                        continue;
                    }
                    if (!info->create) {
                        Error(where, typeName, "\"" + typeName + "\" cannot be added: it is abstract");
                        continue;
                    }
                    if (AssetPackage* package = library_.activePackage();
                        package && package->filter() && !package->filter()(typeName)) {
                        Error(where, typeName, "\"" + typeName + "\" is not allowed in a level package");
                        continue;
                    }
                    Component* comp = info->create(*go);
                    if (auto e = c.find("enabled"); e != c.end()) {
                        auto* b = dynamic_cast<Behaviour*>(comp);
                        if (!e->is_boolean()) Error(where, typeName + ".enabled", "expected true or false");
                        else if (!b) Error(where, typeName + ".enabled", "only behaviours can be switched off");
                        else b->SetEnabled(e->get<bool>());
                    }
                    pending_.push_back({comp, &c, where, typeName, true});
                }
            }
        }
        if (auto it = o.find("children"); it != o.end()) {
            if (!it->is_array()) {
                Error(where, "children", "expected a list, got " + KindName(*it));
            } else {
                for (size_t i = 0; i < it->size(); ++i)
                    MakeObject((*it)[i], go, scene, path + ".children[" + std::to_string(i) + "]");
            }
        }
    }
    return go;
}

void SceneBuilder::ApplyObjectValues(const json& o, GameObject& go, const std::string& where) {
    std::string error;
    if (auto it = o.find("tag"); it != o.end()) {
        if (it->is_string()) go.SetTag(it->get<std::string>());
        else Error(where, "tag", "expected a string, got " + KindName(*it));
    }
    if (auto it = o.find("layer"); it != o.end()) {
        int layer = 0;
        if (ReadLayer(*it, layer, error)) go.SetLayer(layer);
        else Error(where, "layer", error);
    }
    if (auto it = o.find("active"); it != o.end()) {
        if (it->is_boolean()) go.SetActive(it->get<bool>());
        else Error(where, "active", "expected true or false, got " + KindName(*it));
    }
    float v[3];
    if (auto it = o.find("position"); it != o.end()) {
        if (ReadNumbers(*it, 3, 3, v, error)) go.transform()->SetLocalPosition({v[0], v[1], v[2]});
        else Error(where, "position", error);
    }
    if (auto it = o.find("rotation"); it != o.end()) {
        if (ReadNumbers(*it, 3, 3, v, error)) go.transform()->SetLocalRotation(Quaternion::Euler(v[0], v[1], v[2]));
        else Error(where, "rotation", error + " (Euler angles in degrees)");
    }
    if (auto it = o.find("scale"); it != o.end()) {
        if (ReadNumbers(*it, 3, 3, v, error)) go.transform()->SetLocalScale({v[0], v[1], v[2]});
        else Error(where, "scale", error);
    }
}

void SceneBuilder::ApplyFields(const PendingFields& p) {
    const TypeInfo& info = p.component->type();
    for (auto& [key, value] : p.values->items()) {
        if (p.componentBlock && (key == "type" || key == "enabled")) continue;
        std::string label = p.prefix + "." + key;
        if (key == "enabled") {
            // An instance may switch off one of its template's behaviours.
            auto* b = dynamic_cast<Behaviour*>(p.component);
            if (!value.is_boolean()) Error(p.where, label, "expected true or false, got " + KindName(value));
            else if (!b) Error(p.where, label, "only behaviours can be switched off");
            else b->SetEnabled(value.get<bool>());
            continue;
        }
        const FieldInfo* f = info.FindField(key);
        if (!f) {
            Error(p.where, label, "\"" + info.name + "\" has no field \"" + key + "\"");
            continue;
        }
        std::string error;
        if (!ApplyValue(*f->type, f->ptr(*p.component), value, error)) Error(p.where, label, error);
    }
}

bool SceneBuilder::ResolveObject(const json& v, GameObject*& out, std::string& error, bool allowComponentKey) {
    out = nullptr;
    if (v.is_null()) return true;
    if (!v.is_object()) {
        error = "expected { \"ref\": id } or { \"template\": name }, got " + KindName(v);
        return false;
    }
    for (auto& [key, _] : v.items())
        if (key != "ref" && key != "template" && !(allowComponentKey && key == "component")) {
            error = "unknown key \"" + key + "\" in a reference";
            return false;
        }
    auto ref = v.find("ref");
    auto tpl = v.find("template");
    if ((ref == v.end()) == (tpl == v.end())) {
        error = "a reference names either \"ref\" or \"template\"";
        return false;
    }
    if (ref != v.end()) {
        if (!ref->is_string()) {
            error = "\"ref\" should be an object id, got " + KindName(*ref);
            return false;
        }
        auto it = ids_.find(ref->get<std::string>());
        if (it == ids_.end()) {
            error = "no object in this file has the id \"" + ref->get<std::string>() + "\"";
            return false;
        }
        out = it->second;
        return true;
    }
    if (!tpl->is_string()) {
        error = "\"template\" should be a template name, got " + KindName(*tpl);
        return false;
    }
    std::vector<std::string> templateErrors;
    out = library_.GetTemplate(tpl->get<std::string>(), templateErrors, false);
    if (!out) {
        for (auto& e : templateErrors) errors_.push_back(e);
        error = "template \"" + tpl->get<std::string>() + "\" could not be loaded";
        return false;
    }
    return true;
}

// A callback target or an object argument: an object, or one of its components when
// "component" names a type.
bool SceneBuilder::ResolveTarget(const json& v, Object*& out, std::string& error) {
    GameObject* go = nullptr;
    if (!ResolveObject(v, go, error, true)) return false;
    out = go;
    if (go && v.contains("component")) {
        const json& c = v["component"];
        if (!c.is_string() || !Registry::Find(c.get<std::string>())) {
            error = "\"component\" should name a component type, got " + JsonQuote(c);
            return false;
        }
        Component* comp = go->GetComponent(c.get<std::string>());
        if (!comp) {
            error = "\"" + go->name() + "\" has no " + c.get<std::string>() + " component";
            return false;
        }
        out = comp;
    }
    return true;
}

bool SceneBuilder::ApplyValue(const ValueType& t, void* field, const json& v, std::string& error) {
    float n[4] = {0, 0, 0, 1};
    switch (t.kind) {
        case FieldKind::Bool:
            if (!v.is_boolean()) {
                error = "expected true or false, got " + KindName(v);
                return false;
            }
            *static_cast<bool*>(field) = v.get<bool>();
            return true;
        case FieldKind::Int: return ReadInt(v, *static_cast<int*>(field), error);
        case FieldKind::Enum: {
            int i = 0;
            if (!ReadInt(v, i, error)) return false;
            t.setInt(field, i);
            return true;
        }
        case FieldKind::Float: return ReadFloat(v, *static_cast<float*>(field), error);
        case FieldKind::String:
            if (!v.is_string()) {
                error = "expected a string, got " + KindName(v);
                return false;
            }
            *static_cast<std::string*>(field) = v.get<std::string>();
            return true;
        case FieldKind::Vector2:
            if (!ReadNumbers(v, 2, 2, n, error)) return false;
            *static_cast<Vector2*>(field) = {n[0], n[1]};
            return true;
        case FieldKind::Vector3:
            if (!ReadNumbers(v, 3, 3, n, error)) return false;
            *static_cast<Vector3*>(field) = {n[0], n[1], n[2]};
            return true;
        case FieldKind::Quaternion:
            if (!ReadNumbers(v, 3, 3, n, error)) {
                error += " (Euler angles in degrees)";
                return false;
            }
            *static_cast<Quaternion*>(field) = Quaternion::Euler(n[0], n[1], n[2]);
            return true;
        case FieldKind::Color:
            if (!ReadNumbers(v, 3, 4, n, error)) return false;
            *static_cast<Color*>(field) = {n[0], n[1], n[2], n[3]};
            return true;
        case FieldKind::LayerMask: {
            // A mask as a number, or a list of layer names and numbers.
            auto& mask = *static_cast<LayerMask*>(field);
            if (v.is_number_integer()) return ReadInt(v, mask.value, error);
            if (!v.is_array()) {
                error = "expected a mask number or a list of layers, got " + KindName(v);
                return false;
            }
            int bits = 0;
            for (const json& item : v) {
                int layer = 0;
                if (!ReadLayer(item, layer, error)) return false;
                bits |= 1 << layer;
            }
            mask.value = bits;
            return true;
        }
        case FieldKind::GameObjectRef: {
            GameObject* go = nullptr;
            if (!ResolveObject(v, go, error, false)) return false;
            *static_cast<Ref<GameObject>*>(field) = Ref<GameObject>(go);
            return true;
        }
        case FieldKind::ComponentRef: {
            GameObject* go = nullptr;
            if (!ResolveObject(v, go, error, true)) return false;
            if (!go) return t.assignComponent(field, nullptr);
            if (auto c = v.find("component"); c != v.end()) {
                if (!c->is_string() || !Registry::Find(c->get<std::string>())) {
                    error = "\"component\" should name a component type, got " + JsonQuote(*c);
                    return false;
                }
                Component* comp = go->GetComponent(c->get<std::string>());
                if (!comp) {
                    error = "\"" + go->name() + "\" has no " + c->get<std::string>() + " component";
                    return false;
                }
                if (!t.assignComponent(field, comp)) {
                    error = c->get<std::string>() + " is not a " + t.refType;
                    return false;
                }
                return true;
            }
            // Without a type named, the first component that fits the field.
            for (auto& comp : go->components())
                if (t.assignComponent(field, comp.get())) return true;
            error = "\"" + go->name() + "\" has no " + t.refType + " component";
            return false;
        }
        case FieldKind::Asset: {
            if (v.is_null()) return t.assignAsset(field, nullptr);
            if (!v.is_string()) {
                error = "expected the path of a " + t.refType + " under the data folder, got " + KindName(v);
                return false;
            }
            std::shared_ptr<Asset> a = library_.GetAsset(t.refType, v.get<std::string>(), error);
            if (!a) return false;
            if (!t.assignAsset(field, a)) {
                error = "\"" + v.get<std::string>() + "\" is not a " + t.refType;
                return false;
            }
            return true;
        }
        case FieldKind::Callbacks: {
            if (!v.is_array()) {
                error = "expected a list of calls, got " + KindName(v);
                return false;
            }
            CallbackList list;
            for (size_t i = 0; i < v.size(); ++i) {
                const json& c = v[i];
                std::string at = "call " + std::to_string(i) + ": ";
                if (!c.is_object() || !c.contains("op") || !c["op"].is_string()) {
                    error = at + "expected { \"ref\": id, \"op\": name, \"arg\": value }";
                    return false;
                }
                json target = json::object();
                for (auto& [key, value] : c.items()) {
                    if (key == "ref" || key == "template" || key == "component") target[key] = value;
                    else if (key != "op" && key != "arg") {
                        error = at + "unknown key \"" + key + "\"";
                        return false;
                    }
                }
                CallbackCall call;
                call.op = c["op"].get<std::string>();
                Object* obj = nullptr;
                if (!ResolveTarget(target, obj, error)) {
                    error = at + error;
                    return false;
                }
                if (!obj) {
                    error = at + "a call needs a target";
                    return false;
                }
                call.target = Ref<Object>(obj);
                // Catch misspelt operations now rather than when the call is made.
                if (auto* comp = dynamic_cast<Component*>(obj)) {
                    if (!comp->type().FindOp(call.op)) {
                        error = at + "\"" + comp->type().name + "\" has no operation \"" + call.op + "\"";
                        return false;
                    }
                } else if (call.op != "SetActive") {
                    auto* go = static_cast<GameObject*>(obj);
                    bool answered = false;
                    for (auto& other : go->components()) answered = answered || other->type().FindOp(call.op);
                    if (!answered) {
                        error = at + "no component of \"" + go->name() + "\" has an operation \"" + call.op + "\"";
                        return false;
                    }
                }
                if (auto a = c.find("arg"); a != c.end()) {
                    if (a->is_boolean()) call.arg = a->get<bool>();
                    else if (a->is_number_integer()) {
                        int i2 = 0;
                        if (!ReadInt(*a, i2, error)) {
                            error = at + error;
                            return false;
                        }
                        call.arg = i2;
                    } else if (a->is_number()) {
                        float f = 0;
                        if (!ReadFloat(*a, f, error)) {
                            error = at + error;
                            return false;
                        }
                        call.arg = f;
                    } else if (a->is_string()) call.arg = a->get<std::string>();
                    else if (a->is_object()) {
                        Object* argObj = nullptr;
                        if (!ResolveTarget(*a, argObj, error)) {
                            error = at + "arg: " + error;
                            return false;
                        }
                        call.arg = Ref<Object>(argObj);
                    } else if (!a->is_null()) {
                        error = at + "arg should be a number, string, true/false or a reference";
                        return false;
                    }
                }
                list.calls.push_back(std::move(call));
            }
            *static_cast<CallbackList*>(field) = std::move(list);
            return true;
        }
        case FieldKind::List: {
            if (!v.is_array()) {
                error = "expected a list, got " + KindName(v);
                return false;
            }
            t.resize(field, v.size());
            for (size_t i = 0; i < v.size(); ++i) {
                void* item = t.at(field, i);
                if (!item) {
                    error = "lists of true/false cannot be set from data";
                    return false;
                }
                if (!ApplyValue(*t.element, item, v[i], error)) {
                    error = "item " + std::to_string(i) + ": " + error;
                    return false;
                }
            }
            return true;
        }
    }
    error = "this kind of field cannot be set from data";
    return false;
}

}  // namespace engine
