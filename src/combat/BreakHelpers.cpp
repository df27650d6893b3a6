// Breaking in sequence, scattering chunks and throwing bodies at random.
#include "combat/BreakHelpers.h"
#include "combat/Breakable.h"
#include "combat/GoreZone.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"

namespace game {

namespace {
// Small components that do their work from Start. One walks a list of breakables with an index
// kept between calls, re-entering its own method through Invoke until the list is done, then
// removes itself. The other two finish inside Start: one copies chunk templates and kicks the
// copies, the other kicks the body on its own object.
constexpr int kChunkSpeed = 45;  // units per second: each axis a whole number in -45..44
}  // namespace

void BreakBreakables::Start() {
    // An empty list leaves the component in place and idle.
    if (!breakables.empty()) Break();
}

void BreakBreakables::Break() {
    // With delay 0.5 and three entries, entry 0 breaks in Start, entry 1 at 0.5 s and entry 2 at 1
    // s. With delay 0 the loop covers the whole list in one call.
    for (;;) {
        if (i < static_cast<int>(breakables.size())) {
            if (Breakable* b = breakables[static_cast<size_t>(i)].get()) b->Break();
            // Stepped even for a null reference, so an empty entry still takes its turn and its
            // delay.
            ++i;
        }
        // Tested before the delay, so no idle call follows the last break. Only the component is
        // destroyed, not its object.
        if (i >= static_cast<int>(breakables.size())) {
            engine::Destroy(this);
            return;
        }
        if (delay > 0) {
            // Called back by name: the string must match the op registered in Describe.
            Invoke("Break", delay);
            return;
        }
    }
}

void BreakBreakables::Describe(engine::Schema<BreakBreakables>& s) {
    s.field("breakables", &BreakBreakables::breakables)
        .field("delay", &BreakBreakables::delay)
        .field("i", &BreakBreakables::i)
        .op("Break", &BreakBreakables::Break);
}

ENGINE_REGISTER(BreakBreakables);

void BreakChunks::Start() {
    GoreZone* gz = GetComponentInParent<GoreZone>(true);
    engine::Transform* gore = gz ? gz->goreZone.get() : nullptr;
    for (auto& chunk : chunks) {
        if (!chunk) continue;
        engine::GameObject* piece = engine::Instantiate(chunk.get(), transform()->position(), engine::Random::rotation());
        if (!piece) continue;
        // A change of velocity, so heavy and light chunks fly alike. A piece without a body is
        // only placed.
        if (auto* rb = piece->GetComponent<engine::Rigidbody>())
            rb->AddForce(engine::Vector3(static_cast<float>(engine::Random::Range(-kChunkSpeed, kChunkSpeed)),
                                         static_cast<float>(engine::Random::Range(-kChunkSpeed, kChunkSpeed)),
                                         static_cast<float>(engine::Random::Range(-kChunkSpeed, kChunkSpeed))),
                         engine::ForceMode::VelocityChange);
        if (gore) piece->transform()->SetParent(gore, true);
    }
}

void BreakChunks::Describe(engine::Schema<BreakChunks>& s) { s.field("chunks", &BreakChunks::chunks); }

ENGINE_REGISTER(BreakChunks);

void RandomForce::Start() {
    auto* rb = GetComponent<engine::Rigidbody>();
    if (!rb) return;
    // The axes are drawn separately, so the total can exceed force: at force 10 a corner draw
    // gives about 17.3.
    rb->AddForce(engine::Vector3(engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f),
                                 engine::Random::Range(-1.0f, 1.0f)) * force,
                 engine::ForceMode::VelocityChange);
}

void RandomForce::Describe(engine::Schema<RandomForce>& s) { s.field("force", &RandomForce::force); }

ENGINE_REGISTER(RandomForce);

}  // namespace game
