/*
 * Reads templates and assets on request and keeps them under string keys, and reads the build list
 * once. Both lookups try the package set by the current PackageScope first and fall back to the
 * game's data folder. BeginLoad and EndLoad bracket loads that may nest: inside a bracket failures
 * are remembered so that a file is not tried again, and if the outermost load fails the templates
 * it added are destroyed. GetTemplate opens such a bracket itself around each build.
 */
#include "engine/data/DataLibrary.h"

#include <nlohmann/json.hpp>
#include "engine/core/Log.h"
#include "engine/data/AssetPackage.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneBuilder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"
#include "engine/scene/Asset.h"

namespace engine {

using nlohmann::json;

DataLibrary& DataLibrary::Get() { return Engine::current().GetModule<DataLibrary>(); }

const std::string& DataLibrary::root() const {
    if (root_.empty()) root_ = Paths::DataDir();
    return root_;
}

// Only the build list is read anew from the new folder; templates and assets already cached stay.
void DataLibrary::SetRoot(const std::string& dir) {
    root_ = dir;
    buildListRead_ = false;
    buildList_.clear();
}

const std::vector<std::string>& DataLibrary::buildList() const {
    if (buildListRead_) return buildList_;
    // Set before the file is read, so a missing or damaged list is logged once and stays empty
    // until SetRoot is called.
    buildListRead_ = true;
    buildList_.clear();
    std::string path = Files::Join(root(), "build.json");
    std::string text, error;
    if (!Files::ReadText(path, text, &error)) {
        Log::Error("build list " + path + " cannot be read (" + error + "); no scene can be loaded by name");
        return buildList_;
    }
    json doc = json::parse(text, nullptr, false);
    auto scenes = doc.is_object() ? doc.find("scenes") : doc.end();
    if (doc.is_discarded() || !doc.is_object() || scenes == doc.end() || !scenes->is_array()) {
        Log::Error("build list " + path + " is damaged: expected { \"format\": 1, \"scenes\": [names] }");
        return buildList_;
    }
    // A skipped entry takes no index: ["Main", 5, "Menu"] puts "Menu" at 1, and BuildIndexOf
    // returns that position.
    for (size_t i = 0; i < scenes->size(); ++i) {
        const json& s = (*scenes)[i];
        if (!s.is_string() || !IsSafeRelativePath(s.get<std::string>())) {
            Log::Error("build list " + path + ": entry " + std::to_string(i) + " is not a scene name; skipped");
            continue;
        }
        buildList_.push_back(s.get<std::string>());
    }
    return buildList_;
}

int DataLibrary::BuildIndexOf(const std::string& sceneName) const {
    const auto& list = buildList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == sceneName) return static_cast<int>(i);
    return -1;
}

std::string DataLibrary::SceneFile(const std::string& sceneName) const { return "scenes/" + sceneName + ".json"; }

