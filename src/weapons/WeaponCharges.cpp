// Refilling the charges of holstered weapons.
#include "weapons/WeaponCharges.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "weapons/GunControl.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr float kBatteryFull = 100, kBatteryRefill = 40;  // per second: 2.5 s from empty
// A full stock of 400 is four coins, so refilling from empty takes 16 s.
constexpr float kCoinsFull = 400, kCoinRefill = 25;       // per second: one coin per 4 s
constexpr float kSinksFull = 2, kSinkRefill = 0.075f;     // per second: a sink in about 13.3 s
constexpr float kSinkRefillBelow = 3;
constexpr float kHeatFall = 0.3f;                         // per second
constexpr float kRailFull = 5, kRailRefill = 0.25f;       // per second
constexpr float kRailSoundAt = 4;                         // the sound spawns, and the charge completes, here
}  // namespace

// MoveTowards stops at its target, so a long frame can't push a charge past full or a heat below
// zero, and no clamping is needed.
void WeaponCharges::Update() {
    const float dt = engine::Time::deltaTime;
    if (rev0charge < kBatteryFull) rev0charge = engine::Mathf::MoveTowards(rev0charge, kBatteryFull, kBatteryRefill * dt);
    if (rev1charge < kCoinsFull) rev1charge = engine::Mathf::MoveTowards(rev1charge, kCoinsFull, kCoinRefill * dt);
    // Once the charge is at kSinksFull this call changes nothing, although the test still passes.
    if (nai0charge < kSinkRefillBelow) nai0charge = engine::Mathf::MoveTowards(nai0charge, kSinksFull, kSinkRefill * dt);
    if (nai0heatUp > 0) nai0heatUp = engine::Mathf::MoveTowards(nai0heatUp, 0, kHeatFall * dt);
    if (nai1heatUp > 0) nai1heatUp = engine::Mathf::MoveTowards(nai1heatUp, 0, kHeatFall * dt);
    // From empty, the charge reaches 4 after 16 s. With a sound template it then jumps to 5, which
    // makes this outer test false, so the sound plays once per refill. Without a template it keeps
    // climbing and is full after 20 s.
    if (raicharge < kRailFull) {
        raicharge = engine::Mathf::MoveTowards(raicharge, kRailFull, kRailRefill * dt);
        if (raicharge >= kRailSoundAt && railCannonFullChargeSound) {
            raicharge = kRailFull;
            PlayRailChargeSound();
        }
    }
}

// Fills every stored charge and clears both heats at once, then passes the refill on to the drawn
// weapon, which works on its own copy.
void WeaponCharges::MaxCharges() {
    nai1heatUp = 0;
    rev0charge = kBatteryFull;
    rev1charge = kCoinsFull;
    nai0charge = kSinksFull;
    nai0heatUp = 0;
    // Tested before raicharge is overwritten; the other way round the sound would never play. A
    // rail charge that is already full stays silent.
    if (raicharge < kRailFull) PlayRailChargeSound();
    raicharge = kRailFull;
    if (!gc) gc = GetComponent<GunControl>();
    if (gc && gc->currentWeapon) gc->currentWeapon->SendMessage(message::MaxCharge);
}

// The flag is set even when there is no sound template to spawn.
void WeaponCharges::PlayRailChargeSound() {
    railChargePlayed = true;
    if (railCannonFullChargeSound) engine::Instantiate(railCannonFullChargeSound.get());
}

void WeaponCharges::Describe(engine::Schema<WeaponCharges>& s) {
    s.field("rev0charge", &WeaponCharges::rev0charge)
        .field("rev1charge", &WeaponCharges::rev1charge)
        .field("nai0charge", &WeaponCharges::nai0charge)
        .field("nai0heatUp", &WeaponCharges::nai0heatUp)
        .field("nai1heatUp", &WeaponCharges::nai1heatUp)
        .field("raicharge", &WeaponCharges::raicharge)
        .field("railCannonFullChargeSound", &WeaponCharges::railCannonFullChargeSound)
        .field("railChargePlayed", &WeaponCharges::railChargePlayed)
        .op("MaxCharges", &WeaponCharges::MaxCharges);
}

ENGINE_REGISTER(WeaponCharges);

}  // namespace game
