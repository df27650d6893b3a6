// Counts every projectile that existed while the world stepped, including those that hit
// something and were gone by the next look: the bosses' fire rates are counted with it.
#pragma once
#include <vector>
#include "combat/Projectile.h"
#include "engine/scene/World.h"
#include "support/TestWorld.h"

struct ShotLog {
    std::vector<engine::Ref<game::Projectile>> seen;

    // Steps for seconds and returns how many projectiles were seen in all.
    size_t Step(testing_support::TestWorld& w, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
            w.Step();
            for (auto* p : engine::FindObjectsOfType<game::Projectile>()) {
                bool known = false;
                for (auto& r : seen) known = known || r.get() == p;
                if (!known) seen.emplace_back(p);
            }
        }
        return seen.size();
    }
};
