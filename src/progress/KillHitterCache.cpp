/*
 * Keeps the ids already counted beside a score that moves with them, so calling either method
 * twice for one id changes nothing the second time.
 */
#include "progress/KillHitterCache.h"

#include <algorithm>
#include "engine/scene/Schema.h"

namespace game {

void KillHitterCache::OneDone(int enemyId) {
    if (std::find(eids.begin(), eids.end(), enemyId) != eids.end()) return;
    ++currentScore;
    eids.push_back(enemyId);
}

void KillHitterCache::RemoveId(int enemyId) {
    auto it = std::find(eids.begin(), eids.end(), enemyId);
    // An id that was never counted, such as that of an enemy killed by another hitter, costs no
    // score.
    if (it == eids.end()) return;
    --currentScore;
    eids.erase(it);
}

void KillHitterCache::Describe(engine::Schema<KillHitterCache>& s) {
    s.field("neededScore", &KillHitterCache::neededScore)
        .field("currentScore", &KillHitterCache::currentScore)
        .field("eids", &KillHitterCache::eids)
        .op("OneDone", &KillHitterCache::OneDone)
        .op("RemoveId", &KillHitterCache::RemoveId);
}

ENGINE_REGISTER(KillHitterCache);

}  // namespace game
