// The level's music below the "RoomManager" object: three versions of one loop (calm,
// battle, boss) play together and only the target one is heard, so a switch is a
// cross-fade that keeps the musical position. Enemies hold battle requests while they
// fight, arenas hold battle music for their whole fight, boss bars ask for the boss version.
#pragma once
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioSource;
}

namespace game {

class MusicManager : public engine::Behaviour {
public:
    // Level data.
    bool off = false;        // silenced: every version fades out and nothing fades in
    bool dontMatch = false;  // battle starts from its own position, not the calm one's
    engine::Ref<engine::AudioSource> cleanTheme, battleTheme, bossTheme;
    float fadeSpeed = 1;  // volume per second of a cross-fade; 0 reads as 1

    // Running state.
    engine::Ref<engine::AudioSource> targetTheme;
    std::vector<engine::Ref<engine::AudioSource>> allThemes;  // every source on this object and below
    float volume = 0.6f;          // the music volume setting ("MuVo"); the options write it live
    float requestedThemes = 0;    // battle-music requests held, in whole steps
    bool arenaMode = false;       // an arena holds battle music until its end

    MusicManager() { ++liveCount_; }
    ~MusicManager() override { --liveCount_; }
    MusicManager(const MusicManager&) = delete;
    MusicManager& operator=(const MusicManager&) = delete;

    void Start() override;
    void Update() override;

    void PlayBattleMusic();
    void PlayCleanMusic();
    void PlayBossMusic();
    void ArenaMusicStart();
    void ArenaMusicEnd();
    void StartMusic();
    void StopMusic();

    // The music below the "RoomManager" object, else the first in the scene; remembered
    // until it is destroyed.
    static MusicManager* Find();

    static void Describe(engine::Schema<MusicManager>& s);

private:
    // Levels without music (and the husk-only benchmarks) answer Find without a search.
    static inline int liveCount_ = 0;

    void PlayAll();
    void CrossFade(float dt);
    void FadeAllOut(float dt);
    // Moves to to from's playing position, sample for sample.
    static void Match(engine::AudioSource* to, const engine::AudioSource* from);
};

}  // namespace game
