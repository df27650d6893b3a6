// What beams and coin ricochets share when they land: the style meter under the camera, the
// weapon list of the enemy they hit, and the interruption bonus with the arm's flash.
// RevolverBeam and Coin call these.
#pragma once
#include <string>

namespace game {

class EnemyIdentifier;
class StyleHUD;

// The style meter under the object tagged "MainCamera"; null without one.
StyleHUD* CameraStyle();
// Adds points to the camera's style meter when there is one.
void AddCameraStyle(int points, const std::string& name);
// Adds weapon to the enemy's hit weapons unless it is already there.
void AddHitterWeapon(EnemyIdentifier& eid, const std::string& weapon);
// "INTERRUPTION" on the style meter and the arm's parry flash.
void Interruption();

}  // namespace game
