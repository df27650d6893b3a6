// The music's versions, requests and fades.
#include "world/MusicManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
// Silencing the music takes five times as long as a cross-fade: it should ebb, not cut.
constexpr float kFadeOutSlowdown = 5;
constexpr float kDefaultMusicVolume = 0.6f;  // "MuVo" before the options ever wrote it
}  // namespace

MusicManager* MusicManager::Find() {
    // Every husk that starts or stops fighting asks; the scene is searched again only once
    // the one found has gone (a new level), and a level with no music is searched again
    // only once some component has been added since the last search.
    static Ref<MusicManager> found;
    static uint64_t missedAt = ~uint64_t{0};
    if (MusicManager* music = found.get()) return music;
    if (liveCount_ == 0 || missedAt == GameObject::componentEpoch()) return nullptr;
    MusicManager* music = nullptr;
    if (GameObject* rm = GameObject::FindWithTag(tag::RoomManager)) music = rm->GetComponentInChildren<MusicManager>(true);
    if (!music) music = FindObjectOfType<MusicManager>(true);
    found = music;
    missedAt = music ? ~uint64_t{0} : GameObject::componentEpoch();
    return music;
}

void MusicManager::Start() {
    if (fadeSpeed == 0) fadeSpeed = 1;
    volume = Prefs::GetFloat("MuVo", kDefaultMusicVolume);
    allThemes.clear();
    for (AudioSource* source : GetComponentsInChildren<AudioSource>(true)) allThemes.emplace_back(source);
    if (off) {
        targetTheme = GetComponent<AudioSource>();
        return;
    }
    PlayAll();
    if (cleanTheme) cleanTheme->volume = volume;
    targetTheme = cleanTheme;
}

// Starts every version from the top together, so they stay on the same sample.
void MusicManager::PlayAll() {
    for (auto& theme : allThemes)
        if (theme && theme->clip && theme->isActiveAndEnabled()) theme->Play();
}

void MusicManager::Update() {
    const float dt = Time::deltaTime;
    AudioSource* target = targetTheme.get();
    // Volume 0 is a fade-out of its own (below), not a cut by the cross-fade.
    if (!off && target && volume > 0 && target->volume != volume) CrossFade(dt);
    if (volume == 0 || (off && target && target->volume > 0)) FadeAllOut(dt);
}

// Handles the cross-fade toward the target version at fadeSpeed.
void MusicManager::CrossFade(float dt) {
    AudioSource* target = targetTheme.get();
    const float step = fadeSpeed * dt;
    for (auto& theme : allThemes) {
        if (!theme) continue;
        if (theme.get() == target) {
            if (theme->volume > volume) theme->volume = volume;
            theme->volume = Mathf::MoveTowards(theme->volume, volume, step);
        } else {
            theme->volume = Mathf::MoveTowards(theme->volume, 0, step);
        }
    }
    if (target->volume == volume)
        for (auto& theme : allThemes)
            if (theme && theme.get() != target) theme->volume = 0;
}

// Handles silencing: every version ebbs at a fifth of the cross-fade speed.
void MusicManager::FadeAllOut(float dt) {
    const float step = dt * fadeSpeed / kFadeOutSlowdown;
    for (auto& theme : allThemes)
        if (theme) theme->volume = Mathf::Max(theme->volume - step, 0.0f);
    if (!targetTheme || targetTheme->volume <= 0)
        for (auto& theme : allThemes)
            if (theme) theme->volume = 0;
}

void MusicManager::Match(AudioSource* to, const AudioSource* from) {
    if (to && from) to->SetTimeSamples(from->timeSamples());
}

void MusicManager::PlayBattleMusic() {
    if (!dontMatch && targetTheme != battleTheme) Match(battleTheme.get(), cleanTheme.get());
    if (targetTheme != bossTheme) targetTheme = battleTheme;
    requestedThemes += 1;
}

void MusicManager::PlayCleanMusic() {
    requestedThemes -= 1;
    if (requestedThemes > 0 || arenaMode) return;
    requestedThemes = 0;
    if (battleTheme && cleanTheme && battleTheme->volume == volume) Match(cleanTheme.get(), battleTheme.get());
    targetTheme = cleanTheme;
}

void MusicManager::PlayBossMusic() {
    Log::Info("PlayBossMusic");
    if (targetTheme != bossTheme) Match(bossTheme.get(), cleanTheme.get());
    targetTheme = bossTheme;
}

void MusicManager::ArenaMusicStart() {
    off = false;
    if (battleTheme && !battleTheme->isPlaying()) {
        PlayAll();
        battleTheme->volume = volume;
    }
    if (targetTheme != bossTheme) targetTheme = battleTheme;
    arenaMode = true;
}

void MusicManager::ArenaMusicEnd() {
    requestedThemes = 0;
    arenaMode = false;
    targetTheme = cleanTheme;
}

void MusicManager::StopMusic() {
    off = true;
    for (auto& theme : allThemes) {
        if (!theme) continue;
        theme->volume = 0;
        theme->Stop();
    }
}

void MusicManager::StartMusic() {
    off = false;
    PlayAll();
    if (cleanTheme) cleanTheme->volume = volume;
    targetTheme = cleanTheme;
}

void MusicManager::Describe(Schema<MusicManager>& s) {
    s.field("off", &MusicManager::off)
        .field("dontMatch", &MusicManager::dontMatch)
        .field("cleanTheme", &MusicManager::cleanTheme)
        .field("battleTheme", &MusicManager::battleTheme)
        .field("bossTheme", &MusicManager::bossTheme)
        .field("fadeSpeed", &MusicManager::fadeSpeed)
        .field("volume", &MusicManager::volume)
        .field("requestedThemes", &MusicManager::requestedThemes)
        .field("arenaMode", &MusicManager::arenaMode)
        .op("PlayBattleMusic", &MusicManager::PlayBattleMusic)
        .op("PlayCleanMusic", &MusicManager::PlayCleanMusic)
        .op("PlayBossMusic", &MusicManager::PlayBossMusic)
        .op("ArenaMusicStart", &MusicManager::ArenaMusicStart)
        .op("ArenaMusicEnd", &MusicManager::ArenaMusicEnd)
        .op("StartMusic", &MusicManager::StartMusic)
        .op("StopMusic", &MusicManager::StopMusic);
}

ENGINE_REGISTER(MusicManager);

}  // namespace game
