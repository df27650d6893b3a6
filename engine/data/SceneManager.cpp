/*
 * Takes scene documents from the build list, from text or from an asset package, turns them into
 * objects and wakes them, and holds loads and unloads until the end of the frame. Each document
 * goes through Build, which leaves a dormant scene, and then Activate, which wakes it. The
 * immediate calls do both at once, while a background load moves through its stages over EndFrame
 * calls. EndFrame serves the queued loads first, then the queued unloads, then one background
 * step. A document that fails to parse or build never reaches Activate, so the running scenes stay
 * as they are.
 */
#include "engine/data/SceneManager.h"

#include <nlohmann/json.hpp>
#include "engine/core/Log.h"
#include "engine/data/AssetPackage.h"
#include "engine/data/DataLibrary.h"
#include "engine/data/SceneBuilder.h"
#include "engine/platform/Files.h"

namespace engine {

using nlohmann::json;

namespace {
// Progress shown once the file is read, and once the objects are built and wait for
// activation; activation takes it to 1.
constexpr float kProgressRead = 0.45f;
constexpr float kProgressBuilt = 0.9f;
}  // namespace

SceneManager& SceneManager::Get() { return Engine::current().GetModule<SceneManager>(); }

// buildIndex and file are written even when this returns false, but doc is set only on success, so
// callers must check the result before using it.
bool SceneManager::Read(const std::string& name, int& buildIndex, std::string& file, std::shared_ptr<json>& doc) const {
    DataLibrary& lib = DataLibrary::Get();
    buildIndex = lib.BuildIndexOf(name);
    file = lib.SceneFile(name);
    auto fail = [&](const std::string& why) {
        Log::Error("scene \"" + name + "\" cannot be loaded: " + why);
        return false;
    };
    if (buildIndex < 0) return fail("it is not in the build list (build.json)");
    std::string text, error;
    if (!Files::ReadText(Files::Join(lib.root(), file), text, &error)) return fail(file + " cannot be read (" + error + ")");
    // With exceptions turned off, a syntax error gives a discarded value instead of a throw, which
    // is what the next check looks for.
    auto parsed = std::make_shared<json>(json::parse(text, nullptr, false));
    if (parsed->is_discarded()) return fail(file + " is not valid JSON");
    doc = std::move(parsed);
    return true;
}

// The returned scene is still dormant and not loaded, so the caller has to pass it to Activate.
// The document is only borrowed and must live until this returns.
Scene* SceneManager::Build(const std::string& name, int buildIndex, const std::string& file, const json& doc,
                           const std::shared_ptr<AssetPackage>& package) {
    Engine& engine = Engine::current();
    DataLibrary& lib = DataLibrary::Get();
    Scene* scene = engine.CreateScene(name);
    scene->path = file;
    scene->buildIndex = buildIndex;
    // Dormant and unloaded while it is built: no hook runs, no lookup finds its objects,
    // and it cannot be made active until it is complete.
    scene->dormant = true;
    scene->isLoaded = false;

    // BeginLoad and EndLoad bracket the build and must stay paired on both outcomes; EndLoad is
    // told whether the build succeeded.
    lib.BeginLoad();
    SceneBuilder builder(lib, file.empty() ? name : file);
    std::vector<GameObject*> roots;
    bool ok;
    {
        // The package is in scope only while the document is built; the block ends the scope
        // before EndLoad runs. For an ordinary scene the pointer is null.
        DataLibrary::PackageScope scope(lib, package.get());
        ok = builder.Build(doc, scene, roots);
    }
    lib.EndLoad(ok);
    if (!ok) {
        for (const auto& e : builder.errors()) Log::Error(e);
        Log::Error("scene \"" + name + "\" was not loaded (" + std::to_string(builder.errors().size()) +
                   (builder.errors().size() == 1 ? " error" : " errors") + "); the running scene stays");
        // The scene was created before the build could fail, so it has to be removed again here.
        // Adopt is not reached, so the package takes over nothing from a failed build.
        engine.UnloadScene(scene);
        return nullptr;
    }
    if (package) package->Adopt(scene);
    return scene;
}

// Expects a scene fresh from Build. The order matters: take over as the active scene, unload the
// others, wake the objects, then tell the handlers.
void SceneManager::Activate(Scene* scene, LoadSceneMode mode) {
    Engine& engine = Engine::current();
    // Set early because only a loaded scene can be made active; it is cleared again below for the
    // wake-up.
    scene->isLoaded = true;
    if (mode == LoadSceneMode::Single) {
        // The new scene becomes active first, so that what the old scene's OnDestroy and the
        // new scene's Awake create lands in the new scene.
        engine.SetActiveScene(scene);
        for (Scene* s : engine.scenes())
            if (s != scene) engine.UnloadScene(s);
        engine.ResetLevelTime();
    }
    scene->dormant = false;
    // Its objects wake while it still counts as loading: a lookup made from a wake-up can
    // tell a level still coming up from one already running.
    scene->isLoaded = false;
    {
        // The inner block closes the batch before isLoaded turns true again, so work the batch
        // holds back until its end still sees a loading scene.
        ActivationBatch batch;
        for (GameObject* root : scene->GetRootGameObjects())
            if (root->activeSelf()) engine.OnActivated(*root);
    }
    scene->isLoaded = true;
    // Handlers run from a copy because they may add or remove handlers, which would upset a loop
    // over handlers_ itself. One added during this loop is first called for the next scene.
    auto handlers = handlers_;
    for (auto& h : handlers) {
        // The owned flag tells a handler registered without an owner, which stays until it is
        // removed, from one whose owner has died, which is dropped here without being called.
        if (h.owned && (!h.owner || !h.owner->alive)) {
            RemoveSceneLoaded(h.id);
            continue;
        }
        h.fn(*scene, mode);
    }
}

Scene* SceneManager::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
    int buildIndex = -1;
    std::string file;
    std::shared_ptr<json> doc;
    if (!Read(name, buildIndex, file, doc)) return nullptr;
    Scene* scene = Build(name, buildIndex, file, *doc);
    if (scene) Activate(scene, mode);
    return scene;
}

