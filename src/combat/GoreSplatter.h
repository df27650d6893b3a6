// A gib: flies off in a random direction when made and, with the option that makes gore
// stay, freezes where it comes to rest on level geometry (or goes if it never lands).
// EnviroParticle switches an ambient particle system by the ambient-particle option.
#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class ParticleSystem;
class Rigidbody;
}  // namespace engine

namespace game {

class GoreSplatter : public engine::Behaviour {
public:
    engine::Ref<engine::Rigidbody> rb;
    engine::Vector3 direction;
    float force = 0;
    bool freezeGore = false;
    bool goreOver = false;  // touching level geometry
    int touchedCollisions = 0;

    void Start() override;
    void OnCollisionEnter(const engine::Collision& c) override;
    void OnCollisionExit(const engine::Collision& c) override;

    void SlowUpdate();
    void ReadyToStopGore();

    static void Describe(engine::Schema<GoreSplatter>& s);
};

class EnviroParticle : public engine::Behaviour {
public:
    engine::Ref<engine::ParticleSystem> part;

    void Start() override;
    void OnEnable() override;
    void CheckEnviroParticles();

    static void Describe(engine::Schema<EnviroParticle>& s);
};

}  // namespace game
