#include "progress/StatsManager.h"

#include <algorithm>
#include <cmath>
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/data/SceneManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "progress/FinalRank.h"
#include "progress/RankLetters.h"
#include "progress/RankSaveSystem.h"
#include "progress/hud/StyleHUD.h"
#include "weapons/GunControl.h"
#include "world/CheckPoint.h"
#include "world/MusicManager.h"
#include "player/NewMovement.h"
#include "player/PlayerPosInfo.h"
#include "player/WallCheck.h"
#include "player/input/KeyCode.h"
#include "player/input/NewInput.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
// A level entered without carried momentum drops the player in at this speed.
constexpr float kEntrySpeed = 100;
}  // namespace

void StatsManager::Start() {
    player = GameObject::FindWithTag(tag::Player);
    if (player) {
        nm = player->GetComponent<NewMovement>();
        spawnPos = player->transform()->position();
        fr = player->GetComponentInChildren<FinalRank>(true);
        // A level may keep its results panel on a canvas of its own rather than the player's.
        if (!fr) fr = FindObjectOfType<FinalRank>(true);
        if (fr) fr->gameObject()->SetActive(false);
    }
    TakeCarriedMomentum();
    RankData record;
    if (RankSaveSystem::ReadRank(levelNumber, record) && record.challenge) challengeComplete = true;
    rankScore = -1;
}

// The carrier made by the previous level's change hands over the player's motion and the
// falling wind, then goes.
void StatsManager::TakeCarriedMomentum() {
    if (!player) return;
    auto* body = player->GetComponent<Rigidbody>();
    GameObject* carrierObject = GameObject::FindWithTag(tag::PlayerPosInfo);
    auto* carrier = carrierObject ? carrierObject->GetComponent<PlayerPosInfo>() : nullptr;
    if (!carrier) {
        if (body) body->SetVelocity({0, -kEntrySpeed, 0});
        return;
    }
    if (!carrier->noPosition) player->transform()->SetPosition(carrier->position);
    if (body) body->SetVelocity(carrier->velocity);
    if (auto* wall = player->GetComponentInChildren<WallCheck>(true))
        if (auto* wind = wall->GetComponent<AudioSource>()) wind->SetTime(carrier->wooshTime);
    Destroy(carrierObject);
}

void StatsManager::Update() {
    if (nm && nm->hp <= 0 && !nm->endlessMode && NewInput::GetKeyDown(key::R)) Restart();
    if (timer) seconds += Time::deltaTime;
    if (stylePoints < 0) stylePoints = 0;
}

void StatsManager::Restart() {
    for (MusicManager* music : GetComponentsInChildren<MusicManager>(true)) music->ArenaMusicEnd();
    timer = true;
    if (!currentCheckPoint) {
        SceneManager& scenes = SceneManager::Get();
        scenes.LoadScene(scenes.activeSceneName(), LoadSceneMode::Single);
        return;
    }
    currentCheckPoint->OnRespawn();
    ++restarts;
}

void StatsManager::HideShit() {
    if (player) {
        if (auto* shud = player->GetComponentInChildren<StyleHUD>(true)) shud->ComboOver();
        if (auto* gunc = player->GetComponentInChildren<GunControl>(true)) gunc->NoWeapon();
    }
}

std::string StatsManager::GetRanks(const std::vector<int>& ranks, float value, bool reverse) {
    int passed = 0;
    for (int threshold : ranks) {
        const auto t = static_cast<float>(threshold);
        if (reverse ? value > t : value < t) break;
        if (++passed == 4) break;
    }
    rankScore += passed;
    return std::string(rank::kLetters[static_cast<size_t>(passed)]);
}

void StatsManager::SendInfo() {
    if (infoSent) return;
    infoSent = true;
    rankScore = 0;
    if (!fr) return;
    fr->gameObject()->SetActive(true);
    if (casualFR) {
        fr->StartLevelLoad();
        return;
    }
    fr->SetTime(seconds, GetRanks(timeRanks, seconds, true));
    fr->SetKills(kills, GetRanks(killRanks, static_cast<float>(kills), false));
    fr->SetStyle(stylePoints, GetRanks(styleRanks, static_cast<float>(stylePoints), false));
    fr->SetInfo(restarts, tookDamage, false);
    // The category ranks less the restarts: 12 is perfect, else a third of it, halves to even.
    constexpr int kPerfectScore = 12;
    int s = std::max(0, rankScore - restarts);
    if (s == kPerfectScore) {
        rankScore = kPerfectScore;
        fr->SetRank(std::string(rank::kPerfect));
    } else {
        rankScore = static_cast<int>(std::nearbyint(static_cast<float>(s) / 3.0f));
        fr->SetRank(std::string(rank::kLetters[static_cast<size_t>(std::clamp(rankScore, 0, 4))]));
    }
    fr->SetSecrets(0, 0);
    fr->Appear();
}

void StatsManager::Describe(Schema<StatsManager>& s) {
    s.field("currentCheckPoint", &StatsManager::currentCheckPoint)
        .field("spawnPos", &StatsManager::spawnPos)
        .field("kills", &StatsManager::kills)
        .field("stylePoints", &StatsManager::stylePoints)
        .field("restarts", &StatsManager::restarts)
        .field("seconds", &StatsManager::seconds)
        .field("timer", &StatsManager::timer)
        .field("tookDamage", &StatsManager::tookDamage)
        .field("maxGlassKills", &StatsManager::maxGlassKills)
        .field("levelNumber", &StatsManager::levelNumber)
        .field("timeRanks", &StatsManager::timeRanks)
        .field("killRanks", &StatsManager::killRanks)
        .field("styleRanks", &StatsManager::styleRanks)
        .field("casualFR", &StatsManager::casualFR)
        .field("fr", &StatsManager::fr)
        .field("challengeComplete", &StatsManager::challengeComplete)
        .field("infoSent", &StatsManager::infoSent)
        .field("rankScore", &StatsManager::rankScore)
        .op("StartTimer", &StatsManager::StartTimer)
        .op("Restart", &StatsManager::Restart)
        .op("StopTimer", &StatsManager::StopTimer)
        .op("HideShit", &StatsManager::HideShit)
        .op("SendInfo", &StatsManager::SendInfo);
}

ENGINE_REGISTER(StatsManager);

}  // namespace game
