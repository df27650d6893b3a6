// The data folder as the running engine sees it: the build list, the templates loaded into
// the dormant template scene, and the assets loaded so far. Scene loading and Resources
// share it so that a template or an asset is read once per engine.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "engine/scene/Engine.h"

namespace engine {

class Asset;
class AssetPackage;

class DataLibrary : public Module {
public:
    static DataLibrary& Get();  // of the current engine
    ModuleOrder order() const override { return ModuleOrder::Data; }

    // The folder that scene, template and asset paths are under; Paths::DataDir() unless
    // set. Changing it forgets the build list (templates and assets already loaded stay).
    const std::string& root() const;
    void SetRoot(const std::string& dir);

    // Scene names in build order, read from build.json on first use.
    const std::vector<std::string>& buildList() const;
    int BuildIndexOf(const std::string& sceneName) const;  // -1 when absent
    std::string SceneFile(const std::string& sceneName) const;  // relative to root()

    // A template by name ("enemies/Zombie" is templates/enemies/Zombie.json): its dormant
    // root object, loaded on first use. Null with the reasons in errors when it cannot be.
    // forInstance is false for a field that only points at the template: such a reference
    // may point at a template that is still being built (a template that spawns itself).
    GameObject* GetTemplate(const std::string& name, std::vector<std::string>& errors, bool forInstance = true);

    // The asset of a type at a path, loaded once; null with the reason in error. A path that
    // failed is not read again until the outermost load ends: *repeated (when given) says
    // the reason was given before.
    std::shared_ptr<Asset> GetAsset(const std::string& assetType, const std::string& path, std::string& error,
                                    bool* repeated = nullptr);

    // True when path is a plain relative path that stays inside the data folder.
    static bool IsSafeRelativePath(const std::string& path);

    // A load that fails takes back every template it loaded, so that nothing half-built or
    // pointing at destroyed objects stays in the library. Loads nest. Templates and assets
    // that failed are remembered as failed until the outermost load ends, so a bad file
    // used many times is read, and reported, once.
    void BeginLoad();
    void EndLoad(bool succeeded);

    // While alive, templates and assets are looked up in the package first, and the
    // package's filter decides which component types its documents may hold. A game
    // template built meanwhile is built outside the package, so a package cannot reach
    // into the game's own templates.
    class PackageScope {
    public:
        PackageScope(DataLibrary& lib, AssetPackage* package);
        ~PackageScope();
        PackageScope(const PackageScope&) = delete;
        PackageScope& operator=(const PackageScope&) = delete;

    private:
        DataLibrary& lib_;
        AssetPackage* previous_;
    };
    AssetPackage* activePackage() const { return package_; }
    // Drops the package's templates (destroying them) and assets.
    void ForgetPackage(const AssetPackage& package);

private:
    struct TemplateEntry {
        Ref<GameObject> root;
        bool building = false;
    };
    mutable std::string root_;
    mutable bool buildListRead_ = false;
    mutable std::vector<std::string> buildList_;
    std::map<std::string, TemplateEntry> templates_;
    std::map<std::string, std::shared_ptr<Asset>> assets_;
    std::set<std::string> failedAssets_;  // keys as in assets_
    std::set<std::string> failedTemplates_;
    std::vector<std::string> loadedInThisLoad_;
    int loadDepth_ = 0;
    AssetPackage* package_ = nullptr;  // only while a package's document is built

    friend class SceneBuilder;
    void SetTemplateRoot(const std::string& name, GameObject* root);
};

}  // namespace engine
