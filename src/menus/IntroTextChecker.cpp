/*
 * Reads the saved intro flag in Awake, activates one of two scene objects by it, and deactivates
 * its own object even when the chosen reference is empty.
 */
#include "menus/IntroTextChecker.h"
#include "engine/scene/Schema.h"
#include "progress/GameProgressSaver.h"

namespace game {

void IntroTextChecker::Awake() {
    engine::GameObject* shown = GameProgressSaver::GetIntro() ? secondTime.get() : firstTime.get();
    if (shown) shown->SetActive(true);
    gameObject()->SetActive(false);
}

void IntroTextChecker::Describe(engine::Schema<IntroTextChecker>& s) {
    s.field("firstTime", &IntroTextChecker::firstTime).field("secondTime", &IntroTextChecker::secondTime);
}
ENGINE_REGISTER(IntroTextChecker);

}  // namespace game
