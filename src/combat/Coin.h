// A thrown coin the revolver's beams bounce off. The coin revolver throws it; a beam that hits
// an armed coin calls DelayedReflectRevolver, and 0.1 s later the coin sends the shot on to
// another coin, the nearest visible enemy, a glass pane or a random direction, either drawing
// its own line and dealing the damage or re-aiming the beam's inactive copy. Spent coins go
// dull and disappear; death volumes retire coins through GetDeleted.
#pragma once
#include <memory>
#include <vector>
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"

namespace engine {
class Collider;
class Material;
class Rigidbody;
}  // namespace engine

namespace game {

class EnemyIdentifier;
class Glass;

class Coin : public engine::Behaviour {
public:
    // Set by the coin template.
    float power = 1;         // damage multiplier of its ricochet; + 1 per coin-to-coin bounce
    bool quickDraw = false;  // set by the beam that hit it
    engine::LayerMask lmask;  // what blocks its ricochet lines
    engine::Ref<engine::GameObject> refBeam;  // the line drawn for its own ricochet
    engine::Ref<engine::GameObject> coinBreak;
    std::shared_ptr<engine::Material> uselessMaterial;
    engine::Ref<engine::GameObject> coinHitSound;

    // Running state.
    engine::Ref<engine::Rigidbody> rb;
    std::vector<engine::Ref<engine::Collider>> cols;
    bool checkingSpeed = false;  // armed
    float timeToDelete = 1;
    bool shot = false;           // hit by a beam: no longer a ricochet candidate
    engine::Vector3 hitPoint;    // where the beam hit (zero: none)
    engine::Ref<engine::GameObject> altBeam;  // an inactive copy of the hitting beam, or none
    engine::Ref<EnemyIdentifier> eid;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& c) override;

    // A beam hit the coin at hitp; beam is an inactive copy to re-aim, or null when the coin
    // draws the ricochet and deals its damage itself. Ignored until the coin is armed, and
    // once it has been shot: each coin reflects once, so a chain that loops back ends.
    void DelayedReflectRevolver(engine::Vector3 hitp, engine::GameObject* beam);
    void ReflectRevolver();
    void GetDeleted();
    void StartCheckingSpeed();

    static void Describe(engine::Schema<Coin>& s);

private:
    engine::Vector3 LineStart() const;
    engine::GameObject* DrawRefBeam(engine::Vector3 from, engine::Vector3 to);
    bool LineClear(engine::Vector3 aim, float distance) const;
    Coin* NearestCoin() const;
    engine::GameObject* NearestEnemy(engine::GameObject*& aim);
    Glass* NearestGlass(engine::GameObject*& pane) const;
    void HitEnemyItself(engine::GameObject* aim);
    void HandBeamOn(engine::GameObject* target, engine::GameObject* aim, bool toCoin);
    void Retire();
};

// Holds a shot coin, switched off, until its Removal destroys both 10 s later.
class CoinCollector : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> coin;

    void Start() override;
    void Removal();

    static void Describe(engine::Schema<CoinCollector>& s);
};

// A trigger that switches its objects on the first time a coin flies into it.
class CoinActivated : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> toActivate;

    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::Schema<CoinActivated>& s);
};

}  // namespace game
