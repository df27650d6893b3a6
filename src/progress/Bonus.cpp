// Secret orbs: the spin, and what touching one does.
#include "progress/Bonus.h"

#include <cstdint>
#include <cstring>
#include "combat/Combat.h"
#include "combat/Punch.h"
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

// The spin is only for show, so it is drawn from the orb's own place rather than the game's
// random source: hiding an orb in a level must not change what the level's husks, shakes
// and spreads draw after it (a replayed input would play differently).
uint64_t NextSpinBits(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

Vector3 SpinRates(Vector3 place) {
    uint64_t state = 0;
    for (float f : {place.x, place.y, place.z}) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        state = state * 31 + bits;
    }
    auto rate = [&] {
        const uint64_t span = static_cast<uint64_t>(kSpinMaxExclusive - kSpinMin);
        return static_cast<float>(kSpinMin + static_cast<int>(NextSpinBits(state) % span));
    };
    const float x = rate(), y = rate(), z = rate();
    return {x, y, z};
}
}  // namespace

void Bonus::Start() { cRotation = SpinRates(transform()->position()); }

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
