// The per-object settings components.
#include "menus/Keevals.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Schema.h"
#include "engine/ui/Slider.h"

namespace game {

using engine::Prefs;

// Runs without looking at the store first, so a value saved earlier under this key is replaced.
void SetKeeval::Start() { Prefs::SetInt(keeval, intValue); }

void SetKeeval::Describe(engine::Schema<SetKeeval>& s) {
    s.field("keeval", &SetKeeval::keeval).field("intValue", &SetKeeval::intValue);
}
ENGINE_REGISTER(SetKeeval);

void SliderGetKeeval::Awake() {
    auto* slider = GetComponent<engine::Slider>();
    if (!slider) {
        engine::Log::DeveloperWarning(gameObject()->name() + ": SliderGetKeeval has no slider to show \"" + keeval +
                                      "\" on");
        return;
    }
    // isFloat has to match the type the key was stored with, and it also picks which of the two
    // defaults is used.
    slider->SetValue(isFloat ? Prefs::GetFloat(keeval, defaultFloat)
                             : static_cast<float>(Prefs::GetInt(keeval, defaultInt)));
}

void SliderGetKeeval::Describe(engine::Schema<SliderGetKeeval>& s) {
    s.field("isFloat", &SliderGetKeeval::isFloat)
        .field("keeval", &SliderGetKeeval::keeval)
        .field("defaultFloat", &SliderGetKeeval::defaultFloat)
        .field("defaultInt", &SliderGetKeeval::defaultInt);
}
ENGINE_REGISTER(SliderGetKeeval);

// onStart is true unless the scene data says otherwise, so by default this component wipes the
// whole store when it starts, not just one key.
void ClearKeevals::Start() {
    if (onStart) DeleteAll();
}

void ClearKeevals::DeleteAll() { Prefs::DeleteAll(); }

void ClearKeevals::SetString(const std::string& text) {
    // For "name|abc|x", bar is 4 and end is 8, so the key is "name" and the value is substr(5, 3),
    // "abc". With no second bar the value runs to the end of the text; with no bar at all nothing
    // is stored.
    const size_t bar = text.find('|');
    if (bar == std::string::npos) return;
    const std::string key = text.substr(0, bar);
    const size_t end = text.find('|', bar + 1);
    const std::string value = text.substr(bar + 1, end == std::string::npos ? std::string::npos : end - bar - 1);
    engine::Log::Info("Set string called for ClearKeevals with " + key + " <- " + value);
    Prefs::SetString(key, value);
}

void ClearKeevals::Describe(engine::Schema<ClearKeevals>& s) {
    s.field("onStart", &ClearKeevals::onStart)
        .op("DeleteAll", &ClearKeevals::DeleteAll)
        .op("SetString", &ClearKeevals::SetString);
}
ENGINE_REGISTER(ClearKeevals);

}  // namespace game
