// The burn state of an enemy body part or a prop. Burn lights it with a fire fitted to its
// collider; an enemy part takes small "fire" hits on each pulse while its heat lasts, then
// the fire shrinks away; the fire passes to every Flammable below it. Callers: explosions,
// hurt zones, nails and the thrown skull; enemy bodies read `burning` for a finishing bonus.
#pragma once
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioSource;
class Light;
}  // namespace engine

namespace game {

class EnemyIdentifierIdentifier;

class Flammable : public engine::Behaviour {
public:
    // Level data.
    engine::Ref<engine::GameObject> fire, simpleFire;  // the fire, and the lighter one of secondary parts

    // Running state.
    float heat = 0;  // fuel left; a pulse burns 0.25
    engine::Ref<engine::GameObject> currentFire;
    engine::Ref<engine::AudioSource> currentFireAud;
    engine::Ref<engine::Light> currentFireLight;
    bool burning = false;
    bool fading = false;
    bool secondary = false;  // lit by a parent Flammable; deals no damage
    bool enemy = false;      // its object is a hit collider of an enemy
    engine::Ref<EnemyIdentifierIdentifier> eidid;
    std::vector<engine::Ref<Flammable>> flammables;  // those below it at the last burn

    void Start() override;
    void OnDestroy() override;

    void Burn(float newHeat);
    void Pulse();

    static void Describe(engine::Schema<Flammable>& s);

private:
    void Light();
};

}  // namespace game
