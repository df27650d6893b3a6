// A trigger in front of the arm that tracks nearby projectiles, so a punch whose casts miss
// can still parry the nearest one (a late parry); PunchZone is a trigger volume that deals
// one punch-like hit while active; Skull is a holdable item that glows when swung and sets
// what it hits on fire. The arm calls CheckParryZone, clips switch PunchZone, and the arm's
// messages reach the skull.
#pragma once
#include <memory>
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Light;
class Material;
}  // namespace engine

namespace game {

class Projectile;

class ProjectileParryZone : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> projs;
    std::shared_ptr<engine::Material> origMat, newMat;  // a tracked shot shows newMat

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // The nearest deflectable projectile inside, or null; spent entries leave the list.
    Projectile* CheckParryZone();

    static void Describe(engine::Schema<ProjectileParryZone>& s);
};

class PunchZone : public engine::Behaviour {
public:
    bool active = false;

    void OnTriggerStay(engine::Collider& other) override;

    static void Describe(engine::Schema<PunchZone>& s);
};

class Skull : public engine::Behaviour {
public:
    engine::Ref<engine::Light> light;
    float origRange = 0;
    float litTime = 0;

    void Start() override;
    void Update() override;
    void PunchWith();
    void HitWith(engine::GameObject* target);

    static void Describe(engine::Schema<Skull>& s);
};

}  // namespace game
