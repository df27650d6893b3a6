/*
 * Passes the mission number to the progress store when a collider tagged as the player enters the
 * trigger, with halfUnlock choosing which record is made; it remembers nothing itself, so a repeat
 * entry makes the same call again.
 */
#include "world/SecretMissionPit.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Schema.h"
#include "progress/GameProgressSaver.h"
#include "world/Names.h"

namespace game {

void SecretMissionPit::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject()->CompareTag(tag::Player)) return;
    if (halfUnlock) GameProgressSaver::FoundSecretMission(missionNumber);
    else GameProgressSaver::SetSecretMission(missionNumber);
}

void SecretMissionPit::Describe(engine::Schema<SecretMissionPit>& s) {
    s.field("missionNumber", &SecretMissionPit::missionNumber).field("halfUnlock", &SecretMissionPit::halfUnlock);
}

ENGINE_REGISTER(SecretMissionPit);

}  // namespace game
