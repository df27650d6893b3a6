// The sword machine's sword in flight (layer 14, so the arm's punch and explosions find it):
// the aimed throw flies straight to its point and waits there, the spiral circles with its
// parent; then it flies back to the hand. It hurts the player once per throw; a parried
// sword knocks its thrower down when it reaches the hand.
#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace game {

class ThrownSword : public engine::Behaviour {
public:
    engine::Vector3 targetPos;
    engine::Ref<engine::Transform> returnTransform;
    bool active = false;
    float speed = 0;  // metres per second; a spiral returns three times as fast
    bool returning = false;
    bool calledReturn = false;
    int type = 0;  // 0 straight, 1 spiral
    bool friendly = false;   // parried by the player
    bool deflected = false;  // pushed by an explosion

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void SetPoints(engine::Vector3 target, engine::Transform* origin);
    void Return();
    void GetParried();

    static void Describe(engine::Schema<ThrownSword>& s);

private:
    bool arrived = false;
};

}  // namespace game
