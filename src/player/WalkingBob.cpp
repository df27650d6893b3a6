// View-model sway and clip-driven footsteps.
#include "player/WalkingBob.h"

#include "engine/core/Time.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "player/NewMovement.h"

using namespace engine;

namespace game {

namespace {
// How far the part swings to each side, and how much it dips at the ends (local units).
constexpr Vector3 kSwingRight{0.08f, -0.025f, 0};
constexpr Vector3 kSwingLeft{-0.08f, -0.025f, 0};
// speed = frame time × (kBaseRate - kSlowdown × distance out): it slows as it swings out.
constexpr float kBaseRate = 2, kSlowdown = 3;
constexpr float kStepScale = 0.25f;
// Back to the centre at this many units a second once the player stops.
constexpr float kSettleRate = 1;
}  // namespace

void WalkingBob::Awake() {
    if (!nmov) nmov = GetComponentInParent<NewMovement>();
    originalPos = transform()->localPosition();
    rightPos = originalPos + kSwingRight;
    leftPos = originalPos + kSwingLeft;
    target = rightPos;
}

void WalkingBob::Update() {
    Transform* t = transform();
    const Vector3 at = t->localPosition();
    const float dt = Time::deltaTime;
    if (!nmov || !nmov->walking) {
        t->SetLocalPosition(Vector3::MoveTowards(at, originalPos, dt * kSettleRate));
        return;
    }
    speed = dt * (kBaseRate - kSlowdown * Vector3::Distance(at, originalPos));
    const Vector3 goal = backToStart ? originalPos : target;
    const Vector3 next = Vector3::MoveTowards(at, goal, speed * kStepScale);
    t->SetLocalPosition(next);
    if (next != goal) return;
    if (backToStart) {
        backToStart = false;
    } else {
        target = goal == rightPos ? leftPos : rightPos;
        backToStart = true;
    }
}

void WalkingBob::Describe(Schema<WalkingBob>& s) {
    s.field("nmov", &WalkingBob::nmov)
        .field("originalPos", &WalkingBob::originalPos)
        .field("rightPos", &WalkingBob::rightPos)
        .field("leftPos", &WalkingBob::leftPos)
        .field("target", &WalkingBob::target)
        .field("backToStart", &WalkingBob::backToStart)
        .field("speed", &WalkingBob::speed);
}

void Footsteps::Footstep() {
    if (footstep) Instantiate(footstep.get(), transform()->position(), transform()->rotation());
}

void Footsteps::Describe(Schema<Footsteps>& s) {
    s.field("footstep", &Footsteps::footstep).op("Footstep", &Footsteps::Footstep);
}

ENGINE_REGISTER(WalkingBob);
ENGINE_REGISTER(Footsteps);

}  // namespace game
