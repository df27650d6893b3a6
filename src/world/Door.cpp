// Doors: request counting, sliding, locks with their lights and sounds, sub-door counting.
#include "world/Door.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/render/Light.h"
#include "engine/render/Occlusion.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "player/CameraController.h"
#include "world/BigDoor.h"
#include "world/DoorController.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
constexpr const char* kEmissive = "_EmissiveColor";
constexpr Color kLockedLights{1, 0, 0, 1};
constexpr float kArrivalDistance = 0.1f;  // closer than this the sliding door snaps home (units)
constexpr float kMovingShake = 0.05f;     // camera shake per frame while a heavy door moves
constexpr float kLockPitch = 0.2f;        // the lock sound low when the barrier goes up ...
constexpr float kUnlockPitch = 0.5f;      // ... and higher when it drops
}  // namespace

// Sets up one of two kinds of door: with bigDoorController the BigDoor leaves below it do the
// moving, otherwise this object slides itself. Child locks and controllers are gathered for both
// kinds.
void Door::Start() {
    nmo = GetComponent<NavMeshObstacle>();
    if (nmo) nmo->SetEnabled(false);
    occpor = GetComponentInChildren<OcclusionPortal>(true);
    if (bigDoorController) {
        bdoors.clear();
        for (BigDoor* leaf : GetComponentsInChildren<BigDoor>(true)) bdoors.emplace_back(leaf);
    } else {
        aud = GetComponent<AudioSource>();
        // gotPos can already be true here, because Open and Close take the positions themselves
        // when they run first. Taking them again could record a moved door's place as the closed
        // one.
        if (!gotPos) {
            GetPos();
        } else if (openPosRelative == Vector3::zero()) {
            openPosRelative = transform()->localPosition() + openPos;
        }
    }
    if (noPass && transform()->childCount() > 0) aud2 = transform()->GetChild(0)->gameObject()->GetComponent<AudioSource>();
    if (openLight && !startOpen) openLight->SetEnabled(false);

    locks.clear();
    for (DoorLock* lock : GetComponentsInChildren<DoorLock>(true)) {
        // The search includes the door's own object. A lock there reports this door to an outer
        // one; locks further down belong to sub-doors and report to this door.
        if (lock->gameObject() == gameObject()) {
            thisLock = lock;
        } else {
            locks.emplace_back(lock);
            lock->parentDoor = this;
        }
    }
    docons.clear();
    if (bigDoorController) {
        for (DoorController* dcon : GetComponentsInChildren<DoorController>(true)) docons.emplace_back(dcon);
    } else if (Transform* parent = transform()->parent()) {
        for (DoorController* dcon : parent->gameObject()->GetComponentsInChildren<DoorController>(true))
            docons.emplace_back(dcon);
    }
    // A door with sub-door locks keeps its controllers off until LockOpen has counted every lock.
    // The saved states make sure that only those that were on come back: with states 1 and 0, just
    // the first does.
    if (!locks.empty() && !docons.empty()) {
        origDoconStates.clear();
        for (auto& dcon : docons) {
            origDoconStates.push_back(dcon && dcon->gameObject()->activeSelf() ? 1 : 0);
            if (dcon) dcon->gameObject()->SetActive(false);
        }
    }
    if (lightsMeshRenderer)
        if (auto material = lightsMeshRenderer->sharedMaterial(); material && material->HasProperty(kEmissive)) {
            // The normal colour is read from the shared material, which ShowLights never changes,
            // so it is still the original even when the lights start red.
            lightsColor = material->GetColor(kEmissive);
            ShowLights(noPass && noPass->activeSelf());
        }
    // No request is counted for a door that starts open, so the first Open call still runs in
    // full.
    if (startOpen) {
        open = true;
        if (occpor) occpor->open = true;
    }
}

// Handles the closed and open places of a sliding door, once.
void Door::GetPos() {
    gotPos = true;
    closedPos = transform()->localPosition();
    openPosRelative = closedPos + openPos;
    if (startOpen) transform()->SetLocalPosition(openPosRelative);
}

// An exact comparison works because Update finally puts the door on targetPos itself, not merely
// near it.
bool Door::AtClosedPos() const { return transform()->localPosition() == closedPos; }
bool Door::AtOpenPos() const { return transform()->localPosition() == closedPos + openPos; }

