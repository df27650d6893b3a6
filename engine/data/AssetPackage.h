// Asset packages: levels made outside the game, one file each, read from bytes. The custom
// levels load them (src/customlevels); `game --pack-level` writes them. Everything in a
// package is outside input: it is checked whole when it is read, before any of it is used.
//
// The format (".brimlevel"): a zip archive (stored or deflated entries) holding
//   scenes/<Name>.json      scene documents, as in data/scenes (engine/data/SceneBuilder.h);
//                           <Name> is the scene's name ("Main", "MenuInstance")
//   templates/<name>.json   templates the package's scenes may instantiate; a name the
//                           package does not hold is taken from the game's own templates
//   anything else           assets (pictures, meshes, sounds, Lua scripts as text) named by
//                           their path inside the package; a path the package does not
//                           hold is taken from the game's own data
// Every entry name is a plain relative path: no leading "/", no "\", no "." or ".." parts,
// no empty parts, no duplicates. A package over kMaxPackageBytes, an entry over
// kMaxEntryBytes inflated, more than kMaxEntries entries, an entry that inflates more than
// kMaxInflateRatio times its stored size, or an archive that does not read whole is refused.
//
// Objects made from a package's documents stay its own: Unload destroys every one still
// alive (wherever it was moved) and unloads the scenes it loaded. Assets are written out
// to a scratch folder of the package (under the user data folder) on first use, since the
// asset loaders read files; the folder goes when the package is unloaded.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "engine/data/SceneManager.h"
#include "engine/scene/Object.h"

namespace engine {

class GameObject;
class Scene;

class AssetPackage : public std::enable_shared_from_this<AssetPackage> {
public:
    static constexpr uint64_t kMaxPackageBytes = 256ull << 20;  // a whole level with its sounds fits
    static constexpr uint64_t kMaxEntryBytes = 64ull << 20;     // the largest picture or sound a level needs
    static constexpr uint64_t kMaxEntries = 4096;
    // Deflate rarely beats 20:1 on level data; 200:1 leaves room for long runs of JSON.
    static constexpr uint64_t kMaxInflateRatio = 200;
    // Entries this small may inflate by any ratio: they cannot add up to a bomb.
    static constexpr uint64_t kRatioFreeBytes = 64 << 10;

    // Says whether a component type named in the package's own documents may be built; the
    // game's templates the package instantiates are not asked. Unset allows every type.
    using ComponentFilter = std::function<bool(const std::string& typeName)>;

    // Reads a whole package; null with the reason in error. label names it in messages.
    static std::shared_ptr<AssetPackage> LoadFromBytes(const std::vector<uint8_t>& bytes, const std::string& label,
                                                       std::string& error, ComponentFilter filter = {});
    // Packs every file under dir into a package at out, checking what it packs: the names,
    // the sizes, and that each scene and template is a document the game can read.
    static bool Pack(const std::string& dir, const std::string& out, std::string& error);

    // Writes entries into an archive as given, unchecked, deflated or stored: for tools
    // and tests that need archives of any shape. False with the reason in error.
    static bool WriteArchive(const std::vector<std::pair<std::string, std::string>>& entries,
                             std::vector<uint8_t>& out, std::string& error, bool deflate = true);

    ~AssetPackage();

    const std::string& label() const { return label_; }
    bool loaded() const { return loaded_; }
    // Paths of the scene documents ("scenes/Main.json"), in archive order.
    const std::vector<std::string>& scenePaths() const { return scenePaths_; }
    static std::string SceneNameOf(const std::string& scenePath);  // "scenes/Main.json" -> "Main"
    bool HasScene(const std::string& name) const;
    bool Has(const std::string& path) const { return entries_.count(path) != 0; }
    // The entry's bytes; null when the package has no such entry.
    const std::string* Entry(const std::string& path) const;

    // Builds a scene of the package now; null after logging why.
    Scene* LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Additive);
    // Builds it over the next frames like SceneManager::LoadSceneAsync; null when the
    // package holds no such scene.
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name,
                                                       LoadSceneMode mode = LoadSceneMode::Additive);

    // Destroys every object made from the package (at the end of the frame) and forgets
    // its templates and assets; nothing of it can be built again.
    void Unload();

    // For the data loader.
    const ComponentFilter& filter() const { return filter_; }
    const std::string& keyPrefix() const { return keyPrefix_; }
    // Where an asset entry is on disk, written out on first use; empty with error.
    std::string ExtractedPath(const std::string& path, std::string& error);
    // Records the roots of a scene or template built from the package.
    void Adopt(Scene* scene);
    void Adopt(GameObject* root);

private:
    AssetPackage() = default;

    std::string label_;
    std::string keyPrefix_;
    std::string scratch_;
    std::map<std::string, std::string> entries_;
    std::vector<std::string> scenePaths_;
    ComponentFilter filter_;
    std::vector<Ref<GameObject>> made_;
    std::vector<Scene*> scenes_;  // identity only, checked against the engine's list
    bool loaded_ = true;
};

}  // namespace engine
