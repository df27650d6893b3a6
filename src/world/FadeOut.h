// Sources that follow the music: GetMusicVolume keeps other music sources at the music
// volume setting; FadeOut fades sources in or out when the player enters its trigger or
// when switched on, or by the player's distance. Level data places them.
#pragma once
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioSource;
}

namespace game {

class MusicManager;

class GetMusicVolume : public engine::Behaviour {
public:
    engine::Ref<MusicManager> mman;
    std::vector<engine::Ref<engine::AudioSource>> auds;  // every source on this object and below
    std::vector<float> origVol;                          // their volumes at start

    void Start() override;
    void Update() override;

    static void Describe(engine::Schema<GetMusicVolume>& s);
};

class FadeOut : public engine::Behaviour {
public:
    bool fadeIn = false;
    bool distance = false;  // follow the player's distance while not fading
    std::vector<engine::Ref<engine::AudioSource>> auds;  // own sources when empty
    float speed = 1;        // volume per second
    float maxDistance = 0;  // silent from here on (metres)
    bool fadeWhenEnabled = false;

    std::vector<float> origVol;
    bool fading = false;
    engine::Ref<engine::GameObject> player;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void BeginFade();

    static void Describe(engine::Schema<FadeOut>& s);

private:
    float Recorded(size_t i) const { return i < origVol.size() ? origVol[i] : 0.0f; }
};

}  // namespace game
