/*
 * Watches the enemy on its own object and, on the first frame it is dead, hands its id to the
 * tally if the hitter matches, then removes itself.
 */
#include "progress/KillHitterTarget.h"

#include <algorithm>
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "enemies/EnemyIdentifier.h"
#include "progress/KillHitterCache.h"

namespace game {

void KillHitterTarget::Start() { eid = GetComponent<EnemyIdentifier>(); }

void KillHitterTarget::Update() {
    if (done || !eid || !eid->dead) return;
    done = true;
    if (std::find(acceptedHitters.begin(), acceptedHitters.end(), eid->hitter) != acceptedHitters.end()) {
        // A cache already set is kept; the search runs only on a match, and finding none means no
        // count.
        if (!khc) khc = engine::FindObjectOfType<KillHitterCache>(true);
        if (khc) khc->OneDone(id);
    }
    engine::Destroy(this);
}

void KillHitterTarget::Describe(engine::Schema<KillHitterTarget>& s) {
    s.field("acceptedHitters", &KillHitterTarget::acceptedHitters)
        .field("id", &KillHitterTarget::id)
        .field("khc", &KillHitterTarget::khc)
        .field("eid", &KillHitterTarget::eid)
        .field("done", &KillHitterTarget::done);
}

ENGINE_REGISTER(KillHitterTarget);

}  // namespace game
