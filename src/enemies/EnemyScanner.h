// Lets a friendly husk (or a sword machine) notice other enemies: its trigger is switched
// on for 0.1 s at regular intervals and every suitable enemy it touches joins the owner's
// target list. The owner's body destroys the scanner at death.
#pragma once
#include <vector>
#include "enemies/EnemyType.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Collider;
}

namespace game {

class EnemyIdentifier;
class SwordsMachine;
class Zombie;

class EnemyScanner : public engine::Behaviour {
public:
    float updateFrequency = 0;  // seconds between scans; 0 draws 0.4 to 0.6 at start

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void CheckScanner();
    void StopCheckScanner();

    static void Describe(engine::Schema<EnemyScanner>& s);

private:
    engine::Collider* OwnCollider();

    engine::Ref<EnemyIdentifier> owner;
    EnemyType ownerType = EnemyType::Zombie;
    engine::Ref<SwordsMachine> sman;  // the sword machine's brain, for a Machine owner
    engine::Ref<Zombie> zom;
    engine::Ref<engine::Collider> col;
    bool active = true;
    std::vector<engine::Ref<engine::Collider>> checkedCols;
};

}  // namespace game
