/*
 * Sets the volume of groups of audio sources each frame, from levels recorded at start. One
 * component scales those levels by the music manager's volume; the other fades towards or away
 * from them, by time or by the player's distance. Both keep the sources and their levels in two
 * lists paired by index. Once a fade begins it takes precedence over the distance rule and removes
 * the volume follower from its sources, so that one writer remains.
 */
#include "world/FadeOut.h"

#include <cmath>
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "world/MusicManager.h"
#include "world/Names.h"

using namespace engine;

namespace game {

void GetMusicVolume::Start() {
    if (!mman) mman = MusicManager::Find();
    auds.clear();
    origVol.clear();
    for (AudioSource* source : GetComponentsInChildren<AudioSource>(true)) {
        auds.emplace_back(source);
        origVol.push_back(source->volume);
    }
    Update();
}

// Scales the recorded level, not the current one, so the factor doesn't compound: 0.8 at a setting
// of 0.5 stays 0.4 each frame instead of halving again.
void GetMusicVolume::Update() {
    if (!mman) return;
    for (size_t i = 0; i < auds.size(); ++i)
        if (auds[i]) auds[i]->volume = origVol[i] * mman->volume;
}

void GetMusicVolume::Describe(Schema<GetMusicVolume>& s) {
    s.field("mman", &GetMusicVolume::mman).field("auds", &GetMusicVolume::auds);
}

void FadeOut::Start() {
    if (auds.empty())
        for (AudioSource* source : GetComponents<AudioSource>()) auds.emplace_back(source);
    // Recorded in both modes, so the distance rule has a level to scale whichever mode runs.
    origVol.clear();
    for (auto& source : auds) {
        // An empty entry still records a 0, which keeps the two lists in step. The level is read
        // before a fade-in silences the source, since it is the level the fade climbs back to.
        origVol.push_back(source ? source->volume : 0.0f);
        if (fadeIn && source) source->volume = 0;
    }
    player = GameObject::FindWithTag(tag::Player);
    if (fadeWhenEnabled) BeginFade();
}

void FadeOut::OnTriggerEnter(Collider& other) {
    if (other.gameObject()->CompareTag(tag::Player)) BeginFade();
}

void FadeOut::BeginFade() {
    fading = true;
    // A follower on the source's own object would write the volume every frame and undo the fade.
    for (auto& source : auds)
        if (source)
            if (auto* follower = source->GetComponent<GetMusicVolume>()) Destroy(follower);
}

void FadeOut::Update() {
    const float step = speed * Time::deltaTime;
    if (fading) {
        for (size_t i = 0; i < auds.size(); ++i) {
            AudioSource* source = auds[i].get();
            // A fade-out stops its source on the frame after it reaches 0; from then on this test
            // skips it.
            if (!source || !source->isPlaying()) continue;
            if (fadeIn) {
                if (source->volume < Recorded(i)) source->volume = Mathf::MoveTowards(source->volume, Recorded(i), step);
            } else if (source->volume <= 0) {
                source->Stop();
            } else {
                source->volume = Mathf::Max(source->volume - step, 0.0f);
            }
        }
        return;
    }
    // A range of 0 or less would make the divisions below meaningless.
    if (!distance || !player || maxDistance <= 0) return;
    const float d = Vector3::Distance(transform()->position(), player->transform()->position());
    for (size_t i = 0; i < auds.size(); ++i) {
        AudioSource* source = auds[i].get();
        if (!source) continue;
        if (d > maxDistance) {
            source->volume = 0;
        } else if (fadeIn) {
            // Rises steeply near the fader: the square of how far into the range the player is.
            const float root = std::sqrt(maxDistance);
            // With maxDistance 16 and the player 4 away, root is 4 and near is (4 - 2) / 4 = 0.5,
            // giving a quarter of the recorded level.
            const float near = (root - std::sqrt(d)) / root;
            source->volume = near * near * Recorded(i);
        } else {
            source->volume = d / maxDistance * Recorded(i);
        }
    }
}

void FadeOut::Describe(Schema<FadeOut>& s) {
    s.field("fadeIn", &FadeOut::fadeIn)
        .field("distance", &FadeOut::distance)
        .field("auds", &FadeOut::auds)
        .field("speed", &FadeOut::speed)
        .field("maxDistance", &FadeOut::maxDistance)
        .field("fadeWhenEnabled", &FadeOut::fadeWhenEnabled)
        .field("fading", &FadeOut::fading)
        .op("BeginFade", &FadeOut::BeginFade);
}

ENGINE_REGISTER(GetMusicVolume);
ENGINE_REGISTER(FadeOut);

}  // namespace game
