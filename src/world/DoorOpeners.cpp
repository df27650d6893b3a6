/*
 * Turns collision, enable and destroy callbacks into requests on a Door, which does the moving and
 * the counting itself. Each component acts once per callback and skips a missing door.
 */
#include "world/DoorOpeners.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Schema.h"
#include "world/Door.h"
#include "world/Names.h"

using namespace engine;

namespace game {

void DoorBlocker::Awake() { aud = GetComponent<AudioSource>(); }

void DoorBlocker::OnCollisionEnter(const Collision& c) {
    if (!c.gameObject || !c.gameObject->CompareTag(tag::Door)) return;
    Door* door = c.gameObject->GetComponentInParent<Door>(true);
    if (!door) return;
    // Kept for OnDestroy, whose ordinary Open answers the Close made below.
    blockedDoor = door;
    if (aud && aud->isActiveAndEnabled()) aud->Play();
    door->Close(false);
}

void DoorBlocker::OnDestroy() {
    if (blockedDoor) blockedDoor->Open(false, false);
}

void DoorBlocker::Describe(Schema<DoorBlocker>& s) { s.field("blockedDoor", &DoorBlocker::blockedDoor); }

void DoorOpener::OnEnable() {
    // Forced past the request count; no Close follows from here.
    if (door) door->Open(false, true);
}

void DoorOpener::Describe(Schema<DoorOpener>& s) { s.field("door", &DoorOpener::door); }

void DoorUnlocker::OnEnable() {
    if (!door) return;
    // Unlocking comes first, so the forced Open reaches a door already released.
    door->Unlock();
    if (open) door->Open(false, true);
}

void DoorUnlocker::Describe(Schema<DoorUnlocker>& s) {
    s.field("door", &DoorUnlocker::door).field("open", &DoorUnlocker::open);
}

ENGINE_REGISTER(DoorBlocker);
ENGINE_REGISTER(DoorOpener);
ENGINE_REGISTER(DoorUnlocker);

}  // namespace game
