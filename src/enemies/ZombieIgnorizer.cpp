/*
 * Marks every set entry of a level-filled list once, at start, and never clears the mark.
 */
#include "enemies/ZombieIgnorizer.h"
#include "enemies/EnemyIdentifier.h"

namespace game {

void ZombieIgnorizer::Start() {
    // Empty references are skipped; later additions stay unmarked.
    for (auto& eid : eids)
        if (eid) eid->ignoredByEnemies = true;
}

void ZombieIgnorizer::Describe(engine::Schema<ZombieIgnorizer>& s) { s.field("eids", &ZombieIgnorizer::eids); }
ENGINE_REGISTER(ZombieIgnorizer);

}  // namespace game
