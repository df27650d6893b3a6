// A prop skull that laughs when the level data or a clip asks it to (PlayAudio).
#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioSource;
}

namespace game {

class LaughingSkull : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> aud;

    void Start() override;
    void PlayAudio();

    static void Describe(engine::Schema<LaughingSkull>& s);
};

}  // namespace game
