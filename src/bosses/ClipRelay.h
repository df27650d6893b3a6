// The animation engine calls a clip's events on the animator's own object only, while a boss's
// brain sits on the root and its animated model is a child. A ClipRelay<Boss> on the model
// answers every operation Boss describes and hands each call to the Boss above it.
#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Schema.h"

namespace game {

template <class Boss>
class ClipRelay : public engine::Behaviour {
public:
    engine::Ref<Boss> boss;  // set by the level, else the nearest Boss among the ancestors

    Boss* Receiver() {
        if (!boss) boss = GetComponentInParent<Boss>(true);
        return boss.get();
    }

    static void Describe(engine::Schema<ClipRelay>& s) {
        s.field("boss", &ClipRelay::boss);
        // Every operation of the boss, by its own name, forwarded as it came.
        engine::TypeInfo bossInfo;
        engine::Schema<Boss> bossSchema(bossInfo);
        Boss::Describe(bossSchema);
        for (const engine::OpInfo& op : bossInfo.ops) {
            engine::OpInfo forward;
            forward.name = op.name;
            forward.arg = op.arg;
            forward.call = [name = op.name](engine::Component& c, const engine::OpArg& arg) {
                if (Boss* b = static_cast<ClipRelay&>(c).Receiver()) b->CallOp(name, arg);
            };
            s.info().ops.push_back(std::move(forward));
        }
    }
};

}  // namespace game
