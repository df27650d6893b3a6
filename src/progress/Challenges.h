// The kinds of level challenge. Each sits beside the ChallengeManager on the results'
// challenge object and judges the run when that object is revealed; KillChallenge is done
// from outside, by the arena that holds it when its last wave ends.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class ChallengeManager;

// Judges once each time its object is enabled and tells the manager beside it when met.
class Challenge : public engine::Behaviour {
public:
    void OnEnable() override;

protected:
    virtual bool Met() = 0;
    void Complete();
};

class TimeChallenge : public Challenge {
public:
    float time = 0;  // seconds; the level's time must be below it
    static void Describe(engine::Schema<TimeChallenge>& s);

protected:
    bool Met() override;
};

class OneKillChallenge : public Challenge {
public:
    int kills = 0;  // exactly this many
    static void Describe(engine::Schema<OneKillChallenge>& s);

protected:
    bool Met() override;
};

// No gun hit any enemy in the level.
class PacifistChallenge : public Challenge {
public:
    static void Describe(engine::Schema<PacifistChallenge>& s);

protected:
    bool Met() override;
};

class SlideLengthChallenge : public Challenge {
public:
    float slideLength = 0;
    static void Describe(engine::Schema<SlideLengthChallenge>& s);

protected:
    bool Met() override;
};

class StyleComboRank : public Challenge {
public:
    int rankToReach = 0;  // style meter rank 0 to 7
    static void Describe(engine::Schema<StyleComboRank>& s);

protected:
    bool Met() override;
};

// No door opened and no item picked up: the level's checkers set failed.
class DoorlessChallenge : public Challenge {
public:
    bool failed = false;
    static void Describe(engine::Schema<DoorlessChallenge>& s);

protected:
    bool Met() override { return !failed; }
};

// Enough marked enemies killed with the weapons they ask for (KillHitterCache).
class KillHitterChallenge : public Challenge {
public:
    static void Describe(engine::Schema<KillHitterChallenge>& s);

protected:
    bool Met() override;
};

enum class enviroKillType { Glass = 0, Other = 1 };

class Envirokills : public Challenge {
public:
    enviroKillType ekt = enviroKillType::Glass;
    int killAmount = 0;
    static void Describe(engine::Schema<Envirokills>& s);

protected:
    bool Met() override;
};

class KillChallenge : public engine::Behaviour {
public:
    void Done();
    static void Describe(engine::Schema<KillChallenge>& s);
};

}  // namespace game
