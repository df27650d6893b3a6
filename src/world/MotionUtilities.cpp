// The motion utilities' behaviour: each moves or turns its own object (or its target) in
// the frame hook its rule names; the nailgun writes Spin.speed each frame.
#include "world/MotionUtilities.h"

#include "engine/anim/Animator.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Devices.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
constexpr float kArrivalRadius = 0.5f;     // GoToTarget counts as there within this
constexpr float kDragBlendDistance = 5;    // trailing this far behind bends fully
constexpr float kDragTurnRate = 1000;      // degrees per second at most
constexpr float kDragCatchUp = 10;         // the trailed point closes this many times its gap per second
constexpr int kRandomTurnSteps = 359;      // whole degrees 0..358

Transform* CameraTransform() {
    GameObject* cam = GameObject::FindWithTag(tag::MainCamera);
    return cam ? cam->transform() : nullptr;
}
}  // namespace

void AlwaysLookAtCamera::Start() { cam = GameObject::FindWithTag(tag::MainCamera); }
void AlwaysLookAtCamera::Update() {
    if (cam) transform()->LookAt(*cam->transform());
}
void AlwaysLookAtCamera::Describe(Schema<AlwaysLookAtCamera>& s) { s.field("cam", &AlwaysLookAtCamera::cam); }

void billboard::Start() {
    // The first billboard to start finds the shared camera and later ones reuse it; the search
    // runs again only for one starting once that camera has gone.
    if (!cam) cam = CameraTransform();
}

void billboard::LateUpdate() {
    if (!cam) return;
    Transform* t = transform();
    t->LookAt(*cam);
    // LookAt aims the forward axis at the camera; the half-turn leaves it pointing away instead.
    t->Rotate({0, 180, 0});
    Vector3 e = t->eulerAngles();
    // Angles (20, 150, 0) with freeRotation (0, 1, 0) become (0, 150, 0): the object turns about
    // the vertical but does not tilt.
    eangles = {e.x * freeRotation.x, e.y * freeRotation.y, e.z * freeRotation.z};
    t->SetEulerAngles(eangles);
}

void billboard::Describe(Schema<billboard>& s) { s.field("freeRotation", &billboard::freeRotation); }

// Invoke gets the name Describe registers for Change, so the two strings must stay the same.
void ChangeLayer::Start() { Invoke("Change", delay); }
void ChangeLayer::Change() {
    GameObject* go = target ? target.get() : gameObject();
    go->SetLayer(layer);
    Destroy(this);
}
void ChangeLayer::Describe(Schema<ChangeLayer>& s) {
    s.field("target", &ChangeLayer::target).field("layer", &ChangeLayer::layer).field("delay", &ChangeLayer::delay).op("Change", &ChangeLayer::Change);
}

void DontDestroy::Awake() { DontDestroyOnLoad(gameObject()); }
void DontDestroy::Describe(Schema<DontDestroy>&) {}

void DragBehind::Start() {
    previousPosition = transform()->position();
    previousRotation = transform()->rotation();
}

// previousPosition lags behind the object, and while active the up axis bends toward it. The lag
// sets how far: 2 units give a blend of 2 / 5 = 0.4 between the current rotation and the full
// bend.
void DragBehind::LateUpdate() {
    Transform* t = transform();
    const float dt = Time::deltaTime;
    if (active) {
        currentRotation = t->rotation();
        const Vector3 away = previousPosition - t->position();
        // Without an offset there is no direction to look along, so the goal stays the current
        // rotation.
        if (away.sqrMagnitude() > 0) {
            t->SetRotation(Quaternion::LookRotation(away, t->right()));
            // LookRotation put the forward axis on the line to the trailed point; this hands that
            // line to the up axis.
            t->SetUp(t->forward());
        }
        nextRotation = t->rotation();
        const float blend = Vector3::Distance(t->position(), previousPosition) / kDragBlendDistance;
        const Quaternion goal = Quaternion::Lerp(currentRotation, nextRotation, blend);
        // Turns from last frame's result, not from the trial rotation set above, by at most 20
        // degrees in a 0.02 s frame.
        t->SetRotation(Quaternion::RotateTowards(previousRotation, goal, kDragTurnRate * dt));
    }
    // Runs while inactive too, so switching active on does not start from a stale point. A gap of
    // 2 at 0.02 s closes by 0.4; from 0.1 s a frame it closes whole.
    const float gap = Vector3::Distance(previousPosition, t->position());
    previousPosition = Vector3::MoveTowards(previousPosition, t->position(), dt * gap * kDragCatchUp);
    previousRotation = t->rotation();
}

void DragBehind::Describe(Schema<DragBehind>& s) { s.field("active", &DragBehind::active); }

