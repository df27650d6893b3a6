/*
 * Swings a door leaf between the closed rotation taken in Start and an open one derived from it.
 * Open and Close only choose the goal, start the sound and clear arrived_; Update then turns the
 * leaf frame by frame until it lands and sets arrived_ again. Start has to run before either call,
 * since both compare the leaf with the rotations stored there. The opener drives a set of leaves
 * through those same two calls.
 */
#include "world/BigDoor.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/scene/Schema.h"
#include "player/CameraController.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
constexpr float kReverseWindow = 20;   // degrees from closed: within it a new open picks its direction again
constexpr float kPitchSpread = 0.1f;   // each swing sounds a little different
constexpr float kMovingShake = 0.05f;  // camera shake per frame while the leaf swings
constexpr float kSameRotation = 0.01f; // degrees: a leaf this close is at the rotation
}  // namespace

void BigDoor::Start() {
    origRotation = transform()->rotation();
    targetRotation = Quaternion::Euler(transform()->eulerAngles() + openRotation);
    if (GameObject* cam = GameObject::FindWithTag(tag::MainCamera)) cc = cam->GetComponent<CameraController>();
    aud = GetComponent<AudioSource>();
    if (aud) origPitch = aud->pitch;
}

// Takes a random pitch around the one given: 1 gives 0.9 to 1.1, while the halved pitch of a
// closing leaf gives 0.4 to 0.6.
void BigDoor::PlaySwing(std::shared_ptr<AudioClip> clip, bool loop, float pitch) {
    if (!aud || !aud->isActiveAndEnabled() || !clip) return;
    aud->clip = std::move(clip);
    aud->loop = loop;
    aud->pitch = Random::Range(pitch - kPitchSpread, pitch + kPitchSpread);
    aud->Play();
}

void BigDoor::Open() {
    if (Quaternion::Angle(transform()->rotation(), targetRotation) < kSameRotation) return;
    open = true;
    arrived_ = false;
    PlaySwing(openSound, true, origPitch);
    // Beyond the window the old goal stays, so a leaf caught half shut swings back the way it went
    // before. With a closed yaw of 0 and an openRotation yaw of 90, the goal is 90, or -90 when
    // reversed.
    if (Quaternion::Angle(transform()->rotation(), origRotation) < kReverseWindow) {
        const Vector3 closed = origRotation.eulerAngles();
        targetRotation = Quaternion::Euler(reverseDirection ? closed - openRotation : closed + openRotation);
    }
}

void BigDoor::Close() {
    if (Quaternion::Angle(transform()->rotation(), origRotation) < kSameRotation) return;
    open = false;
    arrived_ = false;
    PlaySwing(openSound, true, origPitch * 0.5f);
}

void BigDoor::Update() {
    if (arrived_) return;
    const Quaternion goal = open ? targetRotation : origRotation;
    // The step never passes the goal; at speed 90 a quarter turn takes one second.
    transform()->SetRotation(Quaternion::RotateTowards(transform()->rotation(), goal, speed * Time::deltaTime));
    if (screenShake && cc) cc->CameraShake(kMovingShake);
    if (Quaternion::Angle(transform()->rotation(), goal) >= kSameRotation) return;
    transform()->SetRotation(goal);
    arrived_ = true;
    PlaySwing(closeSound, false, origPitch);
    // The light burns through the whole closing swing and goes out only here.
    if (!open && openLight) openLight->SetEnabled(false);
}

void BigDoor::Describe(Schema<BigDoor>& s) {
    s.field("openRotation", &BigDoor::openRotation)
        .field("speed", &BigDoor::speed)
        .field("screenShake", &BigDoor::screenShake)
        .field("openSound", &BigDoor::openSound)
        .field("closeSound", &BigDoor::closeSound)
        .field("reverseDirection", &BigDoor::reverseDirection)
        .field("open", &BigDoor::open)
        .op("Open", &BigDoor::Open)
        .op("Close", &BigDoor::Close);
}

void BigDoorOpener::Start() {
    for (auto& leaf : bigDoors)
        if (leaf) leaf->Open();
}

void BigDoorOpener::OnEnable() {
    // The leaves take their closed rotation at their own start; before that, Start opens them.
    if (!started()) return;
    for (auto& leaf : bigDoors)
        if (leaf) leaf->Open();
}

void BigDoorOpener::OnDisable() {
    for (auto& leaf : bigDoors)
        if (leaf) leaf->Close();
}

void BigDoorOpener::Describe(Schema<BigDoorOpener>& s) { s.field("bigDoors", &BigDoorOpener::bigDoors); }

ENGINE_REGISTER(BigDoor);
ENGINE_REGISTER(BigDoorOpener);

}  // namespace game
