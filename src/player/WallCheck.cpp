/*
 * Tracks the wall and enemy colliders touching a trigger and answers distance queries over them.
 * The enter and exit callbacks maintain the two lists, and Update clears onWall once no wall is
 * left. A listed collider can be disabled or destroyed in the meantime, so the queries also prune:
 * they queue entries in colsToDelete while looping, and RemoveQueued erases them afterwards.
 */
#include "player/WallCheck.h"
#include <algorithm>
#include "engine/physics/Collider.h"
#include "world/Names.h"

namespace game {

namespace {
bool Live(const engine::Collider* c) { return c && c->enabled() && c->gameObject()->activeInHierarchy(); }

// Erases the first match only, so a collider listed twice needs two removals.
void RemoveOne(std::vector<engine::Ref<engine::Collider>>& list, const engine::Collider* c) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.raw() == c; });
    if (it != list.end()) list.erase(it);
}
}  // namespace

void WallCheck::Update() {
    if (cols.empty()) onWall = false;
}

void WallCheck::OnTriggerEnter(engine::Collider& other) {
    int l = other.gameObject()->layer();
    if (layer::IsEnvironment(l) && !other.isTrigger()) {
        onWall = true;
        cols.emplace_back(&other);
    } else if (l == layer::EnemyTrigger) {
        enemyCols.emplace_back(&other);
    }
}

void WallCheck::OnTriggerExit(engine::Collider& other) {
    int l = other.gameObject()->layer();
    // ShatteredGlass is accepted here though not on entry: a pane listed as a wall may have
    // changed layer since, and would otherwise stay in cols.
    if (layer::IsEnvironment(l) || l == layer::ShatteredGlass) RemoveOne(cols, &other);
    else if (l == layer::EnemyTrigger) RemoveOne(enemyCols, &other);
}

// The nearest wall point within reach; walls that cannot be measured any more leave the list.
engine::Vector3 WallCheck::GetClosestPoint() {
    // Zero is also what a failed search returns, so pocFound is what tells a real point from none.
    poc = engine::Vector3::zero();
    pocFound = false;
    const engine::Vector3 here = transform()->position();
    if (cols.size() >= 2) {
        // Candidates have already passed the kWallReach test of 5, so the first one beats this
        // start value.
        float best = 100;
        for (auto& ref : cols) {
            engine::Collider* c = ref.get();
            bool usable = Live(c) && layer::IsEnvironment(c->gameObject()->layer()) && !c->isTrigger();
            if (!usable) {
                // Queued rather than erased, because erasing would invalidate the loop's
                // iterators.
                colsToDelete.push_back(ref);
                continue;
            }
            engine::Vector3 p = c->ClosestPoint(here);
            float d = engine::Vector3::Distance(p, here);
            if (d >= kWallReach) {
                colsToDelete.push_back(ref);
            } else if (d < best) {
                best = d;
                poc = p;
                pocFound = true;
            }
        }
    } else if (cols.size() == 1) {
        engine::Collider* c = cols.front().get();
        if (!c) {
            colsToDelete.push_back(cols.front());
        } else {
            engine::Vector3 p = c->ClosestPoint(here);
            bool near = engine::Vector3::Distance(p, here) < kWallReach;
            if (Live(c) && near) {
                poc = p;
                pocFound = true;
            } else if (!Live(c) && near) {
                colsToDelete.push_back(cols.front());
            }
        }
    }
    RemoveQueued();
    return poc;
}

// Measures to the enemy's transform position, not its surface. The loop goes on after a hit so
// that the remaining entries are pruned too.
bool WallCheck::CheckForEnemyCols() {
    bool found = false;
    const engine::Vector3 here = transform()->position();
    for (auto& ref : enemyCols) {
        engine::Collider* c = ref.get();
        if (Live(c) && engine::Vector3::Distance(c->transform()->position(), here) < kEnemyReach) found = true;
        else colsToDelete.push_back(ref);
    }
    RemoveQueued();
    return found;
}

void WallCheck::RemoveQueued() {
    for (auto& ref : colsToDelete) {
        auto same = [&](const auto& r) { return r.raw() == ref.raw(); };
        auto it = std::find_if(cols.begin(), cols.end(), same);
        if (it != cols.end()) cols.erase(it);
        else if (auto e = std::find_if(enemyCols.begin(), enemyCols.end(), same); e != enemyCols.end())
            enemyCols.erase(e);
    }
    // Both queries share this queue; leftovers would remove colliders that were listed again
    // later.
    colsToDelete.clear();
}

void WallCheck::Describe(engine::Schema<WallCheck>& s) {
    // Shattering glass takes its colliders out of cols.
    s.field("onWall", &WallCheck::onWall).field("cols", &WallCheck::cols);
}
ENGINE_REGISTER(WallCheck);

}  // namespace game
