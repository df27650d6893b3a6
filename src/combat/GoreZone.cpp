// Gore trimming per room, and the room's checkpoint bookkeeping.
#include "combat/GoreZone.h"
#include "engine/core/Mathf.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"

namespace game {

namespace {
// Keeps a room's gore within the stored limit. Start reads that limit and creates whichever
// containers were not assigned, then schedules SlowUpdate, which depends on both steps. Each pass
// asks GoreExcess how many entries are over and destroys that many from the front, first in the
// two containers and then in the outsideGore list.
constexpr const char* kGoreLimit = "MaGo";
constexpr int kDefaultGoreLimit = 3000;
constexpr float kGibShare = 10;     // gibs are held to a tenth of the gore limit
constexpr float kTrimEvery = 1;     // seconds

engine::Transform* MakeContainer(engine::Transform* parent, const char* name) {
    engine::GameObject* go = engine::GameObject::Create(name, parent->gameObject()->scene());
    go->transform()->SetParent(parent, false);
    return go->transform();
}

// Destroys the oldest children of container beyond limit.
int TrimChildren(engine::Transform* container, float limit) {
    if (!container) return 0;
    const int count = container->childCount();
    const int excess = GoreExcess(count, limit);
    for (int i = 0; i < excess; ++i) engine::Destroy(container->GetChild(i)->gameObject());
    // The count is from before the destroying, so goreAmount can read above the limit right after
    // a trim.
    return count;
}
}  // namespace

int GoreExcess(int count, float limit) {
    if (static_cast<float>(count) <= limit) return 0;
    // With 3005 entries and a limit of 3000, 5 go. The gib limit can be fractional: 302 gibs
    // against 300.7 give 1.3, rounded to 1. Min matters for a negative limit, where the difference
    // would exceed the entries that exist.
    return engine::Mathf::Min(count, engine::Mathf::RoundToInt(static_cast<float>(count) - limit));
}

void GoreZone::Start() {
    maxGore = static_cast<float>(engine::Prefs::GetInt(kGoreLimit, kDefaultGoreLimit));
    if (!goreZone) goreZone = MakeContainer(transform(), "Gore Zone");
    if (!gibZone) gibZone = MakeContainer(transform(), "Gib Zone");
    InvokeRepeating("SlowUpdate", kTrimEvery, kTrimEvery);
}

void GoreZone::SlowUpdate() {
    goreAmount = TrimChildren(goreZone.get(), maxGore);
    TrimChildren(gibZone.get(), maxGore / kGibShare);
    // The list drops what is gone and what it destroys, so it only ever holds live stains.
    std::erase_if(outsideGore, [](const engine::Ref<engine::GameObject>& g) { return !g || g->pendingDestroy(); });
    // Counted after the dead entries are dropped, or they would push live stains out early.
    const int excess = GoreExcess(static_cast<int>(outsideGore.size()), maxGore);
    for (int i = 0; i < excess; ++i) engine::Destroy(outsideGore[static_cast<size_t>(i)].get());
    outsideGore.erase(outsideGore.begin(), outsideGore.begin() + excess);
}

void GoreZone::AddDeath() {
    if (checkpoint) ++checkpoint->restartDeaths;
}

void GoreZone::Describe(engine::Schema<GoreZone>& s) {
    s.field("goreZone", &GoreZone::goreZone)
        .field("gibZone", &GoreZone::gibZone)
        .field("checkpoint", &GoreZone::checkpoint)
        .field("maxGore", &GoreZone::maxGore)
        .field("outsideGore", &GoreZone::outsideGore)
        .op("AddDeath", &GoreZone::AddDeath)
        .op("SlowUpdate", &GoreZone::SlowUpdate);
}

ENGINE_REGISTER(GoreZone);

}  // namespace game
