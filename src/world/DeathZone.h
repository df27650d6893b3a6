// A volume that kills what falls in (pits, saws, crushers). Level data places it; the
// physics calls it on trigger contact. This much of it so far: the player's instant death.
#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace game {

class NewMovement;

enum class AffectedSubjects { All = 0, PlayerOnly = 1, EnemiesOnly = 2 };

class DeathZone : public engine::Behaviour {
public:
    // Set by the level data.
    engine::Ref<engine::GameObject> sawSound;  // template spawned where a victim is caught
    AffectedSubjects affected = AffectedSubjects::All;
    bool playerAffected = false;
    bool enemyAffected = false;

    engine::Ref<NewMovement> pm;  // found on first contact

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::Schema<DeathZone>& s);
};

}  // namespace game
