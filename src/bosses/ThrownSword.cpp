/*
 * SetPoints starts a throw and its return timer; from then on Update moves the sword every frame,
 * outward until returning is set and toward returnTransform afterwards. Return switches between
 * the two legs, called by the timer or at once through GetParried. On reaching the hand the sword
 * reports to the SwordsMachine above it, with SwordCatch for a normal throw or Knockdown for a
 * parried one, and destroys itself.
 */
#include "bosses/ThrownSword.h"
#include "bosses/SwordsMachine.h"
#include "enemies/PlayerHits.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr float kSpiralHold = 1, kStraightHold = 2;  // seconds out before the sword turns back
constexpr float kWaitAtPoint = 1;   // seconds an aimed sword rests where it landed
constexpr float kSpiralSpeed = 30;  // metres per second along the spiral's parent
constexpr float kSpiralReturnFactor = 3;
constexpr int kSwordDamage = 30;

void SetColliderOn(engine::GameObject* go, bool on) {
    if (auto* c = go->GetComponent<engine::Collider>()) c->SetEnabled(on);
}
}  // namespace

void ThrownSword::SetPoints(engine::Vector3 target, engine::Transform* origin) {
    targetPos = target;
    returnTransform = origin;
    active = true;
    // The timer runs from the throw, so a straight sword still short of its point after 2 s turns
    // back from wherever it is.
    Invoke("Return", type == 1 ? kSpiralHold : kStraightHold);
}

void ThrownSword::Update() {
    if (!active) return;
    engine::Transform* t = transform();
    const float dt = engine::Time::deltaTime;
    if (!returning) {
        if (type == 0) {
            t->SetPosition(engine::Vector3::MoveTowards(t->position(), targetPos, speed * dt));
            if (!arrived && engine::Vector3::Distance(t->position(), targetPos) < 0.00001f) {
                // The latch runs this once per landing and trades the hold timer for a fresh rest:
                // a sword that lands after 0.5 s turns back at 1.5 s, not at 2 s.
                arrived = true;
                CancelInvoke("Return");
                Invoke("Return", kWaitAtPoint);
            }
        } else if (engine::Transform* parent = t->parent()) {
            t->SetPosition(t->position() + parent->forward() * kSpiralSpeed * dt);
        }
        return;
    }
    // Detached with its world position kept, so the parent's motion no longer bends the flight
    // home.
    if (type == 1 && t->parent()) t->SetParent(nullptr, true);
    if (!returnTransform) {
        engine::Destroy(gameObject());
        return;
    }
    const float s = type == 1 ? speed * kSpiralReturnFactor : speed;
    t->SetPosition(engine::Vector3::MoveTowards(t->position(), returnTransform->position(), s * dt));
    if (t->position() == returnTransform->position()) {
        if (auto* thrower = returnTransform->gameObject()->GetComponentInParent<SwordsMachine>(true)) {
            if (friendly) thrower->Knockdown(false);
            else thrower->SwordCatch();
        }
        active = false;
        engine::Destroy(gameObject());
    }
}

void ThrownSword::Return() {
    if (calledReturn) return;
    calledReturn = true;
    returning = true;
    // A returning spiral loses its collider and can no longer hit; a straight sword keeps its own
    // and turns to face the hand.
    if (type == 1) SetColliderOn(gameObject(), false);
    else if (returnTransform) transform()->LookAt(returnTransform->position());
}

// A parry on the way back still counts: Return does nothing the second time, but friendly is set,
// so the arrival knocks the thrower down.
void ThrownSword::GetParried() {
    if (!active || friendly) return;
    friendly = true;
    SetColliderOn(gameObject(), false);
    CancelInvoke("Return");
    Return();
}

void ThrownSword::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* go = other.gameObject();
    if (!go) return;
    if (go->CompareTag(tag::Player) && !friendly) {
        SetColliderOn(gameObject(), false);
        playerhits::Hurt(go, kSwordDamage);
    } else if (deflected && go->layer() == layer::Environment) {
        targetPos = engine::Physics::ClosestPoint(transform()->position(), other, go->transform()->position(),
                                                  go->transform()->rotation());
        if (auto* body = GetComponent<engine::Rigidbody>()) body->SetVelocity(engine::Vector3::zero());
        // Clearing arrived makes Update fly to the new point and start the rest again there.
        arrived = false;
    }
}

void ThrownSword::Describe(engine::Schema<ThrownSword>& s) {
    s.field("speed", &ThrownSword::speed)
        .field("type", &ThrownSword::type)
        .field("swordType", &ThrownSword::type)  // what level data writes: "type" names the component there
        .field("active", &ThrownSword::active)
        .field("friendly", &ThrownSword::friendly)
        .field("deflected", &ThrownSword::deflected)
        .op("Return", &ThrownSword::Return)
        .op("GetParried", &ThrownSword::GetParried);
}

ENGINE_REGISTER(ThrownSword);

}  // namespace game
