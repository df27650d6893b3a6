#include "bosses/SpiderLegs.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Schema.h"

namespace game {

namespace {
constexpr float kMarkerSpeed = 50;   // units per second back to the anchor
constexpr float kReach = 35;         // how far a foothold may lie from its anchor
constexpr float kMaxLean = 0.5f;     // the random lean added to straight down
constexpr float kFootEase = 10;      // per second: how fast a foot closes on its foothold
// Over open space every lean misses and the straight-down probe hits nothing, but a probe that
// does hit while no lean reaches a foothold would retry for ever: a few leans, then the foot stays.
constexpr int kMaxLeans = 8;

bool IsFoothold(const engine::GameObject* go) {
    return go->CompareTag("Wall") || go->CompareTag("Floor") || go->CompareTag("Moving");
}
}  // namespace

void SpiderLegsController::Start() {
    if (engine::Transform* parent = transform()->parent())
        if (parent->childCount() > 0) spiderBody = parent->GetChild(0)->gameObject();
}

void SpiderLegsController::Update() {
    if (!spiderBody) return;
    engine::Transform* body = spiderBody->transform();
    bodyRotV = engine::Vector3(0, body->rotation().eulerAngles().y, 0);
    bodyRotQ = engine::Quaternion::Euler(bodyRotV.x, bodyRotV.y, bodyRotV.z);
    transform()->SetPositionAndRotation(body->position(), bodyRotQ);
}

void SpiderLegPos::Update() {
    if (!movingLeg || !childLeg) return;
    engine::Transform* marker = childLeg->transform();
    const engine::Vector3 to = transform()->position();
    marker->SetPosition(engine::Vector3::MoveTowards(marker->position(), to, kMarkerSpeed * engine::Time::deltaTime));
    if (marker->position() == to) movingLeg = false;
}

void SpiderLegPos::OnTriggerExit(engine::Collider& other) {
    if (!childLeg || other.gameObject() != childLeg.get()) return;
    MoveLeg();
    movingLeg = true;
}

bool SpiderLegPos::MoveLeg() {
    engine::Transform* t = transform();
    const engine::Vector3 lean = backLeg ? -(t->forward() + t->right()) : (t->forward() - t->right());
    for (int attempt = 0; attempt < kMaxLeans; ++attempt) {
        const engine::Vector3 dir = -t->up() + lean * engine::Random::Range(0.0f, kMaxLean);
        if (engine::Physics::Raycast(t->position(), dir, hit, kReach, engine::Physics::AllLayers,
                                     engine::QueryTriggerInteraction::Ignore)) {
            if (!hit.collider || !IsFoothold(hit.collider->gameObject())) return false;
            if (sl) sl->target = hit.point;
            return true;
        }
        // Nothing below at all: open space, the foot stays where it is.
        if (!engine::Physics::Raycast(t->position(), -t->up(), kReach, engine::Physics::AllLayers,
                                      engine::QueryTriggerInteraction::Ignore))
            return false;
    }
    return false;
}

void SpiderLeg::Start() { target = transform()->position(); }

void SpiderLeg::Update() {
    const engine::Vector3 p = transform()->position();
    if (p != target) transform()->SetPosition(engine::Vector3::Lerp(p, target, engine::Time::deltaTime * kFootEase));
}

void SpiderLegLines::Start() {
    // A knee carried by the legs' frame names the body in the level data.
    if (engine::Transform* parent = transform()->parent(); parent && !body)
        if (parent->childCount() > 0) body = parent->GetChild(0)->gameObject();
    lr = GetComponent<engine::LineRenderer>();
}

void SpiderLegLines::Update() {
    if (!lr || !body || !legEnd) return;
    lr->SetPositionCount(3);
    lr->SetPosition(0, body->transform()->position());
    lr->SetPosition(1, transform()->position());
    lr->SetPosition(2, legEnd->transform()->position());
}

void SpiderLegsController::Describe(engine::Schema<SpiderLegsController>& s) {
    s.field("spiderBody", &SpiderLegsController::spiderBody);
}
void SpiderLegPos::Describe(engine::Schema<SpiderLegPos>& s) {
    s.field("childLeg", &SpiderLegPos::childLeg).field("sl", &SpiderLegPos::sl).field("backLeg", &SpiderLegPos::backLeg);
}
void SpiderLeg::Describe(engine::Schema<SpiderLeg>& s) { s.field("target", &SpiderLeg::target); }
void SpiderLegLines::Describe(engine::Schema<SpiderLegLines>& s) {
    s.field("body", &SpiderLegLines::body).field("legEnd", &SpiderLegLines::legEnd);
}
void SpiderLimbController::Describe(engine::Schema<SpiderLimbController>& s) { s.field("lr", &SpiderLimbController::lr); }

ENGINE_REGISTER(SpiderLegsController);
ENGINE_REGISTER(SpiderLegPos);
ENGINE_REGISTER(SpiderLeg);
ENGINE_REGISTER(SpiderLegLines);
ENGINE_REGISTER(SpiderLimbController);

}  // namespace game
