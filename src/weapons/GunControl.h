// The player's weapon slots on the weapon holder under the camera: five slots of weapon
// variations, the current and last-used weapon, switching by number keys, the last-used and
// change-variation actions and the wheel, each weapon's freshness (a style bonus for using a
// rested weapon) and the kill meter that arms the black-hole launcher. The player's death
// and respawn, shops, the pause manager and the level end holster and unholster through it.
#pragma once
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioSource;
class Slider;
}  // namespace engine

namespace game {

class InputManager;
class StyleHUD;
class WeaponHUD;

using WeaponList = std::vector<engine::Ref<engine::GameObject>>;

class GunControl : public engine::Behaviour {
public:
    static constexpr int kSlotCount = 5;
    static constexpr int kNoSlot = 69;  // the last-used pair before any switch

    engine::Ref<InputManager> inman;
    bool activated = true;
    int rememberedSlot = 0;
    int currentVariation = 0;  // 0-based index into the current slot
    int currentSlot = 1;       // 1 to 5
    engine::Ref<engine::GameObject> currentWeapon;
    WeaponList slot1, slot2, slot3, slot4, slot5;
    std::vector<engine::Ref<engine::GameObject>> allWeapons;
    std::vector<float> weaponFreshnesses;  // parallel to allWeapons
    engine::Ref<engine::AudioSource> aud;
    float killCharge = 0;
    engine::Ref<engine::Slider> killMeter;
    bool noWeapons = true;
    int lastUsedSlot = kNoSlot;
    int lastUsedVariation = kNoSlot;
    float headShotComboTime = 0;
    int headshots = 0;
    engine::Ref<StyleHUD> shud;
    std::vector<engine::Ref<engine::GameObject>> gunPanel;
    engine::Ref<WeaponHUD> whud;  // the main weapon icon
    float scrollCooldown = 0;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    // Slot n (1 to 5); out of range gives null.
    WeaponList* Slot(int n);

    void UpdateWeaponList(bool firstTime = false);
    void SwitchWeapon(int target, WeaponList* slot, bool lastUsed);
    void ForceWeapon(engine::GameObject* weapon);
    void NoWeapon();
    void YesWeapon();
    void AddKill();
    void ClearKills();
    // One wheel movement: above 0 forward, below 0 backward, under the action table's wheel
    // options. The frame's "Mouse ScrollWheel" axis arrives here.
    void Wheel(float axis);

    // The freshness of a weapon in allWeapons; 0 for any other object.
    float FreshnessOf(const engine::GameObject* weapon) const;

    static void Describe(engine::Schema<GunControl>& s);

private:
    struct WheelSettings {
        bool on = true, weapons = true, variations = false, reversed = false;
    };
    void RebuildWeaponList();
    void ReadSwitchInput();
    bool WheelForward(const WheelSettings& wheel);
    bool WheelBackward(const WheelSettings& wheel);
    int FilledSlotCount();
    int NextFilledSlot(int step);
    int OuterFilledSlot(int step);
    void FindInput();
    bool KeyDown(int code);
    bool ActionDown(const char* action);
    WheelSettings ReadWheelSettings();
    float WheelAxis();
    void PlaySwitchSound();
    void FindMainIcon();
    void ShowIcon();
    void ShowFreshness(float freshness);
    float KillMeterMax() const;
    void ShowKillCharge();
};

}  // namespace game
