// A component for the hardening tests: a reference and a call list that level data sets,
// and an operation that clip events and calls count.
#pragma once
#include "engine/scene/Callbacks.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Schema.h"

namespace hardening_tests {

class HardeningProbe : public engine::Behaviour {
public:
    engine::Ref<HardeningProbe> peer;
    engine::CallbackList onFire;
    int ticks = 0;
    void Tick() { ++ticks; }
    static void Describe(engine::Schema<HardeningProbe>& s) {
        s.field("peer", &HardeningProbe::peer).field("onFire", &HardeningProbe::onFire).op("Tick", &HardeningProbe::Tick);
    }
};

}  // namespace hardening_tests
