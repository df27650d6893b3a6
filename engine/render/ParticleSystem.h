// A CPU particle system: emits over time and in bursts from a shape, moves its particles
// under gravity, and, with collisions on, bounces them off the physics world and reports
// each hit (point, normal, object). Hits are sent as the message "OnParticleCollision" to
// this object (with the object hit) and to the object hit (with this one); the receiver
// reads the details with GetCollisionEvents. It runs whether or not anything is drawn, so
// headless play sees the same hits. Each system has its own random sequence, so switching
// particles off does not change the game's random numbers.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/render/Renderer.h"
#include "engine/scene/Registry.h"

namespace engine {

enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
enum class ParticleSystemShapeType { Sphere = 0, Hemisphere = 1, Cone = 4, Box = 5 };
enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

struct Particle {
    Vector3 position;  // in the simulation space
    Vector3 velocity;
    float startLifetime = 1;
    float remainingLifetime = 1;
    float startSize = 1;
    Color startColor = Color::white();
    float age01() const { return startLifetime > 0 ? 1 - remainingLifetime / startLifetime : 1; }
};

struct ParticleCollisionEvent {
    Vector3 intersection;
    Vector3 normal;
    Vector3 velocity;  // the particle's velocity as it hit
    Ref<Component> colliderComponent;
    Ref<GameObject> other;
};

class ParticleSystem : public Renderer {
public:
    // Main settings.
    float duration = 5;  // seconds of one emission cycle
    bool looping = true;
    bool playOnAwake = true;
    float startLifetimeMin = 5, startLifetimeMax = 5;
    float startSpeedMin = 5, startSpeedMax = 5;
    float startSizeMin = 1, startSizeMax = 1;
    Color startColor = Color::white();
    Color startColor2 = Color::white();  // each particle takes a random blend of the two
    float gravityModifier = 0;
    int maxParticles = 1000;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    float simulationSpeed = 1;
    bool useUnscaledTime = false;
    int randomSeed = 0;  // 0: from the object's id
    // Over a particle's life its colour is multiplied toward endColor and its size toward
    // startSize × endSizeMultiplier.
    Color endColor = Color::white();
    float endSizeMultiplier = 1;

    // Emission.
    float rateOverTime = 10;  // per second
    struct Burst {
        float time = 0;
        int count = 10;
    };
    std::vector<Burst> bursts;

    // Shape (in the object's space; +Z is the cone's axis).
    ParticleSystemShapeType shape = ParticleSystemShapeType::Cone;
    float radius = 1;
    float angle = 25;  // cone half-angle, degrees
    Vector3 boxSize{1, 1, 1};

    // World collisions.
    bool collision = false;
    LayerMask collidesWith = -1;
    float bounce = 0;         // share of the speed kept along the normal
    float dampen = 0;         // share of the speed lost at each hit
    float lifetimeLoss = 0;   // share of the start lifetime lost at each hit; 1 kills
    float radiusScale = 1;    // particle radius for hits, as a share of half its size
    bool sendCollisionMessages = true;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    void Emit(int count);

    bool isPlaying() const { return playing_ && !paused_; }
    bool isEmitting() const { return emitting_ && playing_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    bool IsAlive() const { return isEmitting() || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    float time() const { return time_; }
    Vector3 WorldPosition(const Particle& p) const;
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    // This frame's hits, all of them or those with one object.
    const std::vector<ParticleCollisionEvent>& collisionEvents() const { return events_; }
    int GetCollisionEvents(GameObject* other, std::vector<ParticleCollisionEvent>& out) const;

    // Advances the system by dt seconds (the renderer does this once a frame).
    void Simulate(float dt);

    void OnEnable() override;
    void AdvanceFrame() override;
    bool advances() const override { return true; }
    Bounds bounds() const override;
    static void Describe(Schema<ParticleSystem>& s);

private:
    void StopWithChildren() { Stop(); }  // the form data-bound calls reach by name
    std::vector<ParticleSystem*> Family(bool withChildren);
    void EmitOne();
    float Random01();
    void MoveParticles(float dt);
    void DeliverCollisions();

    std::vector<Particle> particles_;
    std::vector<ParticleCollisionEvent> events_;
    bool playing_ = false, emitting_ = false, paused_ = false;
    float time_ = 0;
    float emitCarry_ = 0;
    int cycle_ = 0;
    std::vector<int> burstsDone_;  // per burst, the cycle it last fired in
    uint64_t rng_ = 0;
};

}  // namespace engine
