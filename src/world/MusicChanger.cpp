/*
 * Swaps, stops or fades the level's music by acting on the MusicManager. A changer reacts either
 * to being enabled or to the player's contact, never both, and its swap runs in a fixed order:
 * read the position, stop, replace the clips, restart, then seek. The other two act once as they
 * come on and leave the rest to the manager.
 */
#include "world/MusicChanger.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "world/MusicManager.h"
#include "world/Names.h"

using namespace engine;

namespace game {

void MusicChanger::OnEnable() {
    if (changeWhenEnabled) Change();
}

void MusicChanger::OnTriggerEnter(Collider& other) {
    if (!changeWhenEnabled && other.gameObject()->CompareTag(tag::Player)) Change();
}

void MusicChanger::Change() {
    if (!muman) muman = MusicManager::Find();
    MusicManager* music = muman.get();
    if (!music) return;
    AudioSource* calm = music->cleanTheme.get();
    // Keeps a repeated contact from restarting the music; only the calm clip is compared.
    if (!oneTime && calm && calm->clip == clean) return;
    // Read before the stop and the clip swap, then given to all three versions so later
    // cross-fades stay in step.
    const int position = match && calm ? calm->timeSamples() : 0;
    music->StopMusic();
    if (calm) calm->clip = clean;
    if (music->battleTheme) music->battleTheme->clip = battle;
    if (music->bossTheme) music->bossTheme->clip = boss;
    music->StartMusic();
    for (AudioSource* theme : {calm, music->battleTheme.get(), music->bossTheme.get()})
        if (theme) theme->SetTimeSamples(position);
    if (oneTime) Destroy(this);
}

void MusicChanger::Describe(Schema<MusicChanger>& s) {
    s.field("match", &MusicChanger::match)
        .field("oneTime", &MusicChanger::oneTime)
        .field("changeWhenEnabled", &MusicChanger::changeWhenEnabled)
        .field("clean", &MusicChanger::clean)
        .field("battle", &MusicChanger::battle)
        .field("boss", &MusicChanger::boss)
        .field("muman", &MusicChanger::muman)
        .op("Change", &MusicChanger::Change);
}

void MusicDeactivator::OnEnable() {
    if (auto* music = FindObjectOfType<MusicManager>(true)) music->StopMusic();
    if (oneTime) Destroy(gameObject());
}

void MusicDeactivator::Describe(Schema<MusicDeactivator>& s) { s.field("oneTime", &MusicDeactivator::oneTime); }

void MusicFadeOut::Start() {
    // The manager's Update does the fading, so this component can go at once; from volume 0.6 at
    // fadeSpeed 1 it takes about 3 seconds.
    if (auto* music = FindObjectOfType<MusicManager>(true)) music->off = true;
    Destroy(this);
}

void MusicFadeOut::Describe(Schema<MusicFadeOut>&) {}

ENGINE_REGISTER(MusicChanger);
ENGINE_REGISTER(MusicDeactivator);
ENGINE_REGISTER(MusicFadeOut);

}  // namespace game
