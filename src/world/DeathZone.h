// A volume that kills what falls in (pits, saws, crushers): the player at once, or in its
// gentler mode a bite of health and a return to solid ground; enemies die in it for style;
// coins that fall in are retired. Level data places it; the physics calls it on trigger
// contact; out-of-bounds target setters move its return point.
#pragma once
#include <string>
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace game {

class NewMovement;

enum class AffectedSubjects { All = 0, PlayerOnly = 1, EnemiesOnly = 2 };

class DeathZone : public engine::Behaviour {
public:
    // Set by the level data.
    engine::Ref<engine::GameObject> sawSound;  // template spawned where a victim is caught
    std::string deathType;                     // the style name of enemies killed here
    bool dontExplode = false;                  // kill enemies without blowing them apart
    bool aliveOnly = false;                    // dead enemies are ignored
    AffectedSubjects affected = AffectedSubjects::All;
    bool playerAffected = false;
    bool enemyAffected = false;
    bool notInstakill = false;                 // bite and return the player instead
    engine::Vector3 respawnTarget;             // where a bitten player goes; zero: none

    engine::Ref<NewMovement> pm;  // found on first contact

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::Schema<DeathZone>& s);

private:
    void CatchPlayer(engine::Collider& other);
    bool CatchEnemy(engine::GameObject* victim);
    void Saw(engine::Vector3 at);
};

}  // namespace game
