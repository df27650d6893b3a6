/*
 * Writes a level's own titles into its scene and then releases its scripts. Inject does the work
 * in one go: it finds the LevelInfo through the holder, fills the popup and results texts, hides
 * the popup and sets canrun on the scripts. ShowPopup follows through Invoke, shows the popup
 * again and destroys the injector's object.
 */
#include "customlevels/LevelInfoInjector.h"

#include "customlevels/LevelInfo.h"
#include "customlevels/LuaScript.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace game {

namespace {
// Finds an object by name among the loaded scenes, inactive ones included.
GameObject* FindNamed(const std::string& name) {
    // With several objects of the same name the first one in the engine's list is taken; dormant
    // ones are passed over.
    for (auto& go : Engine::current().objects())
        if (go && !go->dormant() && go->name() == name) return go.get();
    return nullptr;
}

// Does nothing when the object or its Text is absent, so a level may leave these texts out.
void SetText(const std::string& objectName, const std::string& text) {
    if (GameObject* go = FindNamed(objectName))
        if (auto* t = go->GetComponent<Text>()) t->text = text;
}

bool NamedParent(Transform* t, const char* name) { return t && t->gameObject()->name() == name; }
}  // namespace

// Without info it returns before any title is written or canrun is set, so the level's scripts go
// on waiting.
void LevelInfoInjector::Inject() {
    LevelInfoRef* holder = FindObjectOfType<LevelInfoRef>();
    LevelInfo* info = holder ? holder->info() : nullptr;
    if (!info) {
        Log::Error("CUSTOM LEVEL HAS NO INFO!");
        return;
    }
    SetText("LayerTextShadow", info->intro_title);
    SetText("NameTextShadow", info->intro_subtitle);
    // The results screen's title: FinishCanvas / Panel / Title / <text>.
    for (Text* t : FindObjectsOfType<Text>(true)) {
        Transform* title = t->transform()->parent();
        Transform* panel = title ? title->parent() : nullptr;
        Transform* canvas = panel ? panel->parent() : nullptr;
        if (NamedParent(title, "Title") && NamedParent(panel, "Panel") && NamedParent(canvas, "FinishCanvas"))
            t->text = info->finish_text;
    }
    // Kept in a field because ShowPopup needs it after Inject has returned.
    popup = Ref<GameObject>(FindNamed("Level Name Popup"));
    if (popup) popup->SetActive(false);
    Log::DeveloperWarning("ALLOWING SCRIPTS (if any lol)");
    for (LuaScript* s : FindObjectsOfType<LuaScript>(true)) s->canrun = true;
    Invoke("ShowPopup", 0);
}

// A frame later, so the popup wakes again and types the titles just written.
void LevelInfoInjector::ShowPopup() {
    if (popup) popup->SetActive(true);
    Destroy(gameObject());
}

void LevelInfoInjector::Describe(Schema<LevelInfoInjector>& s) { s.op("ShowPopup", &LevelInfoInjector::ShowPopup); }
ENGINE_REGISTER(LevelInfoInjector);

}  // namespace game
