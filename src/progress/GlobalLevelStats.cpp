#include "progress/GlobalLevelStats.h"
#include <algorithm>
#include <cmath>
#include "engine/core/Format.h"
#include "engine/data/SceneManager.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "player/NewMovement.h"
#include "progress/FinalRank.h"
#include "progress/StatsManager.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr int kRunDifficulty = 3;  // every perma-death run is played on this difficulty

void SetText(const engine::Ref<engine::Text>& t, const std::string& value) {
    if (engine::Text* text = t.get()) text->text = value;
}
}  // namespace

void GlobalLevelStats::Start() {
    engine::Prefs::SetInt("Diff", kRunDifficulty);
    transform()->SetParent(nullptr);
    engine::DontDestroyOnLoad(gameObject());
}

void GlobalLevelStats::Update() {
    engine::SceneManager& scenes = engine::SceneManager::Get();
    const std::string name = scenes.activeSceneName();
    if (name == scene::PermaDeath) {
        scenes.LoadScene(scene::Level0_1);
        return;
    }
    if (scene::CountsAsLevel(name)) LockRestartButtons();
    else engine::Destroy(gameObject());

    sm = engine::FindObjectOfType<StatsManager>();
    if (StatsManager* stats = sm.get()) {
        // Bank on the first frame of a new level, so the shown total never drops.
        if (name != last_level_name) {
            timesofar += timetemp;
            killssofar += killstemp;
            stylesofar += styletemp;
        }
        timetemp = stats->seconds;
        // A hit can take the meter below zero for the rest of the frame before the manager
        // clamps it; a death then would bank the negative total for good.
        styletemp = static_cast<float>(std::max(stats->stylePoints, 0));
        killstemp = static_cast<float>(stats->kills);
    }
    Show(name);

    if (engine::GameObject* player = engine::GameObject::FindWithTag(tag::Player))
        if (NewMovement* nm = player->GetComponent<NewMovement>(); nm && nm->dead) scenes.LoadScene(scene::LevelEnd);
    last_level_name = name;
}

// No restarting in a run: the pause menu's restart buttons stay greyed out.
void GlobalLevelStats::LockRestartButtons() {
    for (const char* buttonName : {object::RestartMission, object::RestartCheckpoint})
        if (engine::GameObject* go = engine::GameObject::Find(buttonName))
            if (engine::Button* button = go->GetComponent<engine::Button>()) button->interactable = false;
}

void GlobalLevelStats::Show(const std::string& sceneName) {
    SetText(time, FinalRank::ClockText(timesofar + (sm ? sm->seconds : timetemp)));
    SetText(kills, engine::Format::Number(killstemp + killssofar));
    SetText(style, engine::Format::Number(styletemp + stylesofar));
    SetText(title, sceneName);
}

void GlobalLevelStats::Describe(engine::Schema<GlobalLevelStats>& s) {
    s.field("title", &GlobalLevelStats::title)
        .field("time", &GlobalLevelStats::time)
        .field("kills", &GlobalLevelStats::kills)
        .field("style", &GlobalLevelStats::style)
        .field("timesofar", &GlobalLevelStats::timesofar)
        .field("killssofar", &GlobalLevelStats::killssofar)
        .field("stylesofar", &GlobalLevelStats::stylesofar)
        .field("last_level_name", &GlobalLevelStats::last_level_name);
}

ENGINE_REGISTER(GlobalLevelStats);

}  // namespace game
