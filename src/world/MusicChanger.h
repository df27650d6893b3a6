// Level switches for the music: a changer swaps the three versions' clips (on the player's
// contact or when switched on), a deactivator stops the music, a fade-out silences it.
// Level data places them.
#pragma once
#include <memory>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioClip;
}

namespace game {

class MusicManager;

class MusicChanger : public engine::Behaviour {
public:
    bool match = false;              // keep the playback position
    bool oneTime = false;            // change even to the same clips, then go
    bool changeWhenEnabled = false;  // change when switched on instead of on contact
    std::shared_ptr<engine::AudioClip> clean, battle, boss;
    engine::Ref<MusicManager> muman;  // found on use

    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void Change();

    static void Describe(engine::Schema<MusicChanger>& s);
};

class MusicDeactivator : public engine::Behaviour {
public:
    bool oneTime = false;
    void OnEnable() override;
    static void Describe(engine::Schema<MusicDeactivator>& s);
};

class MusicFadeOut : public engine::Behaviour {
public:
    void Start() override;
    static void Describe(engine::Schema<MusicFadeOut>& s);
};

}  // namespace game
