/*
 * Spawns, moves, bounces and retires particles on the CPU, one step per frame. AdvanceFrame picks
 * the clock and calls Simulate, which forgets the last step's hits, emits what the bursts and the
 * rate owe, moves the particles with ParticleWorld::Cast, and sends the collision messages. Play,
 * Stop and Pause work through the flags and the emission clock that Simulate reads. The messages
 * come last because a receiver may emit, clear or destroy, which must not happen while the
 * particles are being walked.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include "engine/core/Time.h"
#include "engine/render/ParticleWorld.h"
#include "engine/scene/Schema.h"

namespace engine {

namespace {
// Particles this close to a surface after a bounce sit just off it, so the next step does
// not start inside and hit it again.
constexpr float kSurfaceOffset = 0.001f;
}  // namespace

// Returns a value in [0, 1). The state is seeded on the first draw, so a randomSeed set later has
// no effect. Zero marks an unseeded state and is also the one value xorshift can never leave,
// hence the fixed fallback.
float ParticleSystem::Random01() {
    if (rng_ == 0) {
        uint64_t seed = randomSeed != 0 ? static_cast<uint64_t>(randomSeed) : static_cast<uint64_t>(GetInstanceID()) * 2654435761u;
        rng_ = seed ? seed : 0x9E3779B97F4A7C15ull;
    }
    // xorshift64*: cheap, and private to this system.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    uint64_t r = rng_ * 2685821657736338717ull;
    // 24 bits are kept because a float holds that many exactly: the largest result is 16777215 /
    // 16777216, which does not round up to 1.
    return static_cast<float>(r >> 40) / static_cast<float>(1ull << 24);
}

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
    if (!withChildren) return {this};
    return gameObject()->GetComponentsInChildren<ParticleSystem>(true);
}

// A paused system just resumes with its clock untouched. One that is stopped, or only finishing
// its last particles, starts again from time 0 and keeps the particles still alive; one already
// emitting is left as it is.
void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) {
        if (p->paused_) {
            p->paused_ = false;
            continue;
        }
        if (!p->playing_ || !p->emitting_) {
            p->time_ = 0;
            p->cycle_ = 0;
            p->emitCarry_ = 0;
            p->burstsDone_.assign(p->bursts.size(), -1);
        }
        p->playing_ = true;
        p->emitting_ = true;
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    for (ParticleSystem* p : Family(withChildren)) {
        // With StopEmitting, playing_ stays set so that living particles can finish; Simulate
        // clears it once the last is gone.
        p->emitting_ = false;
        p->paused_ = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
            p->particles_.clear();
            p->playing_ = false;
        }
    }
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren))
        if (p->playing_) p->paused_ = true;
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) {
        p->particles_.clear();
        p->events_.clear();
    }
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // The cap is checked for each particle: a burst of 30 with 990 of 1000 alive adds 10 and drops
    // the rest. A negative maxParticles counts as 0.
    if (static_cast<int>(particles_.size()) >= std::max(0, maxParticles)) return;
    Particle p;
    Vector3 pos, dir(0, 0, 1);
    switch (shape) {
        case ParticleSystemShapeType::Sphere:
        case ParticleSystemShapeType::Hemisphere: {
            // A uniform direction, and a point inside the ball along it.
            float z = Random01() * 2 - 1, a = Random01() * 2 * Mathf::PI;
            float s = std::sqrt(std::max(0.0f, 1 - z * z));
            dir = {s * std::cos(a), s * std::sin(a), z};
            if (shape == ParticleSystemShapeType::Hemisphere) dir.z = std::abs(dir.z);
            // The cube root fills the volume evenly: a draw of 0.5 lands at 0.79 of the radius,
            // inside which lies half the ball.
            pos = dir * (radius * std::cbrt(Random01()));
            break;
        }
        case ParticleSystemShapeType::Cone: {
            float a = Random01() * 2 * Mathf::PI, r = std::sqrt(Random01());
            Vector2 disc(std::cos(a) * r, std::sin(a) * r);
            pos = Vector3(disc.x, disc.y, 0) * radius;
            // A particle at the centre flies straight along +Z and one at the rim leans by the
            // full angle. The clamp stops short of 90 degrees, where the tangent has no finite
            // value.
            float spread = std::tan(Mathf::Clamp(angle, 0.0f, 89.9f) * Mathf::Deg2Rad);
            dir = Vector3(disc.x * spread, disc.y * spread, 1).normalized();
            break;
        }
        case ParticleSystemShapeType::Box:
            pos = {(Random01() - 0.5f) * boxSize.x, (Random01() - 0.5f) * boxSize.y, (Random01() - 0.5f) * boxSize.z};
            break;
    }
    float speed = Mathf::Lerp(startSpeedMin, startSpeedMax, Random01());
    p.startLifetime = p.remainingLifetime = std::max(0.0001f, Mathf::Lerp(startLifetimeMin, startLifetimeMax, Random01()));
    p.startSize = Mathf::Lerp(startSizeMin, startSizeMax, Random01());
    p.startColor = Color::Lerp(startColor, startColor2, Random01());
    if (simulationSpace == ParticleSystemSimulationSpace::World) {
        p.position = transform()->TransformPoint(pos);
        p.velocity = transform()->TransformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    particles_.push_back(p);
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == ParticleSystemSimulationSpace::World ? p.position : transform()->TransformPoint(p.position);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    return p.startColor * Color::Lerp(Color::white(), endColor, p.age01());
}

float ParticleSystem::SizeOf(const Particle& p) const { return p.startSize * Mathf::Lerp(1, endSizeMultiplier, p.age01()); }

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    // Children are not started from here, as each has its own playOnAwake. A paused system does
    // not count as playing, so enabling it resumes it.
    if (playOnAwake && !isPlaying()) Play(false);
}

void ParticleSystem::AdvanceFrame() {
    float dt = (useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime) * simulationSpeed;
    Simulate(dt);
}

void ParticleSystem::Simulate(float dt) {
    // Cleared before the early return, so a paused system does not go on reporting an earlier
    // step's hits.
    events_.clear();
    if (paused_ || dt <= 0) return;
    if (playing_ && emitting_) {
        float end = time_ + dt;
        if (burstsDone_.size() != bursts.size()) burstsDone_.assign(bursts.size(), -1);
        // Bursts due in this step, cycle by cycle so a long step does not skip a loop's burst.
        while (true) {
            // With duration 5, time_ 4.9 and dt 0.2, end is 5.1: the first pass fires what is left
            // of this cycle up to 5, then end becomes 0.1 and the second pass fires the next
            // cycle's bursts due by 0.1. A burst timed after duration never fires.
            float cycleEnd = std::min(end, duration);
            for (size_t i = 0; i < bursts.size(); ++i)
                if (burstsDone_[i] < cycle_ && bursts[i].time <= cycleEnd) {
                    burstsDone_[i] = cycle_;
                    Emit(bursts[i].count);
                }
            // A duration of zero or less must leave here, since subtracting it would never bring
            // end down and the loop would not finish.
            if (end < duration || duration <= 0) break;
            if (!looping) {
                end = duration;
                emitting_ = false;
                break;
            }
            end -= duration;
            ++cycle_;
            if (end <= 0) break;
        }
        // Fractions carry over: at 10 per second and dt 0.25 each step is owed 2.5, so the first
        // emits 2 and the second 3.
        emitCarry_ += rateOverTime * dt;
        int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        Emit(n);
        time_ = end;
    }
    // Runs even when the system is not playing, so particles from a direct Emit still move and
    // die. Those emitted just above also travel the full dt.
    MoveParticles(dt);
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
    DeliverCollisions();
}

void ParticleSystem::MoveParticles(float dt) {
    Vector3 gravity = ParticleWorld::Gravity() * gravityModifier;
    bool local = simulationSpace == ParticleSystemSimulationSpace::Local;
    if (local) gravity = transform()->InverseTransformDirection(gravity);
    for (auto& p : particles_) {
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0) continue;
        p.velocity += gravity * dt;
        Vector3 next = p.position + p.velocity * dt;
        if (collision) {
            Vector3 from = local ? transform()->TransformPoint(p.position) : p.position;
            Vector3 to = local ? transform()->TransformPoint(next) : next;
            float r = SizeOf(p) * 0.5f * radiusScale;
            ParticleWorld::Hit hit;
            if (ParticleWorld::Cast(from, to, r, collidesWith, hit)) {
                Vector3 v = local ? transform()->TransformDirection(p.velocity) : p.velocity;
                events_.push_back({hit.point, hit.normal, v, hit.collider, hit.object});
                // Only the part of the velocity along the normal is reversed. For v (3, -4, 0),
                // normal (0, 1, 0), bounce 0.5 and dampen 0.1, along is (0, -4, 0), out becomes
                // (3, 2, 0) and the dampening leaves (2.7, 1.8, 0).
                Vector3 along = hit.normal * Vector3::Dot(v, hit.normal);
                Vector3 out = (v - along) - along * bounce;
                out *= 1 - Mathf::Clamp01(dampen);
                Vector3 rest = hit.point + hit.normal * (r + kSurfaceOffset);
                p.position = local ? transform()->InverseTransformPoint(rest) : rest;
                p.velocity = local ? transform()->InverseTransformDirection(out) : out;
                p.remainingLifetime -= p.startLifetime * lifetimeLoss;
                continue;
            }
        }
        p.position = next;
    }
    // A particle killed by its hit is removed here too, but its event stays in events_. The
    // survivors keep their order.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.remainingLifetime <= 0; }),
                     particles_.end());
}

void ParticleSystem::DeliverCollisions() {
    if (events_.empty() || !sendCollisionMessages) return;
    // One message per object hit, in the order first hit.
    std::vector<Ref<GameObject>> others;
    // The objects are copied out first, so a receiver that calls Clear, which empties events_,
    // does not disturb the sending.
    for (auto& e : events_)
        if (e.other && std::find(others.begin(), others.end(), e.other) == others.end()) others.push_back(e.other);
    Ref<GameObject> self(gameObject());
    for (auto& o : others) {
        // A message may destroy either object, so both references are tested again before each
        // use.
        if (!self) return;
        if (o) gameObject()->SendMessage("OnParticleCollision", OpArg(Ref<Object>(o.get())));
        if (o && self) o->SendMessage("OnParticleCollision", OpArg(Ref<Object>(self.get())));
    }
}

int ParticleSystem::GetCollisionEvents(GameObject* other, std::vector<ParticleCollisionEvent>& out) const {
    out.clear();
    for (auto& e : events_)
        if (e.other.get() == other) out.push_back(e);
    return static_cast<int>(out.size());
}

Bounds ParticleSystem::bounds() const {
    // Starts as a point at the object, so a system with no particles still has bounds in the right
    // place.
    Bounds b(transform()->position(), Vector3::zero());
    for (auto& p : particles_) b.Encapsulate(WorldPosition(p));
    return b;
}

// The strings are the names data uses for these members. "Stop" goes to the wrapper without
// arguments, which includes the children and lets living particles finish.
void ParticleSystem::Describe(Schema<ParticleSystem>& s) {
    s.inherit<Renderer>()
        .field("duration", &ParticleSystem::duration).field("looping", &ParticleSystem::looping)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("startLifetimeMin", &ParticleSystem::startLifetimeMin).field("startLifetimeMax", &ParticleSystem::startLifetimeMax)
        .field("startSpeedMin", &ParticleSystem::startSpeedMin).field("startSpeedMax", &ParticleSystem::startSpeedMax)
        .field("startSizeMin", &ParticleSystem::startSizeMin).field("startSizeMax", &ParticleSystem::startSizeMax)
        .field("startColor", &ParticleSystem::startColor).field("startColor2", &ParticleSystem::startColor2)
        .field("gravityModifier", &ParticleSystem::gravityModifier).field("maxParticles", &ParticleSystem::maxParticles)
        .field("simulationSpace", &ParticleSystem::simulationSpace).field("simulationSpeed", &ParticleSystem::simulationSpeed)
        .field("useUnscaledTime", &ParticleSystem::useUnscaledTime).field("randomSeed", &ParticleSystem::randomSeed)
        .field("endColor", &ParticleSystem::endColor).field("endSizeMultiplier", &ParticleSystem::endSizeMultiplier)
        .field("rateOverTime", &ParticleSystem::rateOverTime)
        .field("shape", &ParticleSystem::shape).field("radius", &ParticleSystem::radius).field("angle", &ParticleSystem::angle)
        .field("boxSize", &ParticleSystem::boxSize)
        .field("collision", &ParticleSystem::collision).field("collidesWith", &ParticleSystem::collidesWith)
        .field("bounce", &ParticleSystem::bounce).field("dampen", &ParticleSystem::dampen)
        .field("lifetimeLoss", &ParticleSystem::lifetimeLoss).field("radiusScale", &ParticleSystem::radiusScale)
        .field("sendCollisionMessages", &ParticleSystem::sendCollisionMessages)
        .op("Play", &ParticleSystem::Play).op("Stop", &ParticleSystem::StopWithChildren)
        .op("Clear", &ParticleSystem::Clear).op("Emit", &ParticleSystem::Emit);
}

ENGINE_REGISTER(ParticleSystem);

}  // namespace engine
