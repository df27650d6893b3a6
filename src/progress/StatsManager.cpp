#include "progress/StatsManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/data/SceneManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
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
    }
    TakeCarriedMomentum();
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

void StatsManager::Describe(Schema<StatsManager>& s) {
    s.field("currentCheckPoint", &StatsManager::currentCheckPoint)
        .field("spawnPos", &StatsManager::spawnPos)
        .field("kills", &StatsManager::kills)
        .field("stylePoints", &StatsManager::stylePoints)
        .field("restarts", &StatsManager::restarts)
        .field("seconds", &StatsManager::seconds)
        .field("timer", &StatsManager::timer)
        .field("tookDamage", &StatsManager::tookDamage)
        .op("StartTimer", &StatsManager::StartTimer)
        .op("Restart", &StatsManager::Restart);
}

ENGINE_REGISTER(StatsManager);

}  // namespace game
