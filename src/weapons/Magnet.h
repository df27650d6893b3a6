// The sphere a magnet bolt carries: it pulls loose metal (nails) and nailed enemies toward
// itself, the harder the nearer, and flings what it holds outward, toward enemies where it
// can, when it is destroyed. It never pulls big enemies or the enemy its bolt sits in. The
// harpoon marks it when its bolt sticks; the enemy identity destroys it with a dying enemy.
#pragma once
#include <vector>
#include "engine/physics/Physics.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Rigidbody;
class SphereCollider;
}  // namespace engine

namespace game {

class EnemyIdentifier;

class Magnet : public engine::Behaviour {
public:
    // Set per magnet template.
    float strength = 0;

    // Running state.
    bool onEnemy = false;  // its bolt is stuck in an enemy
    std::vector<engine::Ref<EnemyIdentifier>> ignoredEids;
    std::vector<engine::Ref<engine::Rigidbody>> affectedRbs;
    std::vector<engine::Ref<engine::Rigidbody>> removeRbs;
    std::vector<engine::Ref<EnemyIdentifier>> eids;     // parallel to eidRbs
    std::vector<engine::Ref<engine::Rigidbody>> eidRbs;
    engine::Ref<engine::SphereCollider> col;
    engine::LayerMask lmask;
    engine::RaycastHit rhit;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnDestroy() override;

    void Launch();
    // True when e is the enemy this magnet's bolt sits in.
    bool Ignores(const EnemyIdentifier* e) const;

    static void Describe(engine::Schema<Magnet>& s);

private:
    float Radius() const;
    void PullBodies(float dt);
    void PullEnemies(float dt);
};

}  // namespace game
