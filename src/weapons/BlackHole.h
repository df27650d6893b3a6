// The black-hole launcher: a weapon under the weapon slots that fires only on a full kill
// meter. It launches a slow projectile toward the aimed point; the secondary button sets it
// off, and then it stops, zaps every enemy inside its sphere, draws the bodies of those that
// die into itself and after 3 s collapses, crushing them for "COMPRESSED" style. The
// weapon slots draw and holster the launcher; the physics' trigger hooks feed the sphere.
#pragma once
#include <memory>
#include <vector>
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioClip;
class AudioSource;
class Light;
class Material;
class Rigidbody;
}  // namespace engine

namespace game {

class BlackHoleProjectile;
class CameraController;
class EnemyIdentifier;
class GunControl;
class StyleCalculator;
class StyleHUD;
class WeaponHUD;

class BlackHoleCannon : public engine::Behaviour {
public:
    static constexpr float kFullCharge = 10;  // kills on the meter that arm the launcher

    engine::Ref<engine::Transform> kickBackPos, pickUpPos, shootPoint;
    engine::Ref<engine::GameObject> bh;  // the projectile template
    engine::LayerMask lmask;
    std::shared_ptr<engine::AudioClip> emptyClick;
    engine::Vector3 origPos;
    engine::Quaternion origRot;
    bool gunReady = false;
    engine::Ref<BlackHoleProjectile> currentbh;
    engine::RaycastHit rhit;
    engine::Ref<engine::GameObject> cam;
    engine::Ref<CameraController> cc;
    engine::Ref<engine::AudioSource> aud;
    engine::Ref<WeaponHUD> whud;
    engine::Ref<GunControl> gc;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    void Shoot();

    static void Describe(engine::Schema<BlackHoleCannon>& s);

private:
    void ToPose(const engine::Ref<engine::Transform>& pose);
    bool started_ = false;
};

class BlackHoleProjectile : public engine::Behaviour {
public:
    float speed = 0;
    engine::Ref<engine::GameObject> lightningBolt, lightningBolt2;  // line templates
    std::shared_ptr<engine::Material> additive;
    engine::LayerMask lmask;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::Light> bhlight;
    engine::Ref<engine::GameObject> aura;
    engine::Ref<engine::AudioSource> aud;
    float targetRange = 0;
    bool activated = false;
    bool collapsing = false;
    float power = 0;  // seconds since set off: the pull's strength
    int killAmount = 0;
    engine::Ref<StyleCalculator> scalc;
    std::vector<engine::Ref<EnemyIdentifier>> shootList;
    std::vector<engine::Ref<engine::Rigidbody>> caughtList;
    engine::RaycastHit rhit;

    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    // The "COMPRESSED" bonus for the enemy crushed after previousKills others: 40 for the
    // first, 10 less for each after, never below nothing.
    static int CompressedPoints(int previousKills);

    // Sets it off; later calls while it is already set off change nothing.
    void Activate();
    void Collapse();
    void ShootRandomLightning();
    void ShootTargetLightning();

    static void Describe(engine::Schema<BlackHoleProjectile>& s);

private:
    void Light();
    void Pull(float dt);
    void Crush();
    void Bolt(const engine::Ref<engine::GameObject>& tmpl, engine::Vector3 to);
};

class BlackHoleTrigger : public engine::Behaviour {
public:
    engine::Ref<BlackHoleProjectile> bhp;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void Describe(engine::Schema<BlackHoleTrigger>& s);
};

}  // namespace game
