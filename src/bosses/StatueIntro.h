// The statue boss's intro: a fake statue cracks open and releases the real enemy. The level
// switches on a StatueActivator beside the fake; the fake's own clip calls Crack and Done.
// The scene's one StatueIntroChecker remembers that an intro was seen, so every later intro
// in the scene (a second statue, a checkpoint restart) plays short. The mass's intro reads it too.
#pragma once
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Animator;
class AudioSource;
class ParticleSystem;
}  // namespace engine

namespace game {

class StatueIntroChecker : public engine::Behaviour {
public:
    bool beenSeen = false;

    // The scene's checker; null when the scene has none.
    static StatueIntroChecker* Find();

    static void Describe(engine::Schema<StatueIntroChecker>& s);
};

class StatueFake : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> toDeactivate, toActivate;
    engine::Ref<engine::GameObject> enemyObject;
    bool spawn = false;
    bool quickSpawn = false;

    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::AudioSource> aud;
    engine::Ref<engine::ParticleSystem> part;

    void Start() override;

    void Activate();
    void SlowStart();
    // Called by the intro clip.
    void Crack();
    void Done();

    static void Describe(engine::Schema<StatueFake>& s);

private:
    void FindParts();
    bool started_ = false;
};

// Switched on by the level: wakes the fake statue under its own parent, then goes.
class StatueActivator : public engine::Behaviour {
public:
    void Start() override;

    static void Describe(engine::Schema<StatueActivator>& s);
};

}  // namespace game
