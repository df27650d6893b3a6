// A flying shot: enemy orbs and bolts, homing missiles, explosive shells and player pellets.
// Its spawner fills in the owner kind, speed and target; it flies straight or homes, gives the
// player a short grace period in which a punch can still parry it, damages enemies by owner
// kind, reflects off armour and may end in an explosion. The arm's parry and explosions turn
// it friendly; the checkpoint respawn destroys it.
#pragma once
#include <string>
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "enemies/EnemyType.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace game {

class NewMovement;

enum class HomingType : int { None = 0, Standard = 1, Loose = 2, Horizontal = 3 };

class Projectile : public engine::Behaviour {
public:
    float speed = 0;  // 0: moved by physics only
    float speedRandomizer = 0;
    float turnSpeed = 0;  // degrees per second, Standard homing
    HomingType homingType = HomingType::None;
    engine::Ref<engine::Transform> target;
    float damage = 0;  // to the player; enemies take a share of it by owner kind
    bool friendly = false;
    bool playerBullet = false;
    std::string bulletType;
    std::string weaponType;  // the weapon that fired it ("shotgun0"), for the hit's record
    EnemyType safeEnemyType = EnemyType::Zombie;  // the kind it never hurts unless friendly
    bool explosive = false;
    bool bigExplosion = false;
    engine::Ref<engine::GameObject> explosionEffect;
    bool decorative = false;
    bool undeflectable = false;
    bool strong = false;
    bool keepTrail = false;
    bool spreaded = false;
    engine::LayerMask lmask;  // what armour reflects a shot from
    engine::Ref<engine::Collider> col;

    // Running state.
    bool active = true;
    bool hittingPlayer = false;
    bool boosted = false;
    float maxSpeed = 0;
    engine::Quaternion targetRotation;
    engine::Vector3 origScale;
    engine::Ref<NewMovement> nmov;

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& c) override;

    void Explode();
    void RecheckPlayerHit();
    void TimeToDie();

    static void Describe(engine::Schema<Projectile>& s);

private:
    void Contact(engine::Collider& other);
    bool HitEnemyPart(engine::Collider& other);
    void Reflect(engine::Collider& other);
    void HitWorld(engine::Collider& other);
    bool SpreadParried() const;
    void End();    // effect at the shot's pose, trail released, shot destroyed
    void Blast();  // the one explosion, also for a shot that has just spent itself on an enemy
    engine::Rigidbody* Body();
    engine::Ref<engine::Rigidbody> rb;
    bool exploded_ = false;
};

}  // namespace game
