// Timed removal on a tagged contact, or after a time.
#include "combat/RemoveOnImpact.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"

namespace game {

// Both behaviours queue a method by name with Invoke, and that method destroys the whole object
// they sit on. The first waits for a matching trigger contact, the second counts from Start.
void RemoveOnImpact::OnTriggerEnter(engine::Collider& other) {
    // Nothing cancels the call once it is queued, so leaving the trigger again does not save the
    // object.
    if (other.gameObject()->CompareTag(otherTag)) Invoke("RemoveSelf", timeUntilRemove);
}

void RemoveOnImpact::RemoveSelf() { engine::Destroy(gameObject()); }

void RemoveOnImpact::Describe(engine::Schema<RemoveOnImpact>& s) {
    s.field("otherTag", &RemoveOnImpact::otherTag)
        .field("timeUntilRemove", &RemoveOnImpact::timeUntilRemove)
        .op("RemoveSelf", &RemoveOnImpact::RemoveSelf);
}

void RemoveOnTime::Start() { Invoke("Remove", time); }

void RemoveOnTime::Remove() { engine::Destroy(gameObject()); }

void RemoveOnTime::Describe(engine::Schema<RemoveOnTime>& s) {
    s.field("time", &RemoveOnTime::time).op("Remove", &RemoveOnTime::Remove);
}

ENGINE_REGISTER(RemoveOnImpact);
ENGINE_REGISTER(RemoveOnTime);

}  // namespace game