// The build list is not consulted, so the scene gets build index -1.
Scene* SceneManager::LoadSceneFromText(const std::string& sceneName, const std::string& text, LoadSceneMode mode,
                                       const std::string& file) {
    json doc = json::parse(text, nullptr, false);
    std::string label = file.empty() ? sceneName : file;
    if (doc.is_discarded()) {
        Log::Error("scene \"" + sceneName + "\" cannot be loaded: " + label + " is not valid JSON");
        return nullptr;
    }
    Scene* scene = Build(sceneName, -1, label, doc);
    if (scene) Activate(scene, mode);
    return scene;
}

Scene* SceneManager::LoadPackageSceneNow(const std::shared_ptr<AssetPackage>& package, const std::string& sceneName,
                                         const std::string& text, LoadSceneMode mode, const std::string& file) {
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        Log::Error("scene \"" + sceneName + "\" cannot be loaded: " + file + " is not valid JSON");
        return nullptr;
    }
    Scene* scene = Build(sceneName, -1, file, doc, package);
    if (scene) Activate(scene, mode);
    return scene;
}

// The text is already at hand, so it is parsed here and the operation joins the queue at stage 1,
// skipping the file read. Bad JSON returns an operation that is already done and failed, not null;
// it is never queued and completed is not called.
std::shared_ptr<SceneLoadOperation> SceneManager::LoadPackageSceneAsync(const std::shared_ptr<AssetPackage>& package,
                                                                        const std::string& sceneName,
                                                                        const std::string& text, LoadSceneMode mode,
                                                                        const std::string& file) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->sceneName = sceneName;
    op->mode = mode;
    op->file_ = file;
    op->package_ = package;
    auto doc = std::make_shared<json>(json::parse(text, nullptr, false));
    if (doc->is_discarded()) {
        Log::Error("scene \"" + sceneName + "\" cannot be loaded: " + file + " is not valid JSON");
        op->failed = true;
        op->progress = 1;
        op->isDone = true;
        return op;
    }
    op->doc_ = std::move(doc);
    op->progress = kProgressRead;
    op->stage_ = 1;
    asyncLoads_.push_back(op);
    return op;
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) { pendingLoads_.emplace_back(name, mode); }

