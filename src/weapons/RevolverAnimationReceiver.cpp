/*
 * Relays the clip's event to the Revolver above the model, looked up on first use, inactive
 * parents included, and then kept; without one the event does nothing.
 */
#include "weapons/RevolverAnimationReceiver.h"
#include "engine/scene/Schema.h"
#include "weapons/Revolver.h"

namespace game {

void RevolverAnimationReceiver::ReadyGun() {
    if (!rev) rev = GetComponentInParent<Revolver>(true);
    if (rev) rev->ReadyGun();
}

void RevolverAnimationReceiver::Describe(engine::Schema<RevolverAnimationReceiver>& s) {
    s.field("rev", &RevolverAnimationReceiver::rev).op("ReadyGun", &RevolverAnimationReceiver::ReadyGun);
}

ENGINE_REGISTER(RevolverAnimationReceiver);

}  // namespace game
