// Auto-aim for touch screens, on the camera: each frame it picks a target collider (the
// enemy limb under the screen centre when nothing blocks it, else the best visible living
// limb inside a window around the centre whose size the player sets) and turns the weapon
// holder toward it, so that shots, which leave along the holder, go there. The crosshair
// follows window-search targets. The camera adds it when the level sets no aim transform.
#pragma once
#include <array>
#include "menus/Settings.h"
#include "engine/core/Geometry.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Camera;
class Collider;
class RectTransform;
}  // namespace engine

namespace game {

class CameraFrustumTargeter : public engine::Behaviour {
public:
    static constexpr int MaxPotentialTargets = 256;
    static constexpr int MaxOccluders = 16;
    static bool IsEnabled() { return true; }

    engine::Ref<engine::Collider> CurrentTarget;
    bool IsAutoAimed = false;
    engine::LayerMask mask;           // what can be targeted
    engine::LayerMask occlusionMask;  // what blocks a target
    engine::Ref<engine::RectTransform> crosshair;
    engine::Ref<engine::GameObject> weaponLooker;
    float maximumRange = 1024;
    float maxHorAim = settings::AutoAimAmount.defaultValue;  // window size in viewport units; 0 turns auto-aim off
    std::array<engine::Collider*, MaxPotentialTargets> targets{};
    std::array<engine::RaycastHit, MaxOccluders> occluders{};
    std::array<engine::Vector3, 4> corners{};
    engine::Bounds bounds;
    engine::Ref<engine::Camera> camera;
    engine::Vector3 targetPos;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    bool RaycastFromViewportCenter(engine::RaycastHit& hit);
    void CalculateFrustumInformation();

    static void Describe(engine::Schema<CameraFrustumTargeter>& s);

private:
    bool AcceptCentreHit(const engine::RaycastHit& hit);
    engine::Collider* SearchWindow();
    bool Occluded(engine::Vector3 from, engine::Vector3 to);
    void PlaceCrosshair();
};

}  // namespace game
