// Marks an enemy for the kill-with-hitter challenge: when the enemy dies, its last hitter
// is compared with the accepted ones; a match counts in the level's KillHitterCache. Either
// way the mark then goes, so a kill by the wrong weapon can never count later.
#pragma once
#include <string>
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace game {

class EnemyIdentifier;
class KillHitterCache;

class KillHitterTarget : public engine::Behaviour {
public:
    std::vector<std::string> acceptedHitters;  // set by the level data
    int id = 0;                                // the same id on two marks counts once
    engine::Ref<KillHitterCache> khc;
    engine::Ref<EnemyIdentifier> eid;
    bool done = false;

    void Start() override;
    void Update() override;

    static void Describe(engine::Schema<KillHitterTarget>& s);
};

}  // namespace game
