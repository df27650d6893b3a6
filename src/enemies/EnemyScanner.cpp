/*
 * Finds targets of other kinds for a friendly zombie or a swords machine by switching a trigger
 * collider on in short pulses. CheckScanner and StopCheckScanner keep calling each other through
 * Invoke, and OnTriggerEnter adds what the pulse touches to the owner's enemyTargets. The active
 * flag decides whether a pulse opens the trigger, and for zombies it follows their friendly flag.
 */
#include "enemies/EnemyScanner.h"
#include <algorithm>
#include "enemies/EnemyIdentifier.h"
#include "bosses/SwordsMachine.h"
#include "enemies/Zombie.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr float kScanLength = 0.1f;  // seconds the trigger stays on per scan
constexpr float kMinInterval = 0.4f, kMaxInterval = 0.6f;

template <class T>
bool Listed(const std::vector<engine::Ref<T>>& list, const T* item) {
    return std::any_of(list.begin(), list.end(), [&](const auto& r) { return r.get() == item; });
}
}  // namespace

void EnemyScanner::Start() {
    owner = GetComponentInParent<EnemyIdentifier>(true);
    if (owner) {
        ownerType = owner->type;
        if (ownerType == EnemyType::Zombie) {
            zom = owner->GetComponent<Zombie>();
            if (zom && !zom->friendly) active = false;
        } else if (ownerType == EnemyType::Machine) {
            sman = owner->GetComponent<SwordsMachine>();
        }
    }
    // Zero means no interval was set. The wait starts when a pulse ends, so 0.5 gives one pulse
    // about every 0.6 seconds.
    if (updateFrequency == 0) updateFrequency = engine::Random::Range(kMinInterval, kMaxInterval);
    // Closed first, so that the trigger is open only when CheckScanner has opened it.
    if (engine::Collider* c = OwnCollider()) c->SetEnabled(false);
    CheckScanner();
}

engine::Collider* EnemyScanner::OwnCollider() {
    if (!col) col = GetComponent<engine::Collider>();
    return col.get();
}

void EnemyScanner::Update() {
    if (ownerType == EnemyType::Zombie && zom) active = zom->friendly;
}

void EnemyScanner::CheckScanner() {
    if (active)
        if (engine::Collider* c = OwnCollider()) c->SetEnabled(true);
    // Scheduled even when inactive, so the cycle keeps running and a zombie that turns friendly
    // scans from the next pulse.
    Invoke("StopCheckScanner", kScanLength);
}

void EnemyScanner::StopCheckScanner() {
    if (active)
        if (engine::Collider* c = OwnCollider()) c->SetEnabled(false);
    Invoke("CheckScanner", updateFrequency);
}

void EnemyScanner::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* go = other.gameObject();
    if (!go->CompareTag(tag::Enemy) || (owner && go == owner->gameObject())) return;
    // Each collider is judged once. It is noted before the tests below, so an enemy turned down
    // there is not looked at again through the same collider.
    if (Listed(checkedCols, &other)) return;
    checkedCols.emplace_back(&other);

    EnemyIdentifier* found = go->GetComponent<EnemyIdentifier>();
    if (!found || !owner || found->type == ownerType || found->dead || found->ignoredByEnemies) return;
    if (ownerType == EnemyType::Zombie && zom) {
        // Still needed after the collider check, because one enemy object may carry several
        // colliders.
        if (!Listed(zom->enemyTargets, found)) zom->enemyTargets.emplace_back(found);
    } else if (ownerType == EnemyType::Machine) {
        if (SwordsMachine* machine = sman.get())
            if (!Listed(machine->enemyTargets, found)) machine->enemyTargets.emplace_back(found);
    }
}

void EnemyScanner::Describe(engine::Schema<EnemyScanner>& s) {
    s.field("updateFrequency", &EnemyScanner::updateFrequency)
        .op("CheckScanner", &EnemyScanner::CheckScanner)
        .op("StopCheckScanner", &EnemyScanner::StopCheckScanner);
}
ENGINE_REGISTER(EnemyScanner);

}  // namespace game
