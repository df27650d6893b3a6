/*
 * Wakes the player on the first trigger entry, then runs a chain that switches on the listed
 * objects. OnTriggerEnter stores the player's body and weapons and makes the first ActivateObjects
 * call itself; each call then schedules the next by name until i reaches the end of the list. The
 * activated flag turns later entries away.
 */
#include "player/PlayerActivator.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Schema.h"
#include "combat/FistControl.h"
#include "engine/scene/World.h"
#include "player/CameraController.h"
#include "player/NewMovement.h"
#include "progress/StatsManager.h"
#include "weapons/GunControl.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
constexpr float kEntryShake = 1;
// In a level that gives no weapons these entries are the weapon models: left off.
constexpr int kFirstWeaponEntry = 3, kLastWeaponEntry = 4;
}  // namespace

void PlayerActivator::OnTriggerEnter(Collider& other) {
    if (activated || !other.gameObject()->CompareTag(tag::Player)) return;
    nm = other.gameObject()->GetComponentInParent<NewMovement>();
    gc = other.gameObject()->GetComponentInChildren<GunControl>(true);

    // A second activator in the level finds the player already alive: no second greeting.
    if (nm && !nm->activated) {
        nm->activated = true;
        if (auto* camera = nm->GetComponentInChildren<CameraController>(true)) {
            camera->activated = true;
            camera->CameraShake(kEntryShake);
        }
        if (auto* aud = GetComponent<AudioSource>()) aud->Play();
    }
    // Set even when the player was already alive, so this trigger is spent after one entry either
    // way.
    activated = true;

    if (!toActivate.empty()) {
        if (gc) gc->YesWeapon();
        ActivateObjects();
    }
    if (startTimer) {
        GameObject* room = GameObject::FindWithTag(tag::RoomManager);
        if (auto* stats = room ? room->GetComponent<StatsManager>() : nullptr) stats->StartTimer();
    }
    if (auto* arm = FindObjectOfType<FistControl>()) arm->YesFist();
}

// Switches on the next object; the rest follow one every delay seconds.
void PlayerActivator::ActivateObjects() {
    if (i < 0 || i >= static_cast<int>(toActivate.size())) return;
    bool weaponEntry = i >= kFirstWeaponEntry && i <= kLastWeaponEntry;
    // A skipped weapon entry or an empty slot still advances i and uses up its delay: with
    // noWeapons set, entries 3 and 4 stay off and entry 5 still comes five delays after entry 0.
    if (!(weaponEntry && gc && gc->noWeapons) && toActivate[i]) toActivate[i]->SetActive(true);
    ++i;
    if (i < static_cast<int>(toActivate.size())) Invoke("ActivateObjects", delay);
}

// The op name matches the string ActivateObjects passes to Invoke; rename both together.
void PlayerActivator::Describe(Schema<PlayerActivator>& s) {
    s.field("toActivate", &PlayerActivator::toActivate)
        .field("delay", &PlayerActivator::delay)
        .field("startTimer", &PlayerActivator::startTimer)
        .field("activated", &PlayerActivator::activated)
        .op("ActivateObjects", &PlayerActivator::ActivateObjects);
}

ENGINE_REGISTER(PlayerActivator);

}  // namespace game
