// The one table of every setting the game stores: its key, its kind, its default and, where
// an option has limits, the values it allows. Every reader and writer in the game goes
// through these entries, so no key or default is spelled anywhere else. Keys that level data
// names per object (message and explosion flags, SetKeeval) are the only ones outside it.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace game::settings {

struct IntSetting {
    const char* key;
    int32_t defaultValue;
    // The default that the second group of readers passes where readers disagree (the
    // camera's pixelization, the difficulty of the level changer and the statistics panels).
    int32_t otherDefault = defaultValue;
    bool ranged = false;  // a stored value outside lowest..highest is clamped when read
    int32_t lowest = 0, highest = 0;

    int32_t Get() const;
    int32_t GetOther() const;
    bool On() const { return Get() == 1; }  // booleans are stored as exactly 1 or 0
    void Set(int32_t value) const;
    void SetOn(bool on) const { Set(on ? 1 : 0); }
};

struct FloatSetting {
    const char* key;
    float defaultValue;
    bool ranged = false;
    float lowest = 0, highest = 0;

    float Get() const;
    void Set(float value) const;
};

struct StringSetting {
    const char* key;
    const char* defaultValue;

    std::string Get() const;
    void Set(const std::string& value) const;
};

// Options page.
inline constexpr IntSetting FrameRateLimit{"FraRatLim", 1};
inline constexpr IntSetting SimpleExplosions{"SimExp", 0};
inline constexpr IntSetting SimpleFire{"SimFir", 0};
inline constexpr IntSetting SimpleSpawns{"SimSpa", 0};
inline constexpr IntSetting EnvironmentParticlesOff{"EnvPar", 0};
inline constexpr IntSetting BloodOn{"BlOn", 1};
inline constexpr IntSetting FreezeGore{"FreGor", 0};
inline constexpr IntSetting SimplifyEnemies{"SiEn", 0};
inline constexpr IntSetting OutlinesOnly{"OuOn", 0};
inline constexpr FloatSetting SimplifiedDistance{"SiEnDi", 0};
inline constexpr FloatSetting MouseSensitivity{"MoSe", 50, true, 0, 100};
inline constexpr IntSetting ReverseMouseX{"RevMouX", 0};
inline constexpr IntSetting ReverseMouseY{"RevMouY", 0};
inline constexpr FloatSetting ScreenShake{"ScrSha", 100, true, 0, 100};  // percent
inline constexpr IntSetting CameraTilt{"CamTil", 1};
inline constexpr IntSetting RichPresence{"DisImp", 1};
inline constexpr FloatSetting BloodstainChance{"BlStCh", 50};  // percent
inline constexpr FloatSetting MaxGore{"MaGo", 3000};            // objects
inline constexpr FloatSetting MasterVolume{"MaVo", 1};          // 0 to 1
inline constexpr FloatSetting MusicVolume{"MuVo", 0.6f};        // 0 to 1
// Degrees: below 30 the view is a keyhole, above 160 the picture folds.
inline constexpr FloatSetting FieldOfView{"FOV", 105, true, 30, 160};
inline constexpr IntSetting HoldPosition{"HoldPos", 0};  // 2 = left-handed
inline constexpr IntSetting UseTouch{"use_touch", 1};

// Graphics page; the camera and the sprite swapper read pixelization with 1.
inline constexpr IntSetting Pixelization{"Pix", 3, 1};
inline constexpr FloatSetting TextureWarping{"TexWar", 100};
inline constexpr IntSetting VertexWarping{"VerWar", 2};
inline constexpr IntSetting ColorCompression{"ColCom", 2, 2, true, 0, 5};
inline constexpr IntSetting VSync{"VSync", 1};

