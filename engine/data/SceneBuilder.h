// Turns one scene or template document (JSON) into objects. Objects are built inside a
// dormant scene within one activation batch, so no hook runs until every field and
// reference is in place, and a document with errors can be taken down again without a
// trace. Used by SceneManager and by DataLibrary for templates.
//
// A document: { "format": 1, "objects": [ object, ... ] } (a template holds one root).
// An object: "id" (unique in the file, what references name), "name", "tag", "layer" (0-31
// or a layer name), "active", "position", "rotation" (Euler degrees), "scale" (all local),
// "components": [ { "type": "Door", "enabled": false, "<field>": value, ... } ], "children".
// A template instance: { "template": "enemies/Zombie", "id", "name", "tag", "layer",
// "active", "position", "rotation", "scale", "set": { "Zombie": { "health": 5 },
// "Head/Zombie": { ... } } } where "Head/Zombie" is the component on the child at that path;
// "enabled" may be set there too.
// Field values: true/false, whole numbers (ints, enums), numbers, strings, [x, y] and
// [x, y, z], rotations as Euler [x, y, z], colours [r, g, b] or [r, g, b, a], layer masks
// as a number or a list of layers; objects { "ref": id } or { "template": name }, with
// "component": "Type" to pick a component; assets as a path under data/; callback lists
// [ { "ref": id, "component": "Type" (optional), "op": "Open", "arg": value } ]; lists of
// any of these; null for no object or asset.
#pragma once
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine {

class DataLibrary;
class GameObject;
class Scene;
class Component;
class Object;
struct ValueType;

class SceneBuilder {
public:
    // file names the document in error lines (a path under the data folder).
    SceneBuilder(DataLibrary& library, std::string file);

    // Builds every object of doc into scene. On success roots holds the root objects in
    // document order. On failure every object made is destroyed and errors() says why.
    // templateName, when set, is the name under which the first root is published as soon
    // as it exists, so that fields may point at the template being built.
    bool Build(const nlohmann::json& doc, Scene* scene, std::vector<GameObject*>& roots,
               const std::string& templateName = "");

    const std::vector<std::string>& errors() const { return errors_; }

private:
    struct PendingFields {
        Component* component;
        const nlohmann::json* values;
        std::string where;     // the object, for error lines
        std::string prefix;    // "Door" or "set.Head/Zombie"
        bool componentBlock;   // values hold "type"/"enabled" besides the fields
    };
    GameObject* MakeObject(const nlohmann::json& o, GameObject* parent, Scene* scene, const std::string& path);
    void ApplyObjectValues(const nlohmann::json& o, GameObject& go, const std::string& where);
    void ApplyFields(const PendingFields& p);
    bool ApplyValue(const ValueType& type, void* field, const nlohmann::json& v, std::string& error);
    bool ResolveObject(const nlohmann::json& v, GameObject*& out, std::string& error, bool allowComponentKey);
    bool ResolveTarget(const nlohmann::json& v, Object*& out, std::string& error);
    void Error(const std::string& where, const std::string& field, const std::string& message);

    DataLibrary& library_;
    std::string file_;
    std::map<std::string, GameObject*> ids_;
    std::vector<PendingFields> pending_;
    std::vector<GameObject*> made_;  // roots made, for taking them down on failure
    std::vector<std::string> errors_;
};

// Where an object sits in a document, for error lines: its id, else its name and path.
std::string DescribeObject(const nlohmann::json& o, const std::string& path);

}  // namespace engine
