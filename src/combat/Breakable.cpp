// Breaking a breakable: its loose parts fall, its lists switch, its object goes.
#include "combat/Breakable.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"

namespace game {

// Breaks an object once: it spawns the effect, frees the rigidbodies below, switches some objects
// on, destroys others and last destroys its own object. The broken flag turns later calls into
// no-ops. The loose parts have to leave the hierarchy before the object is destroyed, or they
// would go with it.
void Breakable::Break() {
    if (broken) return;
    // Set before anything is switched on, so a chain of breaks that leads back here ends at the
    // check above.
    broken = true;
    if (breakParticle)
        engine::Instantiate(breakParticle.get(), transform()->position(), transform()->rotation());
    for (engine::Rigidbody* part : GetComponentsInChildren<engine::Rigidbody>(true)) {
        if (part->gameObject() == gameObject()) continue;  // goes with the object
        // The part becomes a sibling of this object, or a root if there is no parent.
        part->transform()->SetParent(transform()->parent(), true);
        part->SetKinematic(false);
        part->SetUseGravity(true);
    }
    for (auto& go : activateOnBreak)
        if (go) go->SetActive(true);
    for (auto& go : destroyOnBreak)
        if (go) engine::Destroy(go.get());
    engine::Destroy(gameObject());
}

void Breakable::Describe(engine::Schema<Breakable>& s) {
    s.field("weak", &Breakable::weak)
        .field("precisionOnly", &Breakable::precisionOnly)
        .field("playerOnly", &Breakable::playerOnly)
        .field("interrupt", &Breakable::interrupt)
        .field("breakParticle", &Breakable::breakParticle)
        .field("activateOnBreak", &Breakable::activateOnBreak)
        .field("destroyOnBreak", &Breakable::destroyOnBreak)
        .field("broken", &Breakable::broken)
        .op("Break", &Breakable::Break);
}

ENGINE_REGISTER(Breakable);

}  // namespace game
