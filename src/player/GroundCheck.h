// The trigger at the player's feet: whether the body stands on ground or on an enemy, the
// slam's landing with its super-jump and extra-jump windows and the slam shockwave. The
// player body reads it every frame; the style calculator and glass read `onGround`.
#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Schema.h"

namespace engine {
class Collider;
}

namespace game {

class NewMovement;

class GroundCheck : public engine::Behaviour {
public:
    bool onGround = false;
    bool canJump = false;     // an enemy body is under the feet
    bool heavyFall = false;   // ground slam in progress
    float superJumpChance = 0;
    float extraJumpChance = 0;
    engine::Ref<engine::GameObject> shockwave;  // slam shockwave template
    bool enemy = false;       // belongs to a legacy enemy: only tagged surfaces count
    engine::Ref<NewMovement> nmov;
    engine::Ref<engine::Collider> currentCol;
    engine::Ref<engine::Collider> currentEnemyCol;

    // Seconds of the two windows a slam landing opens.
    static constexpr float kSuperJumpWindow = 0.075f;
    static constexpr float kExtraJumpWindow = 0.15f;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    bool IsGround(const engine::Collider& other) const;

    static void Describe(engine::Schema<GroundCheck>& s);

private:
    void FindPlayer();
    void SlamIntoEnemy(engine::Collider& other);
    void FireShockwave();
};

}  // namespace game