void Door::Update() {
    // Leaves swing on their own; the doorway they guard is carved whenever they are shut.
    if (bigDoorController) {
        // The obstacle has to be the opposite of open, so equal values mean it is out of date; it
        // is switched only then.
        if (nmo && nmo->enabled() == open) nmo->SetEnabled(!open);
        return;
    }
    if (inPos) return;
    const Vector3 here = Vector3::MoveTowards(transform()->localPosition(), targetPos, speed * Time::deltaTime);
    transform()->SetLocalPosition(here);
    if (screenShake) {
        if (!cc)
            if (GameObject* cam = GameObject::FindWithTag(tag::MainCamera)) cc = cam->GetComponent<CameraController>();
        if (cc) cc->CameraShake(kMovingShake);
    }
    // With 0.04 units left the door is set on its goal at once; at 0.1 or more it keeps sliding
    // next frame.
    if (Vector3::Distance(here, targetPos) >= kArrivalDistance) return;
    transform()->SetLocalPosition(targetPos);
    inPos = true;
    // Plays on arrival at either end and replaces the looping movement sound.
    if (aud && closeSound) {
        aud->clip = closeSound;
        aud->loop = false;
        if (aud->isActiveAndEnabled()) aud->Play();
    }
    const bool closed = AtClosedPos();
    if (nmo) {
        nmo->SetEnabled(closed);
        if (closed && openLight) openLight->SetEnabled(false);
    }
    // The portal shuts only once the door is home, while Open opens it before any movement, so the
    // view through the doorway is there during the whole slide.
    if (closed && occpor) occpor->open = false;
}

DoorController* Door::ControllerOf() const {
    if (bigDoorController) return GetComponentInChildren<DoorController>(true);
    Transform* parent = transform()->parent();
    return parent ? parent->gameObject()->GetComponentInChildren<DoorController>(true) : nullptr;
}

// Ordinary calls are counted, and only the first one does the work. Two callers bring requests to
// 2; the first Close then leaves 1 and the door stays open. A skull call comes from LockOpen,
// never stops early, and adds a request only if there are controllers and none of them is active.
void Door::Open(bool enemy, bool skull) {
    if (!skull) {
        if (++requests != 1) return;  // already open for someone else
    } else if (!docons.empty()) {
        bool anyActive = false;
        for (auto& dcon : docons)
            if (dcon && dcon->gameObject()->activeInHierarchy()) anyActive = true;
        if (!anyActive) ++requests;
    }
    open = true;
    if (occpor) occpor->open = true;

    // The player opening a door closes the other occupancy doors left standing open.
    if (!enemy) {
        for (Door* other : FindObjectsOfType<Door>()) {
            if (other == this || other->startOpen) continue;
            if (!other->bigDoorController && other->AtClosedPos()) continue;
            DoorController* dcon = other->ControllerOf();
            // Close(false) takes off a single request, so a door held by two callers stays open.
            // One with an enemy in its controller is left alone.
            if (dcon && dcon->type == DoorController::kOccupancy && !dcon->enemyIn) other->Close(false);
        }
    }

    if (bigDoorController) {
        for (auto& leaf : bdoors) {
            if (!leaf) continue;
            leaf->reverseDirection = reverseDirection;
            leaf->Open();
        }
    } else {
        if (!gotPos) GetPos();
        if (aud && openSound) {
            aud->clip = openSound;
            // Loops only when a closeSound exists, since that clip is what ends the loop on
            // arrival.
            aud->loop = closeSound != nullptr;
            if (aud->isActiveAndEnabled()) aud->Play();
        }
        inPos = false;
        targetPos = openPosRelative;
    }
    for (auto& room : activatedRooms)
        if (room) room->SetActive(true);
    if (openLight) openLight->SetEnabled(true);
    if (thisLock) thisLock->Open();
}

void Door::Close(bool force) {
    // Has to come before startOpen is cleared below: GetPos reads that flag to put a door that
    // starts open in its open place.
    if (!bigDoorController && !gotPos) GetPos();
    // From 3 requests, two plain calls leave 1 and the third shuts the door. A forced call shuts
    // it at once and drops the count to 0.
    if (requests >= 2 && !force) {
        --requests;
        return;
    }
    open = false;
    if (force) requests = 0;
    else if (requests > 0) --requests;
    // From now on it counts as an ordinary door, which the sweep in Open may close.
    startOpen = false;
    if (bigDoorController) {
        for (auto& leaf : bdoors) {
            if (!leaf) continue;
            // The leaf arrives later, on its own time, so it gets the light to switch off then.
            if (openLight) leaf->openLight = openLight;
            leaf->Close();
        }
    } else {
        if (aud && openSound) {
            aud->clip = openSound;
            if (aud->isActiveAndEnabled()) aud->Play();
        }
        inPos = false;
        targetPos = closedPos;
    }
    if (thisLock) thisLock->Close();
}

