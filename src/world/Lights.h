// Lights that change while a level is played: the outdoor lights that reach the held item
// while the player stands outdoors, a scripted change of the time of day, light pillars
// that grow out of the ground, and a trigger that switches one lamp off and another on.
// Level data places them; the physics calls the zones and triggers on contact.
#pragma once
#include <memory>
#include <vector>
#include "engine/core/Vector.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"

namespace engine {
class AudioSource;
class Light;
class Material;
}  // namespace engine

namespace game {

class OutdoorLightMaster : public engine::Behaviour {
public:
    bool inverse = false;  // the held item is lit indoors and dark outdoors

    std::vector<engine::Ref<engine::Light>> outdoorLights;
    engine::LayerMask normalMask;
    engine::LayerMask playerMask;
    int requests = 0;

    void Start() override;
    void Update() override;

    void AddRequest();
    void RemoveRequest();

    static void Describe(engine::Schema<OutdoorLightMaster>& s);

private:
    void SetMasks(engine::LayerMask m);
};

class OutdoorsZone : public engine::Behaviour {
public:
    engine::Ref<OutdoorLightMaster> olm;
    bool hasRequested = false;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void Describe(engine::Schema<OutdoorsZone>& s);
};

// Markers level data may carry; nothing reads them yet.
class OutdoorsChecker : public engine::Behaviour {
public:
    static void Describe(engine::Schema<OutdoorsChecker>& s);
};
class Lantern : public engine::Behaviour {
public:
    static void Describe(engine::Schema<Lantern>& s);
};

class TimeOfDayChanger : public engine::Behaviour {
public:
    // Set by the level data.
    std::vector<engine::Ref<engine::Light>> oldLights;
    std::vector<engine::Ref<engine::Light>> newLights;
    std::shared_ptr<engine::Material> oldWalls, newWalls, oldSky, newSky;
    bool toBattleMusic = false;
    bool toBossMusic = false;
    bool musicWaitsUntilChange = false;

    // Running state.
    bool allOff = false;
    bool allDone = true;
    std::vector<float> origIntensities;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void ChangeMaterials();

    static void Describe(engine::Schema<TimeOfDayChanger>& s);

private:
    void ChangeMusic();
};

class LightPillar : public engine::Behaviour {
public:
    float speed = 1;  // scale units per second

    bool gotValues = false;
    bool activated = false;
    bool completed = false;
    std::vector<engine::Ref<engine::Light>> lights;
    engine::Ref<engine::AudioSource> aud;
    engine::Vector3 origScale;
    float lightRange = 0;
    float origPitch = 1;

    void Start() override;
    void Update() override;

    void ActivatePillar();

    static void Describe(engine::Schema<LightPillar>& s);
};

class LightOff : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> otherLamp;
    float oLIntensity = 0;

    engine::Ref<engine::Light> light;
    std::vector<engine::Ref<engine::AudioSource>> aud;
    engine::Ref<engine::Light> otherLight;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::Schema<LightOff>& s);
};

}  // namespace game
