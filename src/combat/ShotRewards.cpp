// The rewards shared by beams and coins.
#include "combat/ShotRewards.h"
#include <algorithm>
#include "combat/Punch.h"
#include "enemies/EnemyIdentifier.h"
#include "engine/scene/GameObject.h"
#include "progress/hud/StyleHUD.h"
#include "world/Names.h"

namespace game {

namespace {
// Rewards look up the main camera by tag on each call and search under it, so no pointer is kept
// across a camera change. Without a camera, points and flash are skipped silently.
constexpr int kInterruptionPoints = 100;
}  // namespace

StyleHUD* CameraStyle() {
    engine::GameObject* cam = engine::GameObject::FindWithTag(tag::MainCamera);
    return cam ? cam->GetComponentInChildren<StyleHUD>() : nullptr;
}

void AddCameraStyle(int points, const std::string& name) {
    if (StyleHUD* style = CameraStyle()) style->AddPoints(points, name);
}

void AddHitterWeapon(EnemyIdentifier& eid, const std::string& weapon) {
    // A repeat hit leaves the list as it is, so weapons stay in the order they first landed.
    if (std::find(eid.hitterWeapons.begin(), eid.hitterWeapons.end(), weapon) == eid.hitterWeapons.end())
        eid.hitterWeapons.push_back(weapon);
}

void Interruption() {
    AddCameraStyle(kInterruptionPoints, "<color=lime>INTERRUPTION</color>");
    // Looked up separately from the style meter, so a camera without a meter still gets the flash.
    if (engine::GameObject* cam = engine::GameObject::FindWithTag(tag::MainCamera))
        if (Punch* arm = cam->GetComponentInChildren<Punch>(true)) arm->ParryFlash();
}

}  // namespace game
