/*
 * Keeps a list of the ground colliders touching the trigger and derives onGround from it. Entering
 * adds an entry and raises the flag at once, while leaving only removes the entry; the flag falls
 * at the next CheckCols, about 0.1 s later at most. Entering, leaving and re-checking share
 * IsGround as their test.
 */
#include "enemies/GroundCheckEnemy.h"
#include <algorithm>
#include "engine/physics/Collider.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr float kRecheckEvery = 0.1f;  // seconds
// A point this far away or farther is never chosen.
constexpr float kNoPointYet = 999;     // distance the closest-point search starts from
}  // namespace

bool GroundCheckEnemy::IsGround(const engine::Collider& c) const {
    const engine::GameObject* go = c.gameObject();
    // Tested first, so a slippery surface is refused even with dontCheckTags set.
    if (go->CompareTag(tag::Slippery)) return false;
    const int l = go->layer();
    if (!layer::IsEnvironment(l) && l != layer::NoEnemyGround) return false;
    // dontCheckTags waives the tag only on environment layers; the NoEnemyGround layer still needs
    // one of the tags below.
    if (l != layer::NoEnemyGround && dontCheckTags) return true;
    return go->CompareTag(tag::Floor) || go->CompareTag(tag::Wall) || go->CompareTag(tag::GlassFloor) ||
           go->CompareTag(tag::Moving);
}

void GroundCheckEnemy::Start() {
    cols.clear();
    // Switching the trigger off and on makes whatever already touches it enter anew.
    if (auto* own = GetComponent<engine::Collider>()) {
        own->SetEnabled(false);
        own->SetEnabled(true);
    }
    InvokeRepeating("CheckCols", 0, kRecheckEvery);
}

void GroundCheckEnemy::OnTriggerEnter(engine::Collider& other) {
    if (!IsGround(other)) return;
    onGround = true;
    cols.emplace_back(&other);
}

void GroundCheckEnemy::OnTriggerExit(engine::Collider& other) {
    if (!IsGround(other)) return;
    auto it = std::find_if(cols.begin(), cols.end(), [&](const auto& c) { return c.get() == &other; });
    if (it != cols.end()) cols.erase(it);
}

void GroundCheckEnemy::CheckCols() {
    // Entries that stopped qualifying stay listed; they just no longer count.
    std::erase_if(cols, [](const auto& c) { return !c || !c->gameObject()->activeInHierarchy(); });
    onGround = std::any_of(cols.begin(), cols.end(), [&](const auto& c) { return IsGround(*c); });
}

engine::Vector3 GroundCheckEnemy::ClosestPoint() {
    // Drops vanished colliders first, since the loop dereferences each entry. Entries that merely
    // stopped qualifying still take part in the search.
    CheckCols();
    const engine::Vector3 here = transform()->position();
    engine::Vector3 best = here;
    float bestDistance = kNoPointYet;
    for (auto& c : cols) {
        engine::Vector3 p = c->ClosestPoint(here);
        float d = engine::Vector3::Distance(p, here);
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

void GroundCheckEnemy::Describe(engine::Schema<GroundCheckEnemy>& s) {
    s.field("onGround", &GroundCheckEnemy::onGround)
        .field("dontCheckTags", &GroundCheckEnemy::dontCheckTags)
        .op("CheckCols", &GroundCheckEnemy::CheckCols);
}
ENGINE_REGISTER(GroundCheckEnemy);

}  // namespace game
