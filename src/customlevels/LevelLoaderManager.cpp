/*
 * Loads a custom-level package and plays its "Main" scene by way of the host scene.
 * LoadBundleBytes stores the package in the static currentLevel and starts loading the host; there
 * a second manager, with isMenu false, runs InjectionSequence from Start. The sequence picks the
 * package up from currentLevel, loads "Main" additively, moves the injector's object into it and
 * unloads the host last, since the manager itself lives there.
 */
#include "customlevels/LevelLoaderManager.h"

#include "customlevels/CustomLevelRules.h"
#include "customlevels/LevelInfoInjector.h"
#include "customlevels/LuaScript.h"
#include "engine/core/Log.h"
#include "engine/data/AssetPackage.h"
#include "engine/data/SceneManager.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
constexpr const char* kHostScene = "ZIDIVUREZOZI";
constexpr const char* kLevelScene = "Main";

void Show(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

std::shared_ptr<AssetPackage> LevelLoaderManager::currentLevel;

// The menu's manager just waits for calls; the host's starts its sequence by itself.
void LevelLoaderManager::Start() {
    if (!isMenu) StartCoroutine(InjectionSequence());
}

std::shared_ptr<AssetPackage> LevelLoaderManager::LoadBundleBytes(const std::vector<uint8_t>& bytes, bool autoLoadMain,
                                                                  bool releaseControl, const std::string& label) {
    // The old package is unloaded explicitly, because dropping this pointer would not unload it
    // while another holder, such as a running sequence, still shares it. This happens before the
    // new one is read, so a failed load leaves no current package.
    if (currentLevel) {
        currentLevel->Unload();
        currentLevel.reset();
    }
    Log::Info("loading a custom level from memory: " + label);
    std::string error;
    currentLevel = AssetPackage::LoadFromBytes(bytes, label, error, AllowedInCustomLevel);
    if (!currentLevel) {
        Log::Warning("LOAD FAILED REASON:\n" + (error.empty() ? std::string("currentLevel is null") : error));
        return nullptr;
    }
    Log::Info("custom level loaded: " + label);
    Log::Info("Getting scenes...");
    Log::Info("Scene name count: " + std::to_string(currentLevel->scenePaths().size()));
    if (!autoLoadMain) return nullptr;

    Log::Info("Attempting to load scene 'Main'...");
    for (const auto& path : currentLevel->scenePaths()) {
        std::string name = AssetPackage::SceneNameOf(path);
        Log::Info("Found scene " + name + " from " + path + "!");
        if (name == kLevelScene) {
            Log::Info("'Main' scene found! Loading through ZIDIVUREZOZI...");
            SceneManager::Get().LoadSceneAsync(kHostScene, LoadSceneMode::Single);
            Show(backBtn, false);
            Show(loadScreen, true);
        }
    }
    // Copied before the reset, so the caller's pointer keeps the package alive when control is
    // handed over.
    std::shared_ptr<AssetPackage> level = currentLevel;
    if (releaseControl) currentLevel.reset();
    return level;
}

// The host scene's work: the level comes up beside it, waits behind the script warning
// when it carries scripts, gets its titles, and the host goes.
Routine LevelLoaderManager::InjectionSequence() {
    SceneManager& sm = SceneManager::Get();
    // The coroutine's own share keeps the package object alive across the waits, even if
    // currentLevel is replaced. It can still be unloaded in that time, which is why loaded() is
    // asked again before the second load.
    std::shared_ptr<AssetPackage> level = currentLevel;
    // Found before "Main" is loaded, so the search meets the host's injector; inactive objects
    // count too.
    LevelInfoInjector* injector = FindObjectOfType<LevelInfoInjector>(true);
    Ref<GameObject> payload(injector ? injector->gameObject() : nullptr);
    // Gives the player a way out: the loading screen goes and the back button comes.
    auto fail = [&](const std::string& why) {
        Log::Error("the custom level cannot be played: " + why);
        Show(loadScreen, false);
        Show(backBtn, true);
    };
    if (!level || !level->loaded()) {
        fail("no level package is loaded");
        co_return;
    }
    auto load = level->LoadSceneAsync(kLevelScene, LoadSceneMode::Additive);
    if (!load) {
        fail(level->label() + " has no \"Main\" scene");
        co_return;
    }
    co_await Await(load);
    if (load->failed || !load->scene) {
        fail(level->label() + ": its \"Main\" scene could not be built (see the lines above)");
        co_return;
    }
    sm.SetActiveScene(sm.GetSceneByName(kLevelScene));

    // The first load shows whether the level carries scripts, on inactive objects too. If it does,
    // the scene is unloaded while the warning stands and built afresh after consent. No script has
    // run by then, since LuaScript waits for canrun, which Inject sets later.
    if (!FindObjectsOfType<LuaScript>(true).empty()) {
        sm.SetActiveScene(gameObject()->scene());
        auto unload = sm.UnloadSceneAsync(kLevelScene);
        Show(loadScreen, false);
        Show(backBtn, true);
        Log::DeveloperWarning("LUA SCRIPTS FOUND, WARNING USER...");
        // Must be cleared before the wait below: it starts out true, and Until would then pass at
        // once. SetCanLoad(true) ends the wait.
        canload = false;
        co_await Await(unload);
        co_await Until([this] { return canload; });
        Show(loadScreen, true);
        Show(backBtn, false);
        // Removed at once, not at the end of the frame, so it is gone before the level's scene is
        // loaded again.
        if (GameObject* cam = GameObject::FindWithTag(tag::MainCamera)) DestroyImmediate(cam);
        if (!level->loaded()) {
            fail("the level package was unloaded meanwhile");
            co_return;
        }
        load = level->LoadSceneAsync(kLevelScene, LoadSceneMode::Additive);
        co_await Await(load);
        if (!load || load->failed || !load->scene) {
            fail(level->label() + ": its \"Main\" scene could not be built (see the lines above)");
            co_return;
        }
        sm.SetActiveScene(sm.GetSceneByName(kLevelScene));
    }

    Scene* levelScene = sm.GetSceneByName(kLevelScene);
    // The payload has to leave the host before the unload below, or it would go with it before
    // ShowPopup could run.
    if (payload && levelScene) {
        sm.MoveGameObjectToScene(payload.get(), levelScene);
        if (auto* inj = payload->GetComponent<LevelInfoInjector>()) inj->Inject();
    }
    co_await Await(sm.UnloadSceneAsync(gameObject()->scene()));
}

void LevelLoaderManager::Describe(Schema<LevelLoaderManager>& s) {
    s.field("isMenu", &LevelLoaderManager::isMenu)
        .field("backBtn", &LevelLoaderManager::backBtn)
        .field("loadScreen", &LevelLoaderManager::loadScreen)
        .field("canload", &LevelLoaderManager::canload)
        .op("SetCanLoad", &LevelLoaderManager::SetCanLoad);
}
ENGINE_REGISTER(LevelLoaderManager);

}  // namespace game
