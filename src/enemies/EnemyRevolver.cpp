// The enemy revolver's warning, shot, charge ball and charged shot.
#include "enemies/EnemyRevolver.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"

namespace game {

namespace {
// A full charge therefore takes half a second.
constexpr float kChargeRate = 2;          // per second
constexpr float kChargePitch = 0.5f;      // the hum's pitch at full charge
constexpr float kChargeBallScale = 5;     // the ball's size at full charge
constexpr float kWarningTurn = 90;        // degrees about the muzzle's up axis
}  // namespace

// Without a child at the muzzle both refs stay null, and the charged shot works with no ball or
// hum.
void EnemyRevolver::Start() {
    if (shootPoint && shootPoint->childCount() > 0) {
        altCharge = shootPoint->GetChild(0)->gameObject();
        altChargeAud = altCharge->GetComponent<engine::AudioSource>();
    }
}

void EnemyRevolver::Update() {
    if (!charging) return;
    // MoveTowards stops at 1, so a long charge holds there until AltFire. After 0.25 seconds the
    // charge is 0.5, the pitch 0.25 and the ball's scale 2.5.
    chargeAmount = engine::Mathf::MoveTowards(chargeAmount, 1, kChargeRate * engine::Time::deltaTime);
    if (altChargeAud) altChargeAud->pitch = kChargePitch * chargeAmount;
    if (altCharge) altCharge->transform()->SetLocalScale(engine::Vector3::one() * (kChargeBallScale * chargeAmount));
}

// A gun with no shoot point fires from its own transform.
engine::Transform* EnemyRevolver::Muzzle() { return shootPoint ? shootPoint.get() : transform(); }

// The ref is dropped too, so it is harmless to call this with no warning showing.
void EnemyRevolver::ClearWarning() {
    if (currentpp) engine::Destroy(currentpp.get());
    currentpp = nullptr;
}

void EnemyRevolver::PrepareFire() {
    // Comes before the template check, so at most one warning exists and an old one goes even when
    // there is nothing to replace it.
    ClearWarning();
    if (!primaryPrepare) return;
    engine::Transform* muzzle = Muzzle();
    // The turn is multiplied on the right, which makes it act about the muzzle's own up axis and
    // not the world's.
    const engine::Quaternion turned =
        muzzle->rotation() * engine::Quaternion::AngleAxis(kWarningTurn, engine::Vector3::up());
    // Made a child of the muzzle so that it follows the aiming hand; the shots get no parent and
    // leave the gun behind.
    currentpp = engine::Instantiate(primaryPrepare.get(), muzzle->position(), turned, muzzle);
}

void EnemyRevolver::Fire() {
    ClearWarning();
    engine::Transform* muzzle = Muzzle();
    if (bullet) engine::Instantiate(bullet.get(), muzzle->position(), muzzle->rotation());
    if (muzzleFlash) engine::Instantiate(muzzleFlash.get(), muzzle->position(), muzzle->rotation());
}

void EnemyRevolver::PrepareAltFire() {
    if (altCharge) altCharge->SetActive(true);
    charging = true;
}

void EnemyRevolver::AltFire() {
    // Stops Update from growing the charge, and the reset to 0 lets the next one start from
    // nothing. The shot does not depend on how much charge was reached.
    charging = false;
    chargeAmount = 0;
    if (altChargeAud) altChargeAud->pitch = 0;
    if (altCharge) altCharge->SetActive(false);
    engine::Transform* muzzle = Muzzle();
    if (altBullet) engine::Instantiate(altBullet.get(), muzzle->position(), muzzle->rotation());
    if (muzzleFlashAlt) engine::Instantiate(muzzleFlashAlt.get(), muzzle->position(), muzzle->rotation());
}

// A gun switched off between the warning and the shot would otherwise leave its warning behind.
void EnemyRevolver::OnDisable() { ClearWarning(); }

void EnemyRevolver::Describe(engine::Schema<EnemyRevolver>& s) {
    s.field("bullet", &EnemyRevolver::bullet)
        .field("altBullet", &EnemyRevolver::altBullet)
        .field("primaryPrepare", &EnemyRevolver::primaryPrepare)
        .field("shootPoint", &EnemyRevolver::shootPoint)
        .field("muzzleFlash", &EnemyRevolver::muzzleFlash)
        .field("muzzleFlashAlt", &EnemyRevolver::muzzleFlashAlt)
        .op("Fire", &EnemyRevolver::Fire)
        .op("AltFire", &EnemyRevolver::AltFire)
        .op("PrepareFire", &EnemyRevolver::PrepareFire)
        .op("PrepareAltFire", &EnemyRevolver::PrepareAltFire);
}

ENGINE_REGISTER(EnemyRevolver);

}  // namespace game
