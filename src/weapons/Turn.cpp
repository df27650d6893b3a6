// The cylinder's spin and settle.
#include "weapons/Turn.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/scene/Schema.h"

namespace game {

namespace {
// At 10 degrees per unit, a shot starts the cylinder at 1000 degrees per second.
constexpr float kShotSpin = 100;
constexpr float kCoastSpin = 10;        // a shot's spin winds down to this
// From 100, the spin drops below the visible 20 after about 0.53 s and reaches 10 after 0.6 s.
constexpr float kSpinFall = 150;        // per second
constexpr float kVisibleSpin = 20;      // below this the cylinder settles instead of spinning
constexpr float kDegreesPerSpin = 10;   // degrees per second for each unit of spinSpeed
constexpr float kSettledWithin = 5;     // degrees
constexpr float kSettleFraction = 0.1f;
}  // namespace

void Turn::Start() {
    if (!aud) aud = GetComponent<engine::AudioSource>();
    origRot = tempRot = totalRot = target = transform()->localEulerAngles();
}

void Turn::LateUpdate() {
    const float dt = engine::Time::deltaTime;
    if (turning && spinSpeed > kCoastSpin)
        spinSpeed = engine::Mathf::MoveTowards(spinSpeed, kCoastSpin, kSpinFall * dt);
    else
        turning = false;

    if (spinSpeed > kVisibleSpin) {
        spinning = true;
        // Each step builds on totalRot, the rotation saved last frame, so anything that moved the
        // transform in between does not disturb the spin.
        transform()->SetLocalRotation(engine::Quaternion::Euler(totalRot) *
                                      engine::Quaternion::AngleAxis(spinSpeed * kDegreesPerSpin * dt, angle));
    } else if (spinning && (spinSpeed <= kCoastSpin || !turning)) {
        const engine::Quaternion rest = engine::Quaternion::Euler(tempRot);
        const float off = engine::Quaternion::Angle(transform()->localRotation(), rest);
        if (off > kSettledWithin) {
            // The step shrinks with the angle left, so the cylinder eases in: 90 degrees off at
            // speed 1 turns at 9 degrees per second.
            transform()->SetLocalRotation(engine::Quaternion::RotateTowards(
                transform()->localRotation(), rest, off * kSettleFraction * speed * dt));
        } else {
            // Within 5 degrees it stops where it is, without snapping. Clearing spinning makes the
            // sound play once per settle.
            if (aud) aud->Play();
            spinning = false;
        }
    }
    if (!spinning) return;
    totalRot = transform()->localEulerAngles();
}

void Turn::DoTurn() {
    // A shot during a spin starts again from full speed.
    turning = true;
    spinSpeed = kShotSpin;
}

void Turn::Describe(engine::Schema<Turn>& s) {
    s.field("angle", &Turn::angle)
        .field("speed", &Turn::speed)
        .field("spinSpeed", &Turn::spinSpeed)
        .field("aud", &Turn::aud)
        .op("DoTurn", &Turn::DoTurn);
}

ENGINE_REGISTER(Turn);

}  // namespace game
