// The values each of the game's options allows, declared to the settings store so that a
// settings file holding anything else is clamped when it is read. Nobody calls this file:
// its statics run when the game's library loads, before the settings are opened.
#include "engine/input/KeyCode.h"
#include "engine/prefs/Prefs.h"
#include "player/input/InputManager.h"

namespace game {
namespace {

using engine::PrefsStore;

const bool kRangesDeclared = [] {
    // Field of view in degrees: below this the view is a keyhole, above it the picture folds.
    PrefsStore::DeclareRange("FOV", 30, 160);
    // Percent sliders of the options.
    PrefsStore::DeclareRange("MoSe", 0, 100);    // mouse sensitivity
    PrefsStore::DeclareRange("GamSpe", 10, 100);  // assist: game speed; a stopped game cannot be played
    PrefsStore::DeclareRange("DamTak", 0, 200);   // assist: damage taken
    PrefsStore::DeclareRange("ScrSha", 0, 100);   // screen shake
    PrefsStore::DeclareRange("VESPRANTO_AUTOAIM_AMNT", 0, 10);  // degrees of aim help
    // Difficulties 0 (harmless) to 5.
    PrefsStore::DeclareRange("Diff", 0, 5);
    // Colour compression settings 0 to 5.
    PrefsStore::DeclareRange("ColCom", 0, 5);
    // A binding is a key code, or 0 for none.
    for (const ActionBinding& b : kActionBindings) PrefsStore::DeclareRange(b.settingsKey, 0, engine::kKeyCodeLimit - 1);
    return true;
}();

}  // namespace
}  // namespace game
