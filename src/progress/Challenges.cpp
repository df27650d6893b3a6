// How each challenge kind judges the finished run.
#include "progress/Challenges.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "player/NewMovement.h"
#include "progress/ChallengeManager.h"
#include "progress/KillHitterCache.h"
#include "progress/StatsManager.h"
#include "progress/StyleCalculator.h"
#include "progress/hud/StyleHUD.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
// Looked up afresh on each call; null when no object carries the RoomManager tag or that object
// has no StatsManager. The callers turn the null into "not met".
StatsManager* Stats() {
    GameObject* manager = GameObject::FindWithTag(tag::RoomManager);
    return manager ? manager->GetComponent<StatsManager>() : nullptr;
}
// Takes the common base class because KillChallenge reports through here without being a
// Challenge. With no manager beside the caller the report is dropped.
void Tell(const Behaviour& challenge) {
    if (auto* manager = challenge.GetComponent<ChallengeManager>()) manager->ChallengeDone();
}
}  // namespace

// No verdict is remembered: the test runs again on every enable, so a met challenge reports again
// if its object is hidden and shown once more.
void Challenge::OnEnable() {
    if (Met()) Complete();
}

void Challenge::Complete() { Tell(*this); }

bool TimeChallenge::Met() {
    StatsManager* sm = Stats();
    // Strictly below: with time 60, a run of 59.9 seconds passes and one of exactly 60 does not.
    return sm && sm->seconds < time;
}

bool OneKillChallenge::Met() {
    StatsManager* sm = Stats();
    // Equality, not a minimum: with kills 1, both 0 and 2 kills fail.
    return sm && sm->kills == kills;
}

bool PacifistChallenge::Met() {
    auto* scalc = FindObjectOfType<StyleCalculator>(true);
    // Without a StyleCalculator the challenge counts as not met, even if nothing was shot.
    return scalc && !scalc->enemiesShot;
}

bool SlideLengthChallenge::Met() {
    GameObject* player = GameObject::FindWithTag(tag::Player);
    auto* nm = player ? player->GetComponent<NewMovement>() : nullptr;
    // Reaching the limit exactly is enough here, unlike in TimeChallenge.
    return nm && nm->longestSlide >= slideLength;
}

bool StyleComboRank::Met() {
    auto* shud = FindObjectOfType<StyleHUD>(true);
    return shud && shud->maxReachedRank >= rankToReach;
}

bool KillHitterChallenge::Met() {
    auto* cache = FindObjectOfType<KillHitterCache>(true);
    return cache && cache->currentScore >= cache->neededScore;
}

bool Envirokills::Met() {
    Log::Info("Challenge is on");
    StatsManager* sm = Stats();
    return ekt == enviroKillType::Glass && sm && sm->maxGlassKills >= killAmount;
}

// There is no Met step on this path: whoever calls Done has already judged.
void KillChallenge::Done() { Tell(*this); }

void TimeChallenge::Describe(Schema<TimeChallenge>& s) { s.field("time", &TimeChallenge::time); }
void OneKillChallenge::Describe(Schema<OneKillChallenge>& s) { s.field("kills", &OneKillChallenge::kills); }
void PacifistChallenge::Describe(Schema<PacifistChallenge>&) {}
void SlideLengthChallenge::Describe(Schema<SlideLengthChallenge>& s) {
    s.field("slideLength", &SlideLengthChallenge::slideLength);
}
void StyleComboRank::Describe(Schema<StyleComboRank>& s) { s.field("rankToReach", &StyleComboRank::rankToReach); }
void DoorlessChallenge::Describe(Schema<DoorlessChallenge>& s) { s.field("failed", &DoorlessChallenge::failed); }
// Nothing to set here, since both the score and the score needed live in KillHitterCache.
void KillHitterChallenge::Describe(Schema<KillHitterChallenge>&) {}
void Envirokills::Describe(Schema<Envirokills>& s) {
    s.field("ekt", &Envirokills::ekt).field("killAmount", &Envirokills::killAmount);
}
void KillChallenge::Describe(Schema<KillChallenge>& s) { s.op("Done", &KillChallenge::Done); }

ENGINE_REGISTER(TimeChallenge);
ENGINE_REGISTER(OneKillChallenge);
ENGINE_REGISTER(PacifistChallenge);
ENGINE_REGISTER(SlideLengthChallenge);
ENGINE_REGISTER(StyleComboRank);
ENGINE_REGISTER(DoorlessChallenge);
ENGINE_REGISTER(KillHitterChallenge);
ENGINE_REGISTER(Envirokills);
ENGINE_REGISTER(KillChallenge);

}  // namespace game
