// Secret orbs: the spin, and what touching one does.
#include "progress/Bonus.h"

#include "combat/Combat.h"
#include "combat/Punch.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "player/NewMovement.h"
#include "progress/HudTip.h"
#include "progress/StatsManager.h"
#include "progress/hud/StyleHUD.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
// Spin rates are whole numbers in -5..4, times this many degrees a second: each orb turns its
// own way, slowly enough to read as floating.
constexpr int kSpinMin = -5, kSpinMaxExclusive = 5;
constexpr float kSpinDegreesPerSecond = 5;
constexpr const char* kSecretName = "<color=cyan>SECRET</color>";
// The first red orb on a device explains itself, once the flash is over.
constexpr const char* kSuperChargeTipKey = "SupChar";
constexpr float kSuperChargeTipDelay = 1;  // seconds
constexpr const char* kSuperChargeTip =
    "<color=red>RED SOUL ORBS</color> give <color=lime>200 HEALTH</color>. \n"
    "Overheal cannot be regained with blood.";

float SpinRate() { return static_cast<float>(Random::Range(kSpinMin, kSpinMaxExclusive)); }
}  // namespace

void Bonus::Start() { cRotation = Vector3(SpinRate(), SpinRate(), SpinRate()); }

void Bonus::Update() { transform()->Rotate(cRotation * (kSpinDegreesPerSecond * Time::deltaTime)); }

void Bonus::OnTriggerEnter(Collider& other) {
    // One contact may report several colliders of the player; the first takes the orb.
    if (activated || !other.gameObject()->CompareTag(tag::Player)) return;
    if (ghost) {
        if (tutorial) Flash();
    } else {
        activated = true;
        Flash();
    }
    combat::Spawn(breakEffect, transform()->position(), Quaternion::identity());
    if (!ghost) Count();
    if (superCharge) SuperChargePlayer(other.gameObject());
    // A ghost is spent too, so one orb is never taken twice.
    activated = true;
    Destroy(gameObject());
}

// The arm's parry flash: the same feedback as a parry, without its reward.
void Bonus::Flash() {
    if (auto* arm = FindObjectOfType<Punch>()) arm->ParryFlash();
}

void Bonus::Count() {
    if (GameObject* cam = GameObject::FindWithTag(tag::MainCamera))
        if (auto* style = cam->GetComponentInChildren<StyleHUD>()) style->AddPoints(0, kSecretName);
    GameObject* manager = GameObject::FindWithTag(tag::RoomManager);
    auto* stats = manager ? manager->GetComponent<StatsManager>() : nullptr;
    if (!stats) return;
    ++stats->secrets;
    stats->SecretFound(gameObject());
}

void Bonus::SuperChargePlayer(GameObject* touched) {
    NewMovement* player = combat::PlayerOf(touched);
    if (!player) return;
    player->SuperCharge();
    if (Prefs::GetInt(kSuperChargeTipKey, 0) != 0) return;
    Prefs::SetInt(kSuperChargeTipKey, 1);
    ShowHudTip(kSuperChargeTip, kSuperChargeTipDelay, true);
}

void Bonus::Describe(Schema<Bonus>& s) {
    s.field("breakEffect", &Bonus::breakEffect)
        .field("ghost", &Bonus::ghost)
        .field("tutorial", &Bonus::tutorial)
        .field("superCharge", &Bonus::superCharge)
        .field("activated", &Bonus::activated)
        .field("cRotation", &Bonus::cRotation);
}

ENGINE_REGISTER(Bonus);

}  // namespace game