void Follow::Awake() {
    if (!target) target = GameObject::FindWithTag(tag::Player);
}
void Follow::Update() {
    if (!target) return;
    Transform* t = transform();
    // MoveTowards stops at the target, so a long frame cannot overshoot it.
    t->SetPosition(Vector3::MoveTowards(t->position(), target->transform()->position(), speed * Time::deltaTime));
}
void Follow::Describe(Schema<Follow>& s) { s.field("target", &Follow::target).field("speed", &Follow::speed); }

// Steers only through a Rigidbody; without one this just waits for something else to bring the
// object within reach.
void GoToTarget::Update() {
    if (stopped || !target) return;
    Rigidbody* rb = gameObject()->GetComponent<Rigidbody>();
    const Vector3 to = target->position() - transform()->position();
    // Scaled by the frame time as level data expects: the pace depends on the frame rate.
    if (rb) rb->SetVelocity(to.normalized() * speed * Time::deltaTime);
    if (to.magnitude() >= kArrivalRadius) return;
    switch (onTargetReach) {
        case ToDo::Nothing:
            // Ends the chase until stopped is cleared, and the zero velocity undoes the push given
            // above. Disable leaves stopped alone, so an object switched on again resumes the
            // chase.
            stopped = true;
            if (rb) rb->SetVelocity(Vector3::zero());
            break;
        case ToDo::Disable: gameObject()->SetActive(false); break;
        case ToDo::Destroy: Destroy(gameObject()); break;
    }
}

void GoToTarget::Describe(Schema<GoToTarget>& s) {
    s.field("target", &GoToTarget::target)
        .field("speed", &GoToTarget::speed)
        .field("onTargetReach", &GoToTarget::onTargetReach)
        .field("stopped", &GoToTarget::stopped);
}

void MixingTransformTest::Update() {
    Keyboard* kb = Keyboard::current();
    if (!kb || !kb->WasPressedThisFrame(KeyCode::F10)) return;
    if (auto* anim = gameObject()->GetComponent<Animator>()) {
        anim->SetLayerWeight(1, 1);
        anim->SetTrigger("Shoot");
    }
}
void MixingTransformTest::Describe(Schema<MixingTransformTest>&) {}

void RandomRotation::Awake() {
    // Any but the last: level data keeps the last one out of the draw.
    if (materials.size() > 1)
        if (auto* r = gameObject()->GetComponent<Renderer>()) {
            // The upper bound is exclusive: three materials draw index 0 or 1, and two always give
            // 0.
            const int i = Random::Range(0, static_cast<int>(materials.size()) - 1);
            if (r->sharedMaterials.empty()) r->sharedMaterials.resize(1);
            r->sharedMaterials[0] = materials[static_cast<size_t>(i)];
        }
    transform()->Rotate(Vector3::forward(), static_cast<float>(Random::Range(0, kRandomTurnSteps)));
}
void RandomRotation::Describe(Schema<RandomRotation>& s) { s.field("materials", &RandomRotation::materials); }

void Spin::Update() {
    if (!spinAfterFrame) transform()->Rotate(spinDirection, speed * Time::deltaTime);
}

// Puts back the rotation kept from last frame before adding this frame's step, so whatever an
// animation wrote in between is discarded and the spin still adds up.
void Spin::LateUpdate() {
    if (!spinAfterFrame) return;
    Transform* t = transform();
    // All zeros is no valid rotation, so it marks a total not yet taken; the spin then starts from
    // the present pose.
    if (totalRotation.x == 0 && totalRotation.y == 0 && totalRotation.z == 0 && totalRotation.w == 0)
        totalRotation = t->localRotation();
    t->SetLocalRotation(totalRotation);
    t->Rotate(spinDirection, speed * Time::deltaTime);
    totalRotation = t->localRotation();
}

void Spin::Describe(Schema<Spin>& s) {
    s.field("spinDirection", &Spin::spinDirection)
        .field("speed", &Spin::speed)
        .field("spinAfterFrame", &Spin::spinAfterFrame)
        .field("totalRotation", &Spin::totalRotation);
}

void Vibrate::Start() { origPos = transform()->localPosition(); }
void Vibrate::Update() {
    // Offsets are taken from the starting position, not the current one, so the shake never
    // drifts; other changes to the local position are overwritten.
    transform()->SetLocalPosition(origPos + Vector3{Random::Range(-intensity, intensity), Random::Range(-intensity, intensity),
                                                    Random::Range(-intensity, intensity)});
}
void Vibrate::Describe(Schema<Vibrate>& s) { s.field("intensity", &Vibrate::intensity); }

ENGINE_REGISTER(AlwaysLookAtCamera);
ENGINE_REGISTER(billboard);
ENGINE_REGISTER(ChangeLayer);
ENGINE_REGISTER(DontDestroy);
ENGINE_REGISTER(DragBehind);
ENGINE_REGISTER(Follow);
ENGINE_REGISTER(GoToTarget);
ENGINE_REGISTER(MixingTransformTest);
ENGINE_REGISTER(RandomRotation);
ENGINE_REGISTER(Spin);
ENGINE_REGISTER(Vibrate);

}  // namespace game
