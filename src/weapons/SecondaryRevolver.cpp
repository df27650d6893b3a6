// The twin revolver's second gun.
#include "weapons/SecondaryRevolver.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "player/input/NewInput.h"
#include "weapons/Revolver.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr int kShotForce = 5000;
constexpr float kFull = 100;
// From empty to full takes 100 / 175, about 0.57 s, which is also the shortest time between two
// shots while the trigger is held.
constexpr float kRecharge = 175;       // per second
constexpr float kReturnSpeed = 3;      // units per second back to the rest position
constexpr float kReturnTurn = 160;     // degrees per second back to the rest rotation
constexpr float kShotVolume = 0.5f;
}  // namespace

// The rest pose must be read before any shot moves the gun, since Update steers back to these
// values after each kick.
void SecondaryRevolver::Awake() {
    defaultGunPos = transform()->localPosition();
    defaultGunRot = transform()->localRotation();
    engine::Log::Info("Started!");
}

void SecondaryRevolver::Start() {
    // Children are found by position: the first is the barrel, the second holds the battery
    // screen. Reordering them in the template breaks both lookups.
    if (transform()->childCount() > 0) gunBarrel = transform()->GetChild(0);
    if (transform()->childCount() > 1)
        screenMR = transform()->GetChild(1)->gameObject()->GetComponent<engine::MeshRenderer>();
    if (!gunAud) gunAud = GetComponent<engine::AudioSource>();
    camObj = engine::GameObject::FindWithTag(tag::MainCamera);
    if (camObj) {
        cam = camObj->GetComponent<engine::Camera>();
        if (!rev) rev = camObj->GetComponentInChildren<Revolver>();
    }
    // The gun starts empty, so the first shot has to wait for a full charge.
    Unready();
    engine::Log::Info("Awake!");
}

void SecondaryRevolver::Update() {
    const float dt = engine::Time::deltaTime;
    // The trigger reads as pressed in every frame it is held, so holding it keeps firing.
    if (gunReady && NewInput::GetButtonDown("Fire1") && shootReady) Shoot();

    engine::Transform* t = transform();
    // Either the position or the rotation being back at rest is enough. Shoot does not clear
    // gunReady, so this matters after Unready; between shots the charge sets the pace.
    const bool atRest = t->localPosition() == defaultGunPos || t->localRotation() == defaultGunRot;
    if (atRest) gunReady = true;

    // Runs after the trigger check, so a shot starts recharging in the frame it was fired.
    if (!shootReady) {
        shootCharge = engine::Mathf::MoveTowards(shootCharge, kFull, kRecharge * dt);
        if (shootCharge >= kFull) shootReady = true;
    }
    t->SetLocalPosition(engine::Vector3::MoveTowards(t->localPosition(), defaultGunPos, kReturnSpeed * dt));
    t->SetLocalRotation(engine::Quaternion::RotateTowards(t->localRotation(), defaultGunRot, kReturnTurn * dt));

    if (screenMR && rev) {
        // Low below 50, mid from 50 up to just under 100, full at 100; after a shot the middle
        // picture appears at about 0.29 s. The materials are borrowed from the main revolver.
        const auto& m = shootCharge < 50 ? rev->batteryLow : shootCharge < kFull ? rev->batteryMid : rev->batteryFull;
        if (m) screenMR->SetSharedMaterial(m);
    }
}

// Putting the weapon away drops the charge, so it cannot be swapped out and back to fire sooner.
void SecondaryRevolver::OnDisable() { Unready(); }

void SecondaryRevolver::Shoot() {
    bulletForce = kShotForce;
    // The ray leaves from the camera, not the barrel, so the shot lands where the player looks;
    // the gun's own transform serves only when no camera was found.
    engine::Transform* from = camObj ? camObj->transform() : transform();
    const int mask = rev ? rev->ignoreEnemyTrigger.value : engine::Physics::DefaultRaycastLayers;
    // Must come before the impact effect is spawned: RevolverBeamParticle reads the normal from
    // this hit when it wakes.
    if (engine::Physics::Raycast(from->position(), from->forward(), hit, engine::Physics::kInfinity, mask))
        shotHitPoint = hit.point;
    if (secBeamPoint && gunBarrel)
        engine::Instantiate(secBeamPoint.get(), gunBarrel->position(), gunBarrel->rotation());
    if (secHitParticle) engine::Instantiate(secHitParticle.get(), shotHitPoint, transform()->rotation());
    shootReady = false;
    shootCharge = 0;
    if (rev && gunAud && !rev->gunShots.empty()) {
        currentGunShot = engine::Random::Range(0, static_cast<int>(rev->gunShots.size()));
        gunAud->clip = rev->gunShots[currentGunShot];
        gunAud->volume = kShotVolume;
        gunAud->pitch = engine::Random::Range(0.95f, 1.05f);
        gunAud->loop = false;
        gunAud->Play();
    }
    // Covers half the distance to the recoil view: from 90 towards 110 gives 100.
    if (cam && rev) cam->fieldOfView += (rev->recoilFOV - cam->fieldOfView) * 0.5f;
    if (rev && rev->kickBackPos) {
        // The recoil pose belongs to the main gun, so its sideways offset is mirrored, 0.2
        // becoming -0.2, while the rotation is used as it is. Update then eases the gun back,
        // covering 0.3 units in 0.1 s.
        engine::Vector3 kick = rev->kickBackPos->localPosition();
        kick.x = -kick.x;  // the other hand
        transform()->SetLocalPosition(kick);
        transform()->SetLocalRotation(rev->kickBackPos->localRotation());
    }
}

void SecondaryRevolver::PickUp() { Unready(); }

// Clears all three together: a charge left at 100 would make the gun ready again on the next
// Update.
void SecondaryRevolver::Unready() {
    gunReady = false;
    shootReady = false;
    shootCharge = 0;
}

void SecondaryRevolver::Describe(engine::Schema<SecondaryRevolver>& s) {
    s.field("rev", &SecondaryRevolver::rev)
        .field("secBeamPoint", &SecondaryRevolver::secBeamPoint)
        .field("secHitParticle", &SecondaryRevolver::secHitParticle)
        .field("gunAud", &SecondaryRevolver::gunAud)
        .op("Shoot", &SecondaryRevolver::Shoot)
        .op("PickUp", &SecondaryRevolver::PickUp)
        .op("ReadyToShoot", &SecondaryRevolver::ReadyToShoot);
}

ENGINE_REGISTER(SecondaryRevolver);

}  // namespace game
