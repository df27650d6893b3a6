// One rotating leaf of a big door, swung by its controlling Door or by a BigDoorOpener
// (which opens its leaves while enabled and closes them when disabled).
#pragma once
#include <memory>
#include <vector>
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioClip;
class AudioSource;
class Light;
}  // namespace engine

namespace game {

class CameraController;

class BigDoor : public engine::Behaviour {
public:
    // Level data.
    engine::Vector3 openRotation;  // euler degrees added to the closed rotation to open
    float speed = 90;              // degrees per second
    bool screenShake = false;
    std::shared_ptr<engine::AudioClip> openSound, closeSound;
    bool reverseDirection = false;  // copied in by the controlling door before it opens

    // Running state.
    bool open = false;
    engine::Quaternion targetRotation, origRotation;
    engine::Ref<CameraController> cc;
    engine::Ref<engine::AudioSource> aud;
    float origPitch = 1;
    engine::Ref<engine::Light> openLight;  // handed over by the door; off on arrival closed

    void Start() override;
    void Update() override;

    void Open();
    void Close();

    static void Describe(engine::Schema<BigDoor>& s);

private:
    void PlaySwing(std::shared_ptr<engine::AudioClip> clip, bool loop, float pitch);
    bool arrived_ = true;
};

class BigDoorOpener : public engine::Behaviour {
public:
    std::vector<engine::Ref<BigDoor>> bigDoors;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(engine::Schema<BigDoorOpener>& s);
};

}  // namespace game
