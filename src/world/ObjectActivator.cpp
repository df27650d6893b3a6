// Switch lists on contact, on a timer, while the player stays, and by owned gear. The
// physics' contact hooks and the delayed-call scheduler drive them.
#include "world/ObjectActivator.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "menus/OptionsManager.h"
#include "player/input/KeyCode.h"
#include "player/input/NewInput.h"
#include "progress/GameProgressSaver.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
constexpr const char* kActivate = "Activate";
constexpr const char* kFullIntroKey = "FullIntro";  // a replay of the whole intro keeps gear-gated objects off

void SetAll(const ObjectList& list, bool on) {
    for (const Ref<GameObject>& go : list)
        if (go) go->SetActive(on);
}

bool Tagged(const GameObject* other, bool forEnemies) {
    return other && other->CompareTag(forEnemies ? tag::Enemy : tag::Player);
}
}  // namespace

void SwitchLists(const ObjectList& off, const ObjectList& on) {
    SetAll(off, false);
    SetAll(on, true);
}

// ---- ObjectActivator ----

// Without a collider there is nothing to touch it: it is a timer from level start.
void ObjectActivator::Start() {
    if (!GetComponent<Collider>()) Invoke(kActivate, delay);
}

// Escape has no gamepad control on our input layer, so in play this never fires; the rule
// stands for an input layer that maps it.
void ObjectActivator::LateUpdate() {
    if (!canSkip || !NewInput::GetKeyDown(key::Escape)) return;
    Activate();
    if (GameObject* rm = GameObject::FindWithTag(tag::RoomManager))
        if (auto* om = rm->GetComponent<OptionsManager>()) om->UnPause();
    Destroy(this);
}

bool ObjectActivator::Accepts(const GameObject* other) const { return !activated && Tagged(other, forEnemies); }

void ObjectActivator::Enter(const GameObject* other) {
    if (!Accepts(other)) return;
    if (oneTime) activated = true;
    Invoke(kActivate, delay);
    if (skippable) canSkip = true;
}

// A one-time activator that fired reads as not accepting, so it keeps its lists.
void ObjectActivator::Exit(const GameObject* other) {
    if (!disableOnExit || !Accepts(other)) return;
    SwitchLists(toActivate, toDisActivate);
    CancelInvoke(kActivate);
}

void ObjectActivator::OnTriggerEnter(Collider& other) { Enter(other.gameObject()); }
void ObjectActivator::OnTriggerExit(Collider& other) { Exit(other.gameObject()); }
void ObjectActivator::OnCollisionEnter(const Collision& c) { Enter(c.gameObject); }
void ObjectActivator::OnCollisionExit(const Collision& c) { Exit(c.gameObject); }

void ObjectActivator::OnDisable() {
    CancelInvoke(kActivate);
    onDisactivate.Invoke();
    canSkip = false;
}

void ObjectActivator::Activate() {
    if (!gameObject()->activeInHierarchy()) return;
    onActivate.Invoke();
    SwitchLists(toDisActivate, toActivate);
    if (skippable) canSkip = false;
}

void ObjectActivator::Describe(Schema<ObjectActivator>& s) {
    s.field("oneTime", &ObjectActivator::oneTime)
        .field("skippable", &ObjectActivator::skippable)
        .field("disableOnExit", &ObjectActivator::disableOnExit)
        .field("activated", &ObjectActivator::activated)
        .field("delay", &ObjectActivator::delay)
        .field("toActivate", &ObjectActivator::toActivate)
        .field("toDisActivate", &ObjectActivator::toDisActivate)
        .field("forEnemies", &ObjectActivator::forEnemies)
        .field("canSkip", &ObjectActivator::canSkip)
        .field("onActivate", &ObjectActivator::onActivate)
        .field("onDisactivate", &ObjectActivator::onDisactivate)
        .op(kActivate, &ObjectActivator::Activate);
}

// ---- ObjectActivatorStay ----

bool ObjectActivatorStay::Accepts(const GameObject* other) const { return !activated && Tagged(other, forEnemies); }

void ObjectActivatorStay::OnTriggerEnter(Collider& other) {
    if (!Accepts(other.gameObject())) return;
    if (oneTime) activated = true;
    Invoke(kActivate, delay);
}

// Restores the lists when something else changed them while the player is inside.
void ObjectActivatorStay::OnTriggerStay(Collider& other) {
    if (oneTime || !Accepts(other.gameObject())) return;
    const bool onSwitchedOff = !toActivate.empty() && toActivate[0] && !toActivate[0]->activeSelf();
    const bool offSwitchedOn = !toDisActivate.empty() && toDisActivate[0] && toDisActivate[0]->activeSelf();
    if (onSwitchedOff || offSwitchedOn) Activate();
}

void ObjectActivatorStay::OnTriggerExit(Collider&) {
    if (disableOnExit) SwitchLists(toActivate, toDisActivate);
}

void ObjectActivatorStay::OnDisable() { CancelInvoke(kActivate); }

void ObjectActivatorStay::Activate() { SwitchLists(toDisActivate, toActivate); }

void ObjectActivatorStay::Describe(Schema<ObjectActivatorStay>& s) {
    s.field("oneTime", &ObjectActivatorStay::oneTime)
        .field("disableOnExit", &ObjectActivatorStay::disableOnExit)
        .field("activated", &ObjectActivatorStay::activated)
        .field("delay", &ObjectActivatorStay::delay)
        .field("toActivate", &ObjectActivatorStay::toActivate)
        .field("toDisActivate", &ObjectActivatorStay::toDisActivate)
        .field("forEnemies", &ObjectActivatorStay::forEnemies)
        .op(kActivate, &ObjectActivatorStay::Activate);
}

// ---- GearCheckEnabler ----

void GearCheckEnabler::Start() {
    if (GameProgressSaver::CheckGear(gear) > 0 && Prefs::GetInt(kFullIntroKey, 0) == 0)
        SwitchLists(toDisactivate, toActivate);
}

void GearCheckEnabler::Describe(Schema<GearCheckEnabler>& s) {
    s.field("gear", &GearCheckEnabler::gear)
        .field("toActivate", &GearCheckEnabler::toActivate)
        .field("toDisactivate", &GearCheckEnabler::toDisactivate);
}

ENGINE_REGISTER(ObjectActivator);
ENGINE_REGISTER(ObjectActivatorStay);
ENGINE_REGISTER(GearCheckEnabler);

}  // namespace game
