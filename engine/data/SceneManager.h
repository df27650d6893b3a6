// Scene loading: by name or build index, replacing the loaded scenes or added to them, at
// once, at the end of the frame, or in the background with activation held back. Game
// code reaches it with SceneManager::Get(); the frame loop completes loads at the end of
// each frame.
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json_fwd.hpp>
#include "engine/scene/Engine.h"

namespace engine {

class AssetPackage;

enum class LoadSceneMode { Single = 0, Additive = 1 };

// A background load. progress climbs to 0.9 while the scene is read and built, and stays
// there while allowSceneActivation is false; activation takes it to 1 and isDone.
class SceneLoadOperation : public AsyncOperation {
public:
    std::string sceneName;
    LoadSceneMode mode = LoadSceneMode::Single;
    bool failed = false;
    Scene* scene = nullptr;  // the loaded scene once done

private:
    friend class SceneManager;
    int stage_ = 0;
    int buildIndex_ = -1;
    std::string file_;
    std::shared_ptr<nlohmann::json> doc_;
    std::shared_ptr<AssetPackage> package_;
};

class SceneManager : public Module {
public:
    using LoadedHandler = std::function<void(Scene& scene, LoadSceneMode mode)>;

    static SceneManager& Get();  // of the current engine

    ModuleOrder order() const override { return ModuleOrder::SceneLoading; }
    void EndFrame() override;

    // Loads at the end of this frame, so the running scene finishes the frame. A name that
    // cannot be loaded is logged and changes nothing.
    void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads over the next frames; null when the name cannot be loaded at all.
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name,
                                                       LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads right now (start-up, tools, tests); null after logging why.
    Scene* LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads a scene document given as text; file names it in error lines.
    Scene* LoadSceneFromText(const std::string& sceneName, const std::string& text,
                             LoadSceneMode mode = LoadSceneMode::Single, const std::string& file = "");

    // A scene document held by an asset package (not in the build list): built with the
    // package's templates and assets, its objects owned by the package. text is the
    // document; file names it in error lines.
    Scene* LoadPackageSceneNow(const std::shared_ptr<AssetPackage>& package, const std::string& sceneName,
                               const std::string& text, LoadSceneMode mode, const std::string& file);
    std::shared_ptr<SceneLoadOperation> LoadPackageSceneAsync(const std::shared_ptr<AssetPackage>& package,
                                                              const std::string& sceneName, const std::string& text,
                                                              LoadSceneMode mode, const std::string& file);

    // Unloads at the end of this frame; null (with a warning) for the last loaded scene.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

    Scene* GetActiveScene() const;
    bool SetActiveScene(Scene* scene);
    std::string activeSceneName() const;
    int activeSceneBuildIndex() const;
    Scene* GetSceneByName(const std::string& name) const;
    Scene* GetSceneAt(int index) const;
    int sceneCount() const;
    int sceneCountInBuildSettings() const;
    std::string GetSceneNameByBuildIndex(int buildIndex) const;  // empty when out of range
    // True when the name is in the build list and its file exists.
    bool CanLoad(const std::string& name) const;
    void MoveGameObjectToScene(GameObject* go, Scene* scene);

    // Called after a scene's objects woke (Awake, OnEnable) and before they start. With an
    // owner, the handler is dropped once the owner is destroyed.
    int AddSceneLoaded(LoadedHandler handler, const Object* owner = nullptr);
    void RemoveSceneLoaded(int id);

private:
    struct Handler {
        int id;
        LoadedHandler fn;
        bool owned;
        std::shared_ptr<LiveCell> owner;
    };
    struct Unload {
        Scene* scene;
        std::shared_ptr<AsyncOperation> op;
    };

    // Reads the scene's file; false after logging why.
    bool Read(const std::string& name, int& buildIndex, std::string& file, std::shared_ptr<nlohmann::json>& doc) const;
    // Builds the document into a new dormant scene; null after logging the errors.
    Scene* Build(const std::string& name, int buildIndex, const std::string& file, const nlohmann::json& doc,
                 const std::shared_ptr<AssetPackage>& package = nullptr);
    void Activate(Scene* scene, LoadSceneMode mode);
    void StepAsync();

    std::vector<std::pair<std::string, LoadSceneMode>> pendingLoads_;
    std::deque<std::shared_ptr<SceneLoadOperation>> asyncLoads_;
    std::vector<Unload> pendingUnloads_;
    std::vector<Handler> handlers_;
    int nextHandler_ = 1;
};

}  // namespace engine
