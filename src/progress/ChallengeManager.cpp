#include "progress/ChallengeManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/Schema.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "progress/FinalRank.h"
#include "progress/RankSaveSystem.h"
#include "progress/StatsManager.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
const Color kEarlierRunTint{1, 0.696f, 0, 0.5f};
constexpr int kFlashChild = 2;  // the panel's parent's third child flashes for a new challenge
}  // namespace

void ChallengeManager::Awake() {
    if (!fr) fr = GetComponentInParent<FinalRank>(true);
}

// Done in an earlier run and not (yet) in this one: the panel shows dimmed and silent.
void ChallengeManager::OnEnable() {
    if (newChallengeDone || !challengePanel) return;
    GameObject* manager = GameObject::FindWithTag(tag::RoomManager);
    auto* sm = manager ? manager->GetComponent<StatsManager>() : nullptr;
    if (!sm || !sm->challengeComplete) return;
    if (auto* image = challengePanel->GetComponent<Image>()) {
        litColor_ = image->color;
        image->color = kEarlierRunTint;
    }
    if (auto* sound = challengePanel->GetComponent<AudioSource>()) {
        litVolume_ = sound->volume;
        sound->volume = 0;
    }
    dimmed_ = true;
    challengePanel->SetActive(true);
}

void ChallengeManager::ChallengeDone() {
    if (!fr) fr = GetComponentInParent<FinalRank>(true);
    if (challengePanel) {
        // Done again now: the full panel, not the dimmed one of the earlier run.
        if (dimmed_) {
            if (auto* image = challengePanel->GetComponent<Image>()) image->color = litColor_;
            if (auto* sound = challengePanel->GetComponent<AudioSource>()) sound->volume = litVolume_;
            dimmed_ = false;
        }
        challengePanel->SetActive(true);
    }
    RankSaveSystem::ChallengeComplete();
    newChallengeDone = true;
    if (fr && challengePanel)
        if (Transform* parent = challengePanel->transform()->parent(); parent && parent->childCount() > kFlashChild)
            fr->FlashPanel(parent->GetChild(kFlashChild)->gameObject());
}

void ChallengeManager::Describe(Schema<ChallengeManager>& s) {
    s.field("challengePanel", &ChallengeManager::challengePanel)
        .field("fr", &ChallengeManager::fr)
        .field("newChallengeDone", &ChallengeManager::newChallengeDone)
        .op("ChallengeDone", &ChallengeManager::ChallengeDone);
}

ENGINE_REGISTER(ChallengeManager);

}  // namespace game
