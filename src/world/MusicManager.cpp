#include "world/MusicManager.h"
#include "engine/scene/Schema.h"

namespace game {

void MusicManager::PlayBattleMusic() { ++requestedThemes; }

void MusicManager::PlayCleanMusic() { --requestedThemes; }

void MusicManager::ArenaMusicEnd() {}

void MusicManager::Describe(engine::Schema<MusicManager>& s) {
    s.field("requestedThemes", &MusicManager::requestedThemes)
        .op("PlayBattleMusic", &MusicManager::PlayBattleMusic)
        .op("PlayCleanMusic", &MusicManager::PlayCleanMusic)
        .op("ArenaMusicEnd", &MusicManager::ArenaMusicEnd);
}

ENGINE_REGISTER(MusicManager);

}  // namespace game
