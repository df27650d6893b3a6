// Where the first-person view model and the HUD sit for the weapon-hold setting ("HoldPos":
// 0 right hand, 1 middle, 2 left hand). WeaponPos on a weapon moves it to its middle pose
// (the revolver and the shotgun return their recoil to currentDefault), ViewModelFlip mirrors
// view-model parts for the left hand, HUDPos moves a HUD element aside for it. Each applies
// the setting when it starts and whenever it is enabled; the options page calls them again.
#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

namespace game {

enum class HoldPosition : int { Right = 0, Middle = 1, Left = 2 };
// The stored "HoldPos", right hand when never set.
HoldPosition StoredHoldPosition();

class WeaponPos : public engine::Behaviour {
public:
    bool ready = false;  // rest pose recorded
    engine::Vector3 defaultPos, defaultRot, defaultScale;
    engine::Vector3 middlePos, middleRot, middleScale;  // level data; zero rotation or scale keeps the rest's
    engine::Vector3 currentDefault;                     // the local position after the last placement

    void OnEnable() override;
    void Start() override;

    void CheckPosition();

    static void Describe(engine::Schema<WeaponPos>& s);
};

class ViewModelFlip : public engine::Behaviour {
public:
    void Start() override;

    void Left();
    void Right();

    static void Describe(engine::Schema<ViewModelFlip>& s);
};

class HUDPos : public engine::Behaviour {
public:
    bool active = false;  // level data; the HUD controller sets it for the classic HUD
    bool ready = false;   // rest pose recorded (on the first active call)
    engine::Vector3 defaultPos, defaultRot;
    engine::Vector3 reversePos, reverseRot;  // level data: the left-hand placement

    void OnEnable() override;
    void Start() override;

    void CheckPos();

    static void Describe(engine::Schema<HUDPos>& s);
};

}  // namespace game
