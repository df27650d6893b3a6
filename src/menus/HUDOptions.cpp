// The HUD page's restore and its handlers.
#include "menus/HUDOptions.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "menus/OptionsMenuToManager.h"
#include "menus/Settings.h"
#include "progress/hud/Crosshair.h"
#include "progress/hud/HudController.h"
#include "world/ShaderValues.h"

namespace game {

namespace {
constexpr size_t kFewestControllersKept = 4;  // a list this long is not searched again
}

// Only fills in the controls, without notifying, so opening the page neither stores anything nor
// changes the HUD.
void HUDOptions::Start() {
    if (!crosshair) crosshair = GetComponentInChildren<Crosshair>(true);
    if (crossHairType) crossHairType->SetValueWithoutNotify(settings::CrosshairType.Get());
    if (crossHairColor) crossHairColor->SetValueWithoutNotify(settings::CrosshairColor.Get());
    if (crossHairHud) crossHairHud->SetValueWithoutNotify(settings::CrosshairHud.Get());
    if (hudType) hudType->SetValueWithoutNotify(settings::AltHud.Get());
    if (bgOpacity) bgOpacity->SetValueWithoutNotify(settings::HudBackgroundOpacity.Get());
    // Only ever switches a toggle off: a stored 0 clears it, and with any other value it keeps the
    // state it has in the scene. These toggles therefore have to start on in the scene to show a
    // stored 1 correctly.
    auto restore = [](const engine::Ref<engine::Toggle>& t, const settings::IntSetting& s) {
        if (t && s.Get() == 0) t->SetIsOnWithoutNotify(false);
    };
    restore(weaponIcon, settings::WeaponIcon);
    restore(armIcon, settings::ArmIcon);
    restore(styleMeter, settings::StyleMeter);
    restore(styleInfo, settings::StyleInfo);
    restore(crossHairHudFade, settings::BarFade);
    // Set both ways, unlike the five above, so its state in the scene does not matter.
    if (toodeeScreens) toodeeScreens->SetIsOnWithoutNotify(settings::TwoDeeScreens.Get() == 1);
}

void HUDOptions::RecheckCrosshair() {
    if (!crosshair) crosshair = GetComponentInChildren<Crosshair>(true);
    // The page's own preview is not the only crosshair: the player's follows at once too.
    for (Crosshair* c : engine::FindObjectsOfType<Crosshair>(true)) c->CheckCrossHair();
}

// Returns the controllers to update, searching the scene first if the list is short. With three
// found, the next call searches again; with four, the list is kept as it is.
std::vector<HudController*> HUDOptions::Controllers() {
    if (hudCons.size() < kFewestControllersKept) {
        hudCons.clear();
        for (HudController* h : engine::FindObjectsOfType<HudController>(true)) hudCons.emplace_back(h);
    }
    // A kept entry may be empty by now, so only the live ones are handed out and callers need no
    // null check.
    std::vector<HudController*> out;
    for (auto& h : hudCons)
        if (h) out.push_back(h.get());
    return out;
}

// This and the next two handlers store first, because CheckCrossHair is given no value.
void HUDOptions::CrossHairType(int index) {
    settings::CrosshairType.Set(index);
    RecheckCrosshair();
}

void HUDOptions::CrossHairColor(int index) {
    settings::CrosshairColor.Set(index);
    RecheckCrosshair();
}

void HUDOptions::CrossHairHud(int index) {
    settings::CrosshairHud.Set(index);
    RecheckCrosshair();
}

// The layout is stored before the controllers and the easter egg check run, as neither is passed
// the index.
void HUDOptions::HudType(int index) {
    settings::AltHud.Set(index);
    for (HudController* h : Controllers()) h->CheckSituation();
    // The general options may sit on this object or on one above it; the nearer one is used, and
    // with neither the check is skipped.
    if (auto* general = GetComponent<OptionsMenuToManager>()) general->CheckEasterEgg();
    else if (auto* anywhere = GetComponentInParent<OptionsMenuToManager>(true)) anywhere->CheckEasterEgg();
}

// Works on the fading bars instead of the HUD controllers, and searches for them on each call, so
// bars added since the last change are included.
void HUDOptions::HudFade(bool on) {
    settings::BarFade.SetOn(on);
    for (FadeOutBars* f : engine::FindObjectsOfType<FadeOutBars>(true)) f->CheckState();
}

// From here on the handlers pass the new value straight to each controller as well as storing it,
// so the change shows at once.
void HUDOptions::BgOpacity(float value) {
    settings::HudBackgroundOpacity.Set(value);
    for (HudController* h : Controllers()) h->SetOpacity(value);
}

void HUDOptions::WeaponIcon(bool on) {
    settings::WeaponIcon.SetOn(on);
    for (HudController* h : Controllers()) h->ShowWeaponIcon(on);
}

void HUDOptions::ArmIcon(bool on) {
    settings::ArmIcon.SetOn(on);
    for (HudController* h : Controllers()) h->ShowArmIcon(on);
}

void HUDOptions::StyleMeter(bool on) {
    settings::StyleMeter.SetOn(on);
    for (HudController* h : Controllers()) h->ShowStyleMeter(on);
}

void HUDOptions::StyleInfo(bool on) {
    settings::StyleInfo.SetOn(on);
    for (HudController* h : Controllers()) h->ShowStyleInfo(on);
}

void HUDOptions::TooDeeScreens(bool) {}

void HUDOptions::Describe(engine::Schema<HUDOptions>& s) {
    using H = HUDOptions;
    // crosshair and hudCons can be filled from the scene; the searches above only step in when the
    // crosshair is missing or the list is short. The fade toggle is the field crossHairHudFade,
    // but its handler is named HudFade.
    s.field("hudType", &H::hudType)
        .field("crossHairType", &H::crossHairType)
        .field("crossHairColor", &H::crossHairColor)
        .field("crossHairHud", &H::crossHairHud)
        .field("bgOpacity", &H::bgOpacity)
        .field("weaponIcon", &H::weaponIcon)
        .field("armIcon", &H::armIcon)
        .field("styleMeter", &H::styleMeter)
        .field("styleInfo", &H::styleInfo)
        .field("crossHairHudFade", &H::crossHairHudFade)
        .field("toodeeScreens", &H::toodeeScreens)
        .field("crosshair", &H::crosshair)
        .field("hudCons", &H::hudCons)
        .op("CrossHairType", &H::CrossHairType)
        .op("CrossHairColor", &H::CrossHairColor)
        .op("CrossHairHud", &H::CrossHairHud)
        .op("HudType", &H::HudType)
        .op("HudFade", &H::HudFade)
        .op("BgOpacity", &H::BgOpacity)
        .op("WeaponIcon", &H::WeaponIcon)
        .op("ArmIcon", &H::ArmIcon)
        .op("StyleMeter", &H::StyleMeter)
        .op("StyleInfo", &H::StyleInfo)
        .op("TooDeeScreens", &H::TooDeeScreens);
}

ENGINE_REGISTER(HUDOptions);

}  // namespace game
