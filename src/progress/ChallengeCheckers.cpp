/*
 * Polls a door and an item each frame and marks the scene's doorless challenge failed once the
 * door is open or the item picked up.
 */
#include "progress/ChallengeCheckers.h"

#include "combat/ItemIdentifier.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "progress/Challenges.h"
#include "world/Door.h"

namespace game {

namespace {
// The level's doorless challenge may sit on a results panel that is still hidden.
void FailDoorless() {
    if (auto* challenge = engine::FindObjectOfType<DoorlessChallenge>(true)) challenge->failed = true;
}
}  // namespace

void DoorlessChecker::Start() {
    // A door set in level data is kept; the lookup only fills an empty reference.
    if (!dr) dr = GetComponent<Door>();
}

void DoorlessChecker::Update() {
    if (failed || !dr || !dr->open) return;
    FailDoorless();
    // Set even when no challenge was found, so the scene search runs once and not in every frame
    // the door stays open.
    failed = true;
}

void DoorlessChecker::Describe(engine::Schema<DoorlessChecker>& s) {
    s.field("dr", &DoorlessChecker::dr).field("failed", &DoorlessChecker::failed);
}

void ItemlessChecker::Start() {
    if (!itid) itid = GetComponent<ItemIdentifier>();
}

void ItemlessChecker::Update() {
    if (failed || !itid || !itid->pickedUp) return;
    FailDoorless();
    failed = true;
}

void ItemlessChecker::Describe(engine::Schema<ItemlessChecker>& s) {
    s.field("itid", &ItemlessChecker::itid).field("failed", &ItemlessChecker::failed);
}

ENGINE_REGISTER(DoorlessChecker);
ENGINE_REGISTER(ItemlessChecker);

}  // namespace game
