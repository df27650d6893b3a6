// The level's challenge on the results screen: the challenge object is one of the results'
// items, and the challenge component beside this manager judges the run when the object is
// revealed, calling ChallengeDone when it was met.
#pragma once
#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace game {

class FinalRank;

class ChallengeManager : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> challengePanel;  // set by the level data
    engine::Ref<FinalRank> fr;                       // found among the parents
    bool newChallengeDone = false;

    void Awake() override;
    void OnEnable() override;

    void ChallengeDone();

    static void Describe(engine::Schema<ChallengeManager>& s);

private:
    // The panel's own look while it stands dimmed for a challenge done in an earlier run.
    bool dimmed_ = false;
    engine::Color litColor_;
    float litVolume_ = 1;
};

}  // namespace game
