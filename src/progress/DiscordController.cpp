/*
 * Keeps one cached activity and hands the whole of it to the presence client whenever a part
 * changes. Awake claims the shared Instance, builds the fallback assets and rank icons, and starts
 * the client if the setting is on. Each scene load that is not additive rebuilds the cache from
 * the scene's LevelActivity or the fallback, while the static calls reach the controller through
 * Instance and change only the details or the rank picture. The client is created on the first
 * Enable and survives Disable, which only clears what is shown.
 */
#include "progress/DiscordController.h"
#include <chrono>
#include "engine/core/Log.h"
#include "engine/data/SceneManager.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "world/Names.h"

namespace game {

DiscordActivity SerializedActivityAssets::Deserialize() const {
    DiscordActivity a;
    a.LargeImage = LargeImage;
    a.LargeText = LargeText;
    return a;
}

void LevelActivity::Describe(engine::Schema<LevelActivity>& s) {
    s.field("LargeImage", &LevelActivity::LargeImage).field("LargeText", &LevelActivity::LargeText);
}
ENGINE_REGISTER(LevelActivity);

void DiscordController::Awake() {
    // A second controller, such as one in a scene loaded again, removes itself before it touches
    // any shared state.
    if (Instance && Instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    missingActivityAssets = {missingLargeImage, missingLargeText};
    rankIcons.clear();
    // The shorter list sets the count: 8 images with 7 texts give 7 icons, and UpdateRank then
    // refuses rank 7.
    for (size_t i = 0; i < rankImages.size() && i < rankTexts.size(); ++i) rankIcons.push_back({rankImages[i], rankTexts[i]});
    // Leaves its parent before being kept, so that its life does not hang on an object of the
    // scene.
    transform()->SetParent(nullptr);
    engine::DontDestroyOnLoad(gameObject());
    // A setting that was never stored counts as on.
    const bool on = engine::Prefs::GetInt("DisImp", 1) == 1;
    // Enable works through Instance and may show the fallback assets, so both must be set by now.
    // When the setting is off no client is created at all.
    if (on) Enable();
    disabled = !on;
    engine::SceneManager::Get().AddSceneLoaded(
        [this](engine::Scene& scene, engine::LoadSceneMode mode) {
            // An additive load leaves the main scene in place, so its activity stays.
            if (mode != engine::LoadSceneMode::Additive) FetchSceneActivity(scene.name);
        },
        this);
}

void DiscordController::Update() {
    if (discord && !disabled) discord->RunCallbacks();
}

// Once the client is gone, Update and SendActivity find it null and do nothing.
void DiscordController::OnApplicationQuit() { discord.reset(); }

void DiscordController::OnDestroy() {
    // A duplicate destroyed by Awake also comes through here and must not clear the Instance of
    // the controller that stays.
    if (Instance.get() == this) Instance = nullptr;
}

void DiscordController::Enable() {
    DiscordController* c = Instance.get();
    if (!c) return;
    // Turning presence back on reuses the client that Disable left alive.
    if (!c->discord) c->discord = std::make_unique<PresenceClient>(c->discordClientId);
    c->disabled = false;
    c->ResetActivityCache();
    c->FetchSceneActivity(engine::SceneManager::Get().activeSceneName());
}

void DiscordController::Disable() {
    DiscordController* c = Instance.get();
    if (!c || !c->discord) return;
    c->disabled = true;
    c->discord->ClearActivity();
}

void DiscordController::ResetActivityCache() {
    cachedActivity = DiscordActivity{};
    cachedActivity.State = "LOADING";
    cachedActivity.LargeImage = "generic";
    cachedActivity.LargeText = "LOADING";
    cachedActivity.Instance = true;
}

// Starts from a blank cache, so the details and small rank picture of the previous scene do not
// carry over.
void DiscordController::FetchSceneActivity(const std::string& sceneName) {
    ResetActivityCache();
    SerializedActivityAssets assets = missingActivityAssets;
    if (LevelActivity* level = engine::FindObjectOfType<LevelActivity>()) assets = level->Assets();
    DiscordActivity fromAssets = assets.Deserialize();
    cachedActivity.LargeImage = fromAssets.LargeImage;
    cachedActivity.LargeText = fromAssets.LargeText;
    cachedActivity.SmallImage = fromAssets.SmallImage;
    cachedActivity.SmallText = fromAssets.SmallText;
    if (sceneName == scene::MainMenu) {
        cachedActivity.State = "In Main Menu";
    } else {
        // The stored difficulty may come from a damaged or edited settings file.
        const int diff = engine::Prefs::GetInt("Diff", 0);
        // The sign is tested before the cast, since a negative number would become a huge index.
        // With five names, 4 is known while 5 and -1 are logged and shown as "?".
        const bool known = diff >= 0 && static_cast<size_t>(diff) < diffNames.size();
        if (!known) engine::Log::Write(engine::LogLevel::Error, "Discord Controller has no difficulty name for " + std::to_string(diff),
                               engine::LogAudience::Developer);
        cachedActivity.State = "DIFFICULTY: " + (known ? diffNames[static_cast<size_t>(diff)] : std::string("?"));
    }
    // Seconds since the Unix epoch, set to now on each fetch, so the start moves with every scene
    // and every Enable.
    cachedActivity.TimestampsStart =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    cachedActivity.TimestampsEnd = 0;
    SendActivity();
}

void DiscordController::SendActivity() {
    if (discord) discord->UpdateActivity(cachedActivity);
}

void DiscordController::UpdateDetails(const std::string& label, int value) {
    // An unchanged value is dropped, so a caller may report often: 1200 twice in a row sends once.
    if (disabled || value == lastPoints) return;
    lastPoints = value;
    cachedActivity.Details = label + std::to_string(value);
    SendActivity();
}

void DiscordController::UpdateStyle(int points) {
    if (DiscordController* c = Instance.get()) c->UpdateDetails("STYLE: ", points);
}

void DiscordController::UpdateWave(int wave) {
    if (DiscordController* c = Instance.get()) c->UpdateDetails("WAVE: ", wave);
}

void DiscordController::UpdateRank(int rank) {
    DiscordController* c = Instance.get();
    // Leaves before the range check, so a missing icon is not logged while presence is off.
    if (!c || c->disabled) return;
    if (rank < 0 || static_cast<size_t>(rank) >= c->rankIcons.size()) {
        engine::Log::Write(engine::LogLevel::Error, "Discord Controller is missing rank names/icons!",
                           engine::LogAudience::Developer);
        return;
    }
    const RankIcon& icon = c->rankIcons[static_cast<size_t>(rank)];
    c->cachedActivity.SmallText = icon.Text;
    c->cachedActivity.SmallImage = icon.Image;
    c->SendActivity();
}

void DiscordController::Describe(engine::Schema<DiscordController>& s) {
    // Awake copies the missing and rank fields into missingActivityAssets and rankIcons, so they
    // must be filled before it runs; diffNames is read at each fetch.
    s.field("discordClientId", &DiscordController::discordClientId)
        .field("missingLargeImage", &DiscordController::missingLargeImage)
        .field("missingLargeText", &DiscordController::missingLargeText)
        .field("rankImages", &DiscordController::rankImages)
        .field("rankTexts", &DiscordController::rankTexts)
        .field("diffNames", &DiscordController::diffNames)
        .field("lastPoints", &DiscordController::lastPoints);
}
ENGINE_REGISTER(DiscordController);

}  // namespace game