bool DataLibrary::IsSafeRelativePath(const std::string& path) {
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos || path.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    // The loop also runs with start equal to the size, which is how a trailing slash is caught:
    // for "a/" the second pass starts at 2 and sees an empty part. The test looks at the text
    // alone, not at the disk.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string_view part(path.data() + start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

void DataLibrary::BeginLoad() {
    if (loadDepth_++ == 0) loadedInThisLoad_.clear();
}

// Inner calls only lower the depth, so the outcome of the outermost load decides. Failures are
// forgotten at that point, which lets a later load try the same files again.
void DataLibrary::EndLoad(bool succeeded) {
    if (loadDepth_ <= 0 || --loadDepth_ > 0) return;
    failedAssets_.clear();
    failedTemplates_.clear();
    if (!succeeded) {
        for (const auto& name : loadedInThisLoad_) {
            auto it = templates_.find(name);
            // A template whose own build failed was already taken out by GetTemplate, though its
            // name is still in this list.
            if (it == templates_.end()) continue;
            if (GameObject* root = it->second.root.get()) Engine::current().DestroyImmediate(root);
            templates_.erase(it);
        }
    }
    loadedInThisLoad_.clear();
}

// Gives a template still being built its root, so that GetTemplate can answer references to it
// before the build ends. A name not in the table is ignored.
void DataLibrary::SetTemplateRoot(const std::string& name, GameObject* root) {
    auto it = templates_.find(name);
    if (it != templates_.end()) it->second.root = Ref<GameObject>(root);
}

// Scopes nest: each puts back the package it found. A null package makes lookups go to the game's
// data alone.
DataLibrary::PackageScope::PackageScope(DataLibrary& lib, AssetPackage* package) : lib_(lib), previous_(lib.package_) {
    lib.package_ = package;
}

DataLibrary::PackageScope::~PackageScope() { lib_.package_ = previous_; }

// Takes out everything stored under the package's key prefix. Template roots are destroyed at
// once, not at the end of the frame; for assets only the cache's own reference goes, so one still
// held elsewhere lives on.
void DataLibrary::ForgetPackage(const AssetPackage& package) {
    const std::string& prefix = package.keyPrefix();
    for (auto it = templates_.begin(); it != templates_.end();) {
        if (it->first.starts_with(prefix)) {
            if (GameObject* root = it->second.root.get()) Engine::current().DestroyImmediate(root);
            it = templates_.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(assets_, [&](const auto& kv) { return kv.first.starts_with(prefix); });
    std::erase_if(failedAssets_, [&](const std::string& k) { return k.starts_with(prefix); });
    std::erase_if(failedTemplates_, [&](const std::string& k) { return k.starts_with(prefix); });
}

GameObject* DataLibrary::GetTemplate(const std::string& requested, std::vector<std::string>& errors, bool forInstance) {
    AssetPackage* package = package_;
    std::string file = "templates/" + requested + ".json";
    const std::string* packaged = package && IsSafeRelativePath(requested) ? package->Entry(file) : nullptr;
    // A package's templates are kept apart from the game's under the package's key.
    std::string name = packaged ? package->keyPrefix() + requested : requested;
    if (packaged) file = package->label() + ": " + file;
    // A template from the game's data is built with no package set, so names inside it do not
    // resolve to entries of the package that asked for it.
    PackageScope scope(*this, packaged ? package : nullptr);
    if (auto it = templates_.find(name); it != templates_.end()) {
        if (!it->second.building) {
            if (GameObject* root = it->second.root.get()) return root;
            templates_.erase(it);  // destroyed since; read it again
        } else {
            // An instance needs the finished template, so one inside itself could never be
            // completed. A plain reference needs only the root, which may already be set.
            if (forInstance) {
                errors.push_back(file + ": the template contains an instance of itself");
                return nullptr;
            }
            if (GameObject* root = it->second.root.get()) return root;
            errors.push_back(file + ": the template is referred to before it exists");
            return nullptr;
        }
    }
    if (failedTemplates_.count(name)) {
        errors.push_back(file + ": could not be loaded (see above)");
        return nullptr;
    }
    if (!IsSafeRelativePath(requested)) {
        errors.push_back("\"" + requested + "\" is not a template name (a path under templates/)");
        return nullptr;
    }
    std::string text, error;
    if (packaged) {
        text = *packaged;
    } else if (!Files::ReadText(Files::Join(root(), file), text, &error)) {
        errors.push_back(file + ": cannot be read (" + error + ")");
        // Remembered only inside a load, because EndLoad is what clears the set at the end; noted
        // outside one, the failure would block a retry until some later load ended.
        if (loadDepth_ > 0) failedTemplates_.insert(name);
        return nullptr;
    }
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        errors.push_back(file + ": not valid JSON");
        if (loadDepth_ > 0) failedTemplates_.insert(name);
        return nullptr;
    }
    BeginLoad();
    // Entered as building before the build starts, since nested lookups recognise a template that
    // contains itself by this entry. Listing the name lets a failing outer load undo it.
    templates_[name] = TemplateEntry{Ref<GameObject>(), true};
    loadedInThisLoad_.push_back(name);
    SceneBuilder builder(*this, file);
    std::vector<GameObject*> roots;
    bool ok = builder.Build(doc, Engine::current().templateScene(), roots, name);
    if (ok) {
        // Relies on a successful Build returning at least one root.
        templates_[name] = TemplateEntry{Ref<GameObject>(roots[0]), false};
        if (packaged) package->Adopt(roots[0]);
    } else {
        for (auto& e : builder.errors()) errors.push_back(e);
        templates_.erase(name);
    }
    EndLoad(ok);
    // Must follow EndLoad, which clears the set when the outermost load ends. A depth above 0 here
    // means an outer load is still running and could ask again.
    if (!ok && loadDepth_ > 0) failedTemplates_.insert(name);
    return ok ? roots[0] : nullptr;
}

std::shared_ptr<Asset> DataLibrary::GetAsset(const std::string& assetType, const std::string& path, std::string& error,
                                             bool* repeated) {
    AssetPackage* package = package_ && IsSafeRelativePath(path) && package_->Has(path) ? package_ : nullptr;
    // The type is part of the key, so one path can be cached as two kinds of asset. The game's
    // "AudioClip\nsounds/a.ogg" and the same path in package 3,
    // "package#3\nAudioClip\nsounds/a.ogg", stay apart.
    std::string key = (package ? package->keyPrefix() : std::string()) + assetType + "\n" + path;
    if (repeated) *repeated = false;
    if (auto it = assets_.find(key); it != assets_.end()) return it->second;
    if (failedAssets_.count(key)) {
        error = assetType + " \"" + path + "\" could not be loaded (see above)";
        // Tells the caller that this failure was reported before, so that it need not log it
        // again.
        if (repeated) *repeated = true;
        return nullptr;
    }
    if (!IsSafeRelativePath(path)) {
        error = "\"" + path + "\" is not a path under the data folder";
        return nullptr;
    }
    const AssetLoader* loader = Assets::FindLoader(assetType);
    if (!loader) {
        error = "no loader is registered for " + assetType + " assets";
        return nullptr;
    }
    AssetSource src{path, Files::Join(root(), path)};
    if (package) {
        std::string why;
        // The loaders read files, so a packaged asset is written to disk first, and only fullPath
        // changes.
        src.fullPath = package->ExtractedPath(path, why);
        if (src.fullPath.empty()) {
            error = assetType + " \"" + path + "\" of " + package->label() + " could not be loaded: " + why;
            if (loadDepth_ > 0) failedAssets_.insert(key);
            return nullptr;
        }
    }
    // An empty name or one naming a folder joins to a folder; the stream readers behind the
    // loaders throw on reading one instead of failing, so it is refused before they run.
    if (Files::IsDirectory(src.fullPath)) {
        error = assetType + " \"" + path + "\" could not be loaded: it names a folder, not a file";
        if (loadDepth_ > 0) failedAssets_.insert(key);
        return nullptr;
    }
    std::string why;
    std::shared_ptr<Asset> asset = (*loader)(src, why);
    if (!asset) {
        error = assetType + " \"" + path + "\" could not be loaded" + (why.empty() ? "" : ": " + why);
        if (loadDepth_ > 0) failedAssets_.insert(key);
        return nullptr;
    }
    asset->path = path;
    // A name set by the loader is kept. Otherwise it is the file name without its last extension:
    // "sounds/door.open.wav" becomes "door.open".
    if (asset->assetName.empty()) {
        std::string stem = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
        asset->assetName = stem.substr(0, stem.rfind('.'));
    }
    assets_[key] = asset;
    return asset;
}

}  // namespace engine
