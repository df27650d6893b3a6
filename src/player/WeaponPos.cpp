// The view model's and the HUD's placement for the weapon-hold setting.
#include "player/WeaponPos.h"

#include "engine/prefs/Prefs.h"
#include "engine/scene/Schema.h"

using namespace engine;

namespace game {

namespace {
constexpr const char* kHoldPosKey = "HoldPos";
// A pose field left at zero in the level data means "as at rest".
bool Unset(Vector3 v) { return v == Vector3::zero(); }
}  // namespace

// The stored number is cast without a range check. A value outside 0 to 2 matches neither Middle
// nor Left, so the components here treat it as the right hand.
HoldPosition StoredHoldPosition() { return static_cast<HoldPosition>(Prefs::GetInt(kHoldPosKey, 0)); }

// Whichever of OnEnable and Start runs first records the rest pose; the repeat is harmless because
// the placement sets absolute values.
void WeaponPos::OnEnable() { CheckPosition(); }
void WeaponPos::Start() { CheckPosition(); }

void WeaponPos::CheckPosition() {
    Transform* t = transform();
    // The rest pose is read once, before anything is moved. Reading it again after a middle
    // placement would record the middle pose as the rest.
    if (!ready) {
        ready = true;
        defaultPos = t->localPosition();
        defaultRot = t->localEulerAngles();
        defaultScale = t->localScale();
        // Without this fallback a zero scale would collapse the model. middlePos has none, so a
        // zero there is used as the actual position.
        if (Unset(middleScale)) middleScale = defaultScale;
        if (Unset(middleRot)) middleRot = defaultRot;
    }
    const bool middle = StoredHoldPosition() == HoldPosition::Middle;
    t->SetLocalPosition(middle ? middlePos : defaultPos);
    t->SetLocalEulerAngles(middle ? middleRot : defaultRot);
    t->SetLocalScale(middle ? middleScale : defaultScale);
    // Follows the setting: middlePos for the middle hold, defaultPos for the others.
    currentDefault = t->localPosition();
}

void WeaponPos::Describe(Schema<WeaponPos>& s) {
    s.field("ready", &WeaponPos::ready)
        .field("defaultPos", &WeaponPos::defaultPos)
        .field("defaultRot", &WeaponPos::defaultRot)
        .field("defaultScale", &WeaponPos::defaultScale)
        .field("middlePos", &WeaponPos::middlePos)
        .field("middleRot", &WeaponPos::middleRot)
        .field("middleScale", &WeaponPos::middleScale)
        .field("currentDefault", &WeaponPos::currentDefault)
        .op("CheckPosition", &WeaponPos::CheckPosition);
}

void ViewModelFlip::Start() {
    // The middle hold takes the unmirrored branch as well.
    if (StoredHoldPosition() == HoldPosition::Left) Left();
    else Right();
}

// A negative x scale mirrors the part. The entire local scale is replaced, so the part ends at
// unit size on every axis.
void ViewModelFlip::Left() { transform()->SetLocalScale({-1, 1, 1}); }
void ViewModelFlip::Right() { transform()->SetLocalScale({1, 1, 1}); }

void ViewModelFlip::Describe(Schema<ViewModelFlip>& s) {
    s.op("Left", &ViewModelFlip::Left).op("Right", &ViewModelFlip::Right);
}

void HUDPos::OnEnable() { CheckPos(); }
void HUDPos::Start() { CheckPos(); }

void HUDPos::CheckPos() {
    // Leaving before the pose is recorded means an inactive element is not touched. Clearing
    // active later does not move an element back from its left-hand placement.
    if (!active) return;
    Transform* t = transform();
    if (!ready) {
        ready = true;
        defaultPos = t->localPosition();
        defaultRot = t->localEulerAngles();
    }
    // Only the left hand moves the element; right and middle share the rest pose.
    const bool left = StoredHoldPosition() == HoldPosition::Left;
    t->SetLocalPosition(left ? reversePos : defaultPos);
    t->SetLocalEulerAngles(left ? reverseRot : defaultRot);
}

void HUDPos::Describe(Schema<HUDPos>& s) {
    s.field("active", &HUDPos::active)
        .field("ready", &HUDPos::ready)
        .field("defaultPos", &HUDPos::defaultPos)
        .field("defaultRot", &HUDPos::defaultRot)
        .field("reversePos", &HUDPos::reversePos)
        .field("reverseRot", &HUDPos::reverseRot)
        .op("CheckPos", &HUDPos::CheckPos);
}

ENGINE_REGISTER(WeaponPos);
ENGINE_REGISTER(ViewModelFlip);
ENGINE_REGISTER(HUDPos);

}  // namespace game
