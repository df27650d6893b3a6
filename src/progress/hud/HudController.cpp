// The HUD variants and the parts the HUD settings show or hide.
#include "progress/hud/HudController.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Schema.h"
#include "engine/ui/Image.h"
#include "menus/Settings.h"
#include "progress/hud/StyleHUD.h"
#include "engine/ui/Text.h"
#include "world/Names.h"

namespace game {

namespace {
// Local depths of the classic HUD's parts: in view, and far enough behind the camera that
// nothing of them is drawn or hit.
constexpr float kWeaponIconShown = 45;
constexpr float kPartShown = 0;
constexpr float kPartHidden = -9999;
constexpr float kGunCanvasShown = 1;
constexpr float kGunCanvasHidden = -100;
constexpr float kDefaultOpacity = 50;  // percent: the backgrounds as the HUD's data draws them
}  // namespace

void HudController::Start() {
    CheckSituation();
    if (!settings::WeaponIcon.On()) ShowWeaponIcon(false);
    if (!settings::ArmIcon.On()) ShowArmIcon(false);
    if (!altHud) {
        if (!settings::StyleMeter.On()) ShowStyleMeter(false);
        if (!settings::StyleInfo.On()) ShowStyleInfo(false);
    }
    const float opacity = settings::HudBackgroundOpacity.Get();
    if (opacity != kDefaultOpacity) SetOpacity(opacity);
}

void HudController::FindParts() {
    if (altHud) {
        if (!altHudObj && transform()->childCount() > 0) altHudObj = transform()->GetChild(0)->gameObject();
        return;
    }
    if (!gunCanvas)
        if (engine::Transform* t = transform()->Find(object::GunCanvas)) gunCanvas = t->gameObject();
    // The player's rig keeps the style meter in a canvas of its own beside the HUD; a HUD
    // that names no style parts takes that meter and its bonus feed.
    if (!styleMeter || !styleInfo) {
        if (auto* style = transform()->root()->gameObject()->GetComponentInChildren<StyleHUD>(true)) {
            if (!styleMeter) styleMeter = style->gameObject();
            engine::Text* feed = style->styleInfo ? style->styleInfo.get() : style->GetComponentInChildren<engine::Text>(true);
            if (!styleInfo && feed) styleInfo = feed->gameObject();
        }
    }
}

void HudController::CheckSituation() {
    FindParts();
    const int type = settings::AltHud.Get();
    if (altHud) {
        if (altHudObj) altHudObj->SetActive((type == 2 && !colorless) || (type == 3 && colorless));
        return;
    }
    if (!gunCanvas) return;
    engine::Transform* t = gunCanvas->transform();
    engine::Vector3 p = t->localPosition();
    if (type == 1) {
        t->SetLocalPosition({p.x, p.y, kGunCanvasShown});
    } else {
        t->SetLocalPosition({p.x, p.y, kGunCanvasHidden});
    }
}

void HudController::SetOpacity(float amount) {
    for (auto& bg : hudBackgrounds) {
        if (!bg) continue;
        engine::Color c = bg->color;
        c.a = amount / 100.0f;
        bg->color = c;
    }
}

void HudController::Place(engine::GameObject* part, bool on, float shownDepth) {
    if (!part) return;
    if (altHud) {
        part->SetActive(on);
        return;
    }
    engine::Transform* t = part->transform();
    engine::Vector3 p = t->localPosition();
    t->SetLocalPosition({p.x, p.y, on ? shownDepth : kPartHidden});
}

void HudController::ShowWeaponIcon(bool on) { Place(weaponIcon.get(), on, kWeaponIconShown); }
void HudController::ShowArmIcon(bool on) { Place(armIcon.get(), on, kPartShown); }

void HudController::ShowStyleMeter(bool on) {
    if (altHud) return;
    FindParts();
    Place(styleMeter.get(), on, kPartShown);
}

void HudController::ShowStyleInfo(bool on) {
    if (altHud) return;
    FindParts();
    Place(styleInfo.get(), on, kPartShown);
    if (engine::AudioSource* feed = FeedSound()) feed->SetEnabled(on);
}

// The bonus feed's sound: the audio source of the HUD's "StyleCanvas" where the HUD holds
// one, else the style meter's own (the player's rig keeps the meter in a canvas of its own).
engine::AudioSource* HudController::FeedSound() const {
    if (engine::Transform* canvas = transform()->Find(object::StyleCanvas))
        if (auto* a = canvas->gameObject()->GetComponentInChildren<engine::AudioSource>(true)) return a;
    return styleMeter ? styleMeter->GetComponent<engine::AudioSource>() : nullptr;
}

void HudController::Describe(engine::Schema<HudController>& s) {
    s.field("altHud", &HudController::altHud)
        .field("colorless", &HudController::colorless)
        .field("weaponIcon", &HudController::weaponIcon)
        .field("armIcon", &HudController::armIcon)
        .field("styleMeter", &HudController::styleMeter)
        .field("styleInfo", &HudController::styleInfo)
        .field("hudBackgrounds", &HudController::hudBackgrounds)
        .field("altHudObj", &HudController::altHudObj)
        .field("gunCanvas", &HudController::gunCanvas)
        .op("CheckSituation", &HudController::CheckSituation)
        .op("SetOpacity", &HudController::SetOpacity);
}

ENGINE_REGISTER(HudController);

}  // namespace game