// The index is turned into a name now, so a bad index is reported at the call and not at the end
// of the frame.
void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    std::string name = GetSceneNameByBuildIndex(buildIndex);
    if (name.empty()) {
        Log::Error("no scene has build index " + std::to_string(buildIndex));
        return;
    }
    LoadScene(name, mode);
}

// Only the build list is checked here. A missing or malformed file shows up later as an operation
// with failed set.
std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    if (DataLibrary::Get().BuildIndexOf(name) < 0) {
        Log::Error("scene \"" + name + "\" cannot be loaded: it is not in the build list (build.json)");
        return nullptr;
    }
    auto op = std::make_shared<SceneLoadOperation>();
    op->sceneName = name;
    op->mode = mode;
    asyncLoads_.push_back(op);
    return op;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    std::string name = GetSceneNameByBuildIndex(buildIndex);
    if (name.empty()) {
        Log::Error("no scene has build index " + std::to_string(buildIndex));
        return nullptr;
    }
    return LoadSceneAsync(name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
    Engine& engine = Engine::current();
    if (!scene || !scene->isLoaded || scene == engine.templateScene() || scene == engine.dontDestroyOnLoadScene()) {
        Log::Warning("UnloadSceneAsync was given a scene that is not loaded");
        return nullptr;
    }
    // Counts the scenes that would be left if every queued unload went through, with this one
    // included. With three scenes and one queued the count is 2 and the request is accepted; with
    // two queued it is 1 and the last scene is kept.
    int remaining = 0;
    for (Scene* s : engine.scenes()) {
        bool queued = false;
        for (auto& u : pendingUnloads_) queued = queued || u.scene == s;
        if (!queued) ++remaining;
    }
    if (remaining <= 1) {
        Log::Warning("scene \"" + scene->name + "\" is the last one loaded and cannot be unloaded");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    pendingUnloads_.push_back({scene, op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    Scene* s = GetSceneByName(name);
    if (!s) {
        Log::Warning("no loaded scene is named \"" + name + "\"");
        return nullptr;
    }
    return UnloadSceneAsync(s);
}

void SceneManager::EndFrame() {
    // The queue is emptied before any load runs, so a LoadScene call made by a waking object waits
    // for the next frame instead of growing the list being looped over.
    auto loads = std::move(pendingLoads_);
    pendingLoads_.clear();
    // Requests run in call order and each one activates fully. Two Single loads in one frame both
    // happen, the second replacing the first.
    for (auto& [name, mode] : loads) LoadSceneNow(name, mode);

    // Taken only after the loads have run, so an unload requested while they activate is still
    // carried out this frame.
    auto unloads = std::move(pendingUnloads_);
    pendingUnloads_.clear();
    for (auto& u : unloads) {
        // A scene no longer marked as loaded is skipped, but its operation still completes, so
        // nobody waits on it forever.
        if (u.scene->isLoaded) Engine::current().UnloadScene(u.scene);
        u.op->progress = 1;
        u.op->isDone = true;
        if (u.op->completed) u.op->completed(*u.op);
    }
    StepAsync();
}

// One step of the oldest background load per frame: read, build, then activate when allowed.
// Later loads wait behind one whose activation is held back.
void SceneManager::StepAsync() {
    if (asyncLoads_.empty()) return;
    std::shared_ptr<SceneLoadOperation> op = asyncLoads_.front();
    // Leaves the queue before calling completed, so the callback finds this load gone from the
    // front; the local op keeps it alive until then.
    auto finish = [&](bool failed) {
        op->failed = failed;
        op->progress = 1;
        op->isDone = true;
        asyncLoads_.pop_front();
        if (op->completed) op->completed(*op);
    };
    // Stage 0 reads, stage 1 builds and stage 2 waits for permission. A build-list load that may
    // activate takes two steps at the front of the queue: the first leaves progress at 0.45, the
    // second builds, falls through and ends at 1. A package load needs only the second.
    switch (op->stage_) {
        case 0:
            if (!Read(op->sceneName, op->buildIndex_, op->file_, op->doc_)) return finish(true);
            op->progress = kProgressRead;
            op->stage_ = 1;
            return;
        case 1:
            // A package unloaded while its scene waited builds nothing.
            op->scene = op->package_ && !op->package_->loaded()
                            ? nullptr
                            : Build(op->sceneName, op->buildIndex_, op->file_, *op->doc_, op->package_);
            // The document and the package are needed only for building, so the operation lets go
            // of both here, even if it then waits long for activation.
            op->doc_.reset();
            op->package_.reset();
            if (!op->scene) return finish(true);
            op->progress = kProgressBuilt;
            op->stage_ = 2;
            [[fallthrough]];
        default:
            if (!op->allowSceneActivation) return;
            Activate(op->scene, op->mode);
            return finish(false);
    }
}

Scene* SceneManager::GetActiveScene() const { return Engine::current().activeScene(); }

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!Engine::current().SetActiveScene(scene)) {
        Log::Warning("SetActiveScene needs a loaded scene");
        return false;
    }
    return true;
}

std::string SceneManager::activeSceneName() const {
    Scene* s = GetActiveScene();
    return s ? s->name : std::string();
}

int SceneManager::activeSceneBuildIndex() const {
    Scene* s = GetActiveScene();
    return s ? s->buildIndex : -1;
}

Scene* SceneManager::GetSceneByName(const std::string& name) const { return Engine::current().FindScene(name); }

// An index outside the list gives null: with two scenes, 0 and 1 are valid and 2 is not.
Scene* SceneManager::GetSceneAt(int index) const {
    auto list = Engine::current().scenes();
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : nullptr;
}

int SceneManager::sceneCount() const { return static_cast<int>(Engine::current().scenes().size()); }

int SceneManager::sceneCountInBuildSettings() const { return static_cast<int>(DataLibrary::Get().buildList().size()); }

std::string SceneManager::GetSceneNameByBuildIndex(int buildIndex) const {
    const auto& list = DataLibrary::Get().buildList();
    return buildIndex >= 0 && buildIndex < static_cast<int>(list.size()) ? list[buildIndex] : std::string();
}

// The file is only looked for, not parsed, so a load can still fail after this returns true.
bool SceneManager::CanLoad(const std::string& name) const {
    DataLibrary& lib = DataLibrary::Get();
    return lib.BuildIndexOf(name) >= 0 && Files::Exists(Files::Join(lib.root(), lib.SceneFile(name)));
}

void SceneManager::MoveGameObjectToScene(GameObject* go, Scene* scene) {
    Engine& engine = Engine::current();
    if (!IsAlive(go)) {
        Log::Warning("MoveGameObjectToScene was given an object that no longer exists");
        return;
    }
    // A scene whose objects are just waking has isLoaded false, so it is refused as a target until
    // the wake-up is over.
    if (!scene || !scene->isLoaded || scene->dormant || scene == engine.templateScene()) {
        Log::Warning("\"" + go->name() + "\" can only move to a loaded scene");
        return;
    }
    engine.MoveGameObjectToScene(go, scene);
}

// Ids count up from 1 and are not reused. The owner's shared cell is kept instead of the owner
// pointer, so Activate can ask whether the owner is alive without touching the owner.
int SceneManager::AddSceneLoaded(LoadedHandler handler, const Object* owner) {
    int id = nextHandler_++;
    handlers_.push_back({id, std::move(handler), owner != nullptr, owner ? owner->cell() : nullptr});
    return id;
}

// An unknown or already removed id does nothing.
void SceneManager::RemoveSceneLoaded(int id) {
    std::erase_if(handlers_, [id](const Handler& h) { return h.id == id; });
}

}  // namespace engine