void Door::ShowLights(bool red) {
    if (!lightsMeshRenderer) return;
    auto material = lightsMeshRenderer->sharedMaterial();
    if (!material || !material->HasProperty(kEmissive)) return;
    MaterialPropertyBlock block;
    // The block is read first to keep the renderer's other overrides; writing to the block leaves
    // other users of the material unchanged.
    lightsMeshRenderer->GetPropertyBlock(block);
    block.SetColor(kEmissive, red ? kLockedLights : lightsColor);
    lightsMeshRenderer->SetPropertyBlock(block);
}

void Door::PlayLockSound(float pitch) {
    if (!aud2 || !aud2->isActiveAndEnabled()) return;
    aud2->pitch = pitch;
    aud2->Play();
}

void Door::Lock() {
    if (locked) return;
    locked = true;
    if (noPass) noPass->SetActive(true);
    if (bigDoorController) {
        for (auto& leaf : bdoors)
            if (leaf && leaf->open) {
                // One open leaf is enough. Without the break, each further open leaf would take
                // off another request.
                Close(false);
                break;
            }
    } else if (!AtClosedPos()) {
        Close(false);
    }
    PlayLockSound(kLockPitch);
    ShowLights(true);
}

void Door::Unlock() {
    // Silent when the door was not locked, though the barrier and lights are reset either way.
    if (locked) PlayLockSound(kUnlockPitch);
    locked = false;
    if (noPass) noPass->SetActive(false);
    ShowLights(false);
}

// Closing a door does not switch these rooms off; that happens only through this call.
void Door::Optimize() {
    for (auto& room : deactivatedRooms)
        if (room) room->SetActive(false);
}

void Door::LockOpen() {
    ++openLocks;
    // Acts only at the moment the count is reached: with 3 locks the first two calls just count.
    if (openLocks != static_cast<int>(locks.size())) return;
    // The controllers come back before Open, whose skull path looks for an active one to decide
    // whether to add a request.
    for (size_t i = 0; i < docons.size(); ++i)
        if (docons[i] && i < origDoconStates.size() && origDoconStates[i]) docons[i]->gameObject()->SetActive(true);
    Open(false, true);
}

void Door::LockClose() {
    // Read before the count drops. With 2 locks, going from 2 to 1 forces the door shut, and going
    // from 1 to 0 does nothing more.
    const bool wasAllOpen = openLocks == static_cast<int>(locks.size());
    --openLocks;
    if (wasAllOpen) Close(true);
}

void Door::Describe(Schema<Door>& s) {
    s.field("bigDoorController", &Door::bigDoorController)
        .field("openPos", &Door::openPos)
        .field("startOpen", &Door::startOpen)
        .field("speed", &Door::speed)
        .field("reverseDirection", &Door::reverseDirection)
        .field("openSound", &Door::openSound)
        .field("closeSound", &Door::closeSound)
        .field("noPass", &Door::noPass)
        .field("locked", &Door::locked)
        .field("activatedRooms", &Door::activatedRooms)
        .field("deactivatedRooms", &Door::deactivatedRooms)
        .field("openLight", &Door::openLight)
        .field("screenShake", &Door::screenShake)
        .field("lightsMeshRenderer", &Door::lightsMeshRenderer)
        .field("gotPos", &Door::gotPos)
        .field("closedPos", &Door::closedPos)
        .field("openPosRelative", &Door::openPosRelative)
        .field("open", &Door::open)
        .field("requests", &Door::requests)
        .op("Close", &Door::Close)
        .op("Lock", &Door::Lock)
        .op("Unlock", &Door::Unlock)
        .op("Optimize", &Door::Optimize)
        .op("LockOpen", &Door::LockOpen)
        .op("LockClose", &Door::LockClose);
}

// parentDoor is filled in by the outer door's Start; a lock without one counts for nothing.
void DoorLock::Open() {
    if (parentDoor) parentDoor->LockOpen();
}

void DoorLock::Close() {
    if (parentDoor) parentDoor->LockClose();
}

void DoorLock::Describe(Schema<DoorLock>& s) {
    s.field("parentDoor", &DoorLock::parentDoor).op("Open", &DoorLock::Open).op("Close", &DoorLock::Close);
}

ENGINE_REGISTER(Door);
ENGINE_REGISTER(DoorLock);

}  // namespace game
