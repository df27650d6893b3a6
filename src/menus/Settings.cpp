// The settings table's lists and its reads and writes through the settings store; the
// ranges of the options are declared to the store before the settings file is opened.
#include "menus/Settings.h"
#include <algorithm>
#include <array>
#include "engine/input/KeyCode.h"
#include "engine/prefs/Prefs.h"
#include "player/input/KeyCode.h"

namespace game::settings {

using engine::Prefs;

// Reads and writes named settings through the preferences store and keeps lists of them for code
// that must walk all the options. A setting object is constant and holds a key, defaults and
// perhaps a range; the value itself lives in the store, and a default answers while nothing is
// stored. The lists serve two purposes: a start-up step declares ranges from them, and
// LevelMayWrite refuses the keys they contain. A new setting must therefore be added to its list,
// or it gets neither its range nor that protection.
int32_t IntSetting::Get() const { return Prefs::GetInt(key, defaultValue); }
// Same key, different default: the two reads can disagree only while nothing is stored, and agree
// after the first Set.
int32_t IntSetting::GetOther() const { return Prefs::GetInt(key, otherDefault); }
void IntSetting::Set(int32_t value) const { Prefs::SetInt(key, value); }
float FloatSetting::Get() const { return Prefs::GetFloat(key, defaultValue); }
void FloatSetting::Set(float value) const { Prefs::SetFloat(key, value); }
std::string StringSetting::Get() const { return Prefs::GetString(key, defaultValue); }
void StringSetting::Set(const std::string& value) const { Prefs::SetString(key, value); }

namespace {

// A binding is a key code, or 0 for none.
constexpr IntSetting BindingKey(const char* key, int code) {
    // The code is given as both defaults, so Get and GetOther agree for a binding. The top of the
    // range is one below the limit because the limit itself is not a valid code.
    return IntSetting{key, code, code, true, 0, engine::kKeyCodeLimit - 1};
}

// The first string is the action name BindingFor looks for, the second the key in the store;
// "Jump" is stored as "KeyJump". Changing a stored key loses the player's saved binding.
constexpr Binding kBindings[] = {
    {"W", BindingKey("KeyW", key::W)},
    {"S", BindingKey("KeyS", key::S)},
    {"A", BindingKey("KeyA", key::A)},
    {"D", BindingKey("KeyD", key::D)},
    {"Jump", BindingKey("KeyJump", key::Space)},
    {"Dodge", BindingKey("KeyDodge", key::LeftShift)},
    {"Slide", BindingKey("KeySlide", key::LeftControl)},
    {"Fire1", BindingKey("KeyFire1", key::Mouse0)},
    {"Fire2", BindingKey("KeyFire2", key::Mouse1)},
    {"Punch", BindingKey("KeyPunch", key::F)},
    {"LastUsedWeapon", BindingKey("KeyLastUsedWeapon", key::Q)},
    {"ChangeVariation", BindingKey("KeyChangeVariation", key::E)},
    {"ChangeFist", BindingKey("KeyChangeFist", key::G)},
};

constexpr IntSetting kWeaponGear[] = {
    {"rev0", 0}, {"rev1", 0}, {"rev2", 0}, {"rev3", 0}, {"sho0", 0}, {"sho1", 0}, {"sho2", 0}, {"sho3", 0},
    {"nai0", 0}, {"nai1", 0}, {"nai2", 0}, {"nai3", 0}, {"rai0", 0}, {"rai1", 0}, {"rai2", 0}, {"rai3", 0},
};
// GearEquipped takes any code, even one outside the table above, so it needs a default that does
// not come from an entry.
constexpr int32_t kGearDefault = 0;

// Bindings and gear are listed by index, so an entry added to either table must be added here by
// hand.
constexpr const IntSetting* kInts[] = {
    &FrameRateLimit, &SimpleExplosions, &SimpleFire, &SimpleSpawns, &EnvironmentParticlesOff, &BloodOn,
    &FreezeGore, &SimplifyEnemies, &OutlinesOnly, &ReverseMouseX, &ReverseMouseY, &CameraTilt, &RichPresence,
    &HoldPosition, &UseTouch, &Pixelization, &VertexWarping, &ColorCompression, &VSync, &CrosshairType,
    &CrosshairColor, &CrosshairHud, &AltHud, &WeaponIcon, &ArmIcon, &StyleMeter, &StyleInfo, &BarFade,
    &TwoDeeScreens, &ScrollOn, &ScrollWeapons, &ScrollVariations, &ScrollReverse, &MajorAssists,
    &InfiniteStamina, &DisableHardDamage, &Difficulty, &UseParticles, &CurrentVariation, &CurrentSlot,
    &LastVariation, &LastSlot, &FirstVariationHint, &SuperChargeHint, &LevelStatsHint, &FullIntro,
    &kBindings[0].setting, &kBindings[1].setting, &kBindings[2].setting, &kBindings[3].setting,
    &kBindings[4].setting, &kBindings[5].setting, &kBindings[6].setting, &kBindings[7].setting,
    &kBindings[8].setting, &kBindings[9].setting, &kBindings[10].setting, &kBindings[11].setting,
    &kBindings[12].setting, &kWeaponGear[0], &kWeaponGear[1], &kWeaponGear[2], &kWeaponGear[3],
    &kWeaponGear[4], &kWeaponGear[5], &kWeaponGear[6], &kWeaponGear[7], &kWeaponGear[8], &kWeaponGear[9],
    &kWeaponGear[10], &kWeaponGear[11], &kWeaponGear[12], &kWeaponGear[13], &kWeaponGear[14],
    &kWeaponGear[15],
};
// Stops the build when either table changes size, as a reminder to extend the indices above. It
// does not check kInts itself.
static_assert(std::size(kBindings) == 13 && std::size(kWeaponGear) == 16);

constexpr const FloatSetting* kFloats[] = {
    &SimplifiedDistance, &MouseSensitivity, &ScreenShake, &BloodstainChance, &MaxGore, &MasterVolume,
    &MusicVolume, &FieldOfView, &TextureWarping, &HudBackgroundOpacity, &GameSpeed, &DamageTaken,
    &AutoAimAmount,
};

// Strings carry no range, so the start-up step below passes them over; this list is there for
// LevelMayWrite and AllStrings.
constexpr const StringSetting* kStrings[] = {&CustomLevelFolder};

// Runs when the game's library loads, before main opens the settings file, so a file that
// holds anything outside an option's range is clamped as it is read.
const bool kRangesDeclared = [] {
    for (const IntSetting* s : kInts)
        if (s->ranged) engine::PrefsStore::DeclareRange(s->key, s->lowest, s->highest);
    for (const FloatSetting* s : kFloats)
        if (s->ranged) engine::PrefsStore::DeclareRange(s->key, s->lowest, s->highest);
    // The value only gives the constant something to hold; the loops run as part of its
    // initialisation.
    return true;
}();

}  // namespace

std::span<const Binding> Bindings() { return kBindings; }

// The match is exact and case-sensitive: "Fire1" is found, "KeyFire1" gives null. The pointer
// leads into a constant table and stays valid for the whole run.
const Binding* BindingFor(std::string_view action) {
    auto it = std::find_if(std::begin(kBindings), std::end(kBindings),
                           [&](const Binding& b) { return action == b.action; });
    return it == std::end(kBindings) ? nullptr : &*it;
}

std::span<const IntSetting> WeaponGear() { return kWeaponGear; }
// Only 1 counts as equipped; a missing code or any other number reads as not equipped.
bool GearEquipped(const std::string& code) { return Prefs::GetInt(code, kGearDefault) == 1; }
void SetGearEquipped(const std::string& code, bool equipped) { Prefs::SetInt(code, equipped ? 1 : 0); }

// Refuses an empty key, every listed setting, and any four-character key that starts with "arm".
// So "arm1" is refused, while "arm10" passes because of its length and "rev0" is caught by the
// integer list.
bool LevelMayWrite(const std::string& key) {
    if (key.empty()) return false;
    for (const IntSetting* s : kInts)
        if (key == s->key) return false;
    for (const FloatSetting* s : kFloats)
        if (key == s->key) return false;
    for (const StringSetting* s : kStrings)
        if (key == s->key) return false;
    // The arm's gear codes are stored too, outside the weapons' list.
    return key.rfind("arm", 0) != 0 || key.size() != 4;
}

std::span<const IntSetting* const> AllInts() { return kInts; }
std::span<const FloatSetting* const> AllFloats() { return kFloats; }
std::span<const StringSetting* const> AllStrings() { return kStrings; }

}  // namespace game::settings
