// Choosing the auto-aim target and turning the weapon holder toward it.
#include "player/CameraFrustumTargeter.h"
#include "menus/Settings.h"
#include <cmath>
#include <limits>
#include "enemies/EnemyIdentifier.h"
#include "engine/core/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/Schema.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "world/Names.h"

namespace game {

namespace {
// Used only when CurrentTarget is null, and since LookAt needs just a direction, the exact length
// does not change where the holder points.
constexpr float kLookAheadWhenIdle = 2;  // units ahead the holder looks without a target
}

void CameraFrustumTargeter::Awake() {
    // A camera that is already set is kept.
    if (!camera) camera = GetComponent<engine::Camera>();
}

// Each frame ends in one of three states: auto-aim off with no target, an accepted centre hit, or
// the result of the window search. The turn comes first, so the holder trails the choice by one
// frame, and it is aimed at the middle of the target's bounds, not at the point the ray hit.
void CameraFrustumTargeter::Update() {
    targetPos = transform()->position() + transform()->forward() * kLookAheadWhenIdle;
    maxHorAim = settings::AutoAimAmount.Get();

    // The holder follows last frame's choice: this frame's is made below.
    if (weaponLooker)
        weaponLooker->transform()->LookAt(CurrentTarget ? CurrentTarget->bounds().center : targetPos);

    // Sits below the turn so that switching auto-aim off still lets the holder go back to looking
    // ahead: the target is dropped here and the next frame uses targetPos.
    if (maxHorAim == 0 || !camera) {
        CurrentTarget = nullptr;
        IsAutoAimed = false;
        return;
    }

    engine::RaycastHit centre;
    if (RaycastFromViewportCenter(centre) && AcceptCentreHit(centre)) {
        CurrentTarget = centre.collider;
        IsAutoAimed = false;
        return;
    }

    CurrentTarget = SearchWindow();
    // Set even when the search returns null, so readers must test CurrentTarget too, as
    // PlaceCrosshair does.
    IsAutoAimed = true;
}

// Runs after Update, so the crosshair shows this frame's choice.
void CameraFrustumTargeter::LateUpdate() { PlaceCrosshair(); }

bool CameraFrustumTargeter::RaycastFromViewportCenter(engine::RaycastHit& hit) {
    if (!camera) return false;
    return engine::Physics::Raycast(camera->ViewportPointToRay(engine::Vector3(0.5f, 0.5f, 0)), hit, maximumRange,
                                    mask);
}

bool CameraFrustumTargeter::AcceptCentreHit(const engine::RaycastHit& hit) {
    engine::Collider* c = hit.collider.get();
    if (!c) return false;
    // The ray ends at the target's distance, so only something nearer than the target can reject
    // it.
    if (engine::Physics::Raycast(camera->ViewportPointToRay(engine::Vector3(0.5f, 0.5f, 0)), hit.distance,
                                 occlusionMask))
        return false;
    // Items put down are triggers that may still be aimed at.
    return !c->isTrigger() || c->gameObject()->layer() == layer::LooseItem;
}

// Needs a camera; Update returns before this call when there is none.
engine::Collider* CameraFrustumTargeter::SearchWindow() {
    CalculateFrustumInformation();
    // Only the first count entries are valid; later ones may remain from earlier frames.
    const int count = engine::Physics::OverlapBoxNonAlloc(bounds.center, bounds.extents, targets,
                                                          transform()->rotation(), mask);
    engine::Collider* best = nullptr;
    float bestScore = std::numeric_limits<float>::infinity();
    // Half the window on either side of the centre: a setting of 0.4 gives 0.2, which accepts
    // viewport positions from 0.3 to 0.7 on both axes.
    const float m = maxHorAim * 0.5f;
    const engine::Vector3 eye = transform()->position();
    for (int i = 0; i < count; ++i) {
        engine::Collider* c = targets[i];
        if (!c || c->isTrigger()) continue;
        // A collider with no EnemyIdentifier above it stays a candidate; only known dead enemies
        // are dropped.
        if (auto* eid = c->gameObject()->GetComponentInParent<EnemyIdentifier>(); eid && eid->dead) continue;
        const engine::Vector3 centre = c->bounds().center;
        if (Occluded(eye, centre)) continue;
        const engine::Vector3 v = camera->WorldToViewportPoint(centre);
        // The box is centred on the eye and so reaches behind it too; the depth test removes what
        // lies there.
        if (v.x < 0.5f - m || v.x > 0.5f + m || v.y < 0.5f - m || v.y > 0.5f + m || v.z < 0) continue;
        // Depth counts in the score, so in practice the nearest target wins.
        const float score = engine::Vector3::Distance(v, engine::Vector3(0.5f, 0.5f, 0));
        // A limb at dead centre 10 units away scores 10, one 0.2 off centre at 5 units about
        // 5.004, so the second wins. On a tie the earlier one stays.
        if (score < bestScore) {
            bestScore = score;
            best = c;
        }
    }
    return best;
}

bool CameraFrustumTargeter::Occluded(engine::Vector3 from, engine::Vector3 to) {
    const engine::Vector3 d = to - from;
    // d keeps its full length, and its magnitude ends the ray at the target's centre. Only the
    // number of hits matters here.
    const int blocked = engine::Physics::RaycastNonAlloc(engine::Ray(from, d), occluders, d.magnitude(), occlusionMask,
                                                         engine::QueryTriggerInteraction::Ignore);
    return blocked > 0;
}

void CameraFrustumTargeter::CalculateFrustumInformation() {
    if (!camera) return;
    // Half the view's height at full range: 90 degrees and 1024 units give 1024 x tan 45 = 1024,
    // and an aspect of 2 then makes the half width 2048.
    const float halfHeight = maximumRange * std::tan(camera->fieldOfView * 0.5f * engine::Mathf::Deg2Rad);
    const float halfWidth = halfHeight * camera->aspect();
    corners = {engine::Vector3(-halfWidth, -halfHeight, maximumRange),
               engine::Vector3(-halfWidth, halfHeight, maximumRange),
               engine::Vector3(halfWidth, halfHeight, maximumRange),
               engine::Vector3(halfWidth, -halfHeight, maximumRange)};
    // Starts from a real corner, because a default box could pull the world origin into the
    // result.
    engine::Bounds box(transform()->TransformPoint(corners[0]), engine::Vector3::zero());
    for (int i = 1; i < 4; ++i) box.Encapsulate(transform()->TransformPoint(corners[i]));
    bounds = engine::Bounds(transform()->position(), engine::Vector3(box.size().x, box.size().y, maximumRange));
}

// The crosshair moves onto window-search targets only; a centre target is already under it.
void CameraFrustumTargeter::PlaceCrosshair() {
    if (!crosshair) return;
    if (!CurrentTarget || !IsAutoAimed || !camera) {
        crosshair->anchoredPosition = engine::Vector2::zero();
        return;
    }
    const engine::Vector3 v = camera->WorldToViewportPoint(CurrentTarget->bounds().center);
    // Turns the viewport offset into canvas units: a target at (0.6, 0.5) on a 1920 x 1080
    // reference lands at (192, 0). Without a scaler the factor stays 1.
    engine::Vector2 scale = engine::Vector2::one();
    engine::Transform* parent = crosshair->transform()->parent();
    if (auto* canvas = parent ? parent->gameObject()->GetComponentInParent<engine::Canvas>() : nullptr)
        if (auto* scaler = canvas->GetComponent<engine::CanvasScaler>()) scale = scaler->referenceResolution;
    crosshair->anchoredPosition = engine::Vector2::Scale(engine::Vector2(v.x - 0.5f, v.y - 0.5f), scale);
}

void CameraFrustumTargeter::Describe(engine::Schema<CameraFrustumTargeter>& s) {
    s.field("mask", &CameraFrustumTargeter::mask)
        .field("occlusionMask", &CameraFrustumTargeter::occlusionMask)
        .field("crosshair", &CameraFrustumTargeter::crosshair)
        .field("weaponLooker", &CameraFrustumTargeter::weaponLooker)
        .field("maximumRange", &CameraFrustumTargeter::maximumRange);
}

ENGINE_REGISTER(CameraFrustumTargeter);

}  // namespace game