// HUD page.
inline constexpr IntSetting CrosshairType{"CroHai", 1};
inline constexpr IntSetting CrosshairColor{"CroCol", 1};
inline constexpr IntSetting CrosshairHud{"Chud", 2};
inline constexpr IntSetting AltHud{"AltHud", 1};
inline constexpr FloatSetting HudBackgroundOpacity{"BgOpa", 50};
inline constexpr IntSetting WeaponIcon{"WeaIco", 1};
inline constexpr IntSetting ArmIcon{"ArmIco", 1};
inline constexpr IntSetting StyleMeter{"StyMet", 1};
inline constexpr IntSetting StyleInfo{"StyInf", 1};
inline constexpr IntSetting BarFade{"BarFad", 1};
inline constexpr IntSetting TwoDeeScreens{"TooDee", 0};

// Controls page: the mouse wheel.
inline constexpr IntSetting ScrollOn{"ScrOn", 1};
inline constexpr IntSetting ScrollWeapons{"ScrWep", 1};
inline constexpr IntSetting ScrollVariations{"ScrVar", 0};
inline constexpr IntSetting ScrollReverse{"ScrRev", 0};

// Assists.
inline constexpr IntSetting MajorAssists{"MajAss", 0};
// Percent; a stopped game cannot be played, so at least 10.
inline constexpr FloatSetting GameSpeed{"GamSpe", 100, true, 10, 100};
inline constexpr FloatSetting DamageTaken{"DamTak", 100, true, 0, 200};  // percent
inline constexpr IntSetting InfiniteStamina{"InfSta", 0};
inline constexpr IntSetting DisableHardDamage{"DisHarDam", 0};

// 0 to 5. Enemies, saves and menus read 2; the abrupt level changer, the spear, rich
// presence, the level-name finder and the level-statistics panels read 0.
inline constexpr IntSetting Difficulty{"Diff", 2, 0, true, 0, 5};

// Mobile and custom levels.
inline constexpr FloatSetting AutoAimAmount{"VESPRANTO_AUTOAIM_AMNT", 1.5f, true, 0, 10};  // 0 = off
inline constexpr IntSetting UseParticles{"VESPRANTO_USE_PARTICLES", 1};
inline constexpr StringSetting CustomLevelFolder{"ROVUVEVEREVUROR_IZIRIRIR", "idk"};  // "idk" = none chosen

// Weapon-slot memory (69 = none) and one-time hints.
inline constexpr IntSetting CurrentVariation{"CurVar", 0};
inline constexpr IntSetting CurrentSlot{"CurSlo", 1};
inline constexpr IntSetting LastVariation{"LasVar", 69};
inline constexpr IntSetting LastSlot{"LasSlo", 69};
inline constexpr IntSetting FirstVariationHint{"FirVar", 1};
inline constexpr IntSetting SuperChargeHint{"SupChar", 0};
inline constexpr IntSetting LevelStatsHint{"LevStaTut", 0};
inline constexpr IntSetting FullIntro{"FullIntro", 0};

// A key binding: the action, and its stored code ("Key" + action) with its default.
struct Binding {
    const char* action;
    IntSetting setting;
};
// The thirteen actions in the order the action table fills; the controls page edits and
// resets the first twelve ("ChangeFist" has no button).
std::span<const Binding> Bindings();
// The binding of an action, or null for a name that is not one.
const Binding* BindingFor(std::string_view action);

// The gear codes of the weapons: 1 = the variation is equipped.
std::span<const IntSetting> WeaponGear();
// The equipped flag of any gear code (the arm's "arm1" to "arm3" as well), default 0.
bool GearEquipped(const std::string& code);
void SetGearEquipped(const std::string& code, bool equipped);

// Whether level data may write key (a once-only message flag): not a key of this table, not
// a gear code, not empty. Levels name their own flags; the game's options stay the player's.
bool LevelMayWrite(const std::string& key);

// Every entry of the table by kind, for declaring ranges and for checking the table.
std::span<const IntSetting* const> AllInts();
std::span<const FloatSetting* const> AllFloats();
std::span<const StringSetting* const> AllStrings();

}  // namespace game::settings
