// The level's music: fighting enemies hold battle-music requests, a restart ends the arena
// music. The themes and their fades come with the music's own part of the game.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class MusicManager : public engine::Behaviour {
public:
    float requestedThemes = 0;  // battle-music requests held

    void PlayBattleMusic();
    void PlayCleanMusic();
    void ArenaMusicEnd();

    static void Describe(engine::Schema<MusicManager>& s);
};

}  // namespace game
