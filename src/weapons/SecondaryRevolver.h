// The twin revolver's second gun, in the other hand. Holding the trigger fires it whenever
// it is back at rest and recharged; it casts its own ray for the tracer and impact effect and
// springs back from a mirrored recoil pose. Its damage, if any, comes from its beam template.
#pragma once
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioSource;
class Camera;
class MeshRenderer;
}  // namespace engine

namespace game {

class Revolver;

class SecondaryRevolver : public engine::Behaviour {
public:
    engine::Ref<Revolver> rev;
    engine::Ref<engine::GameObject> secBeamPoint, secHitParticle;  // templates
    engine::RaycastHit hit;
    engine::Vector3 shotHitPoint;
    int bulletForce = 0;
    bool gunReady = false;
    bool shootReady = false;
    float shootCharge = 0;
    int currentGunShot = 0;
    engine::Ref<engine::AudioSource> gunAud;
    engine::Ref<engine::Transform> gunBarrel;
    engine::Ref<engine::MeshRenderer> screenMR;
    engine::Vector3 defaultGunPos;
    engine::Quaternion defaultGunRot;
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::GameObject> camObj;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    void Shoot();
    void PickUp();
    void ReadyToShoot() { shootReady = true; }

    static void Describe(engine::Schema<SecondaryRevolver>& s);

private:
    void Unready();
};

}  // namespace game
