// A door between rooms: a sliding door that moves its own object, or the controller of a
// pair of rotating leaves (BigDoor). Opening is request-counted (only the first request
// opens, only the last release closes); arenas lock and unlock it; sub-doors below it
// (DoorLock) keep its controllers off until every one is open. While it rests closed its
// navigation obstacle carves the mesh and its occlusion portal is shut.
#pragma once
#include <memory>
#include <vector>
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioClip;
class AudioSource;
class Light;
class MeshRenderer;
class NavMeshObstacle;
class OcclusionPortal;
}  // namespace engine

namespace game {

class BigDoor;
class CameraController;
class DoorController;
class DoorLock;

class Door : public engine::Behaviour {
public:
    // Level data.
    bool bigDoorController = false;
    engine::Vector3 openPos;  // offset from the closed position to the open one
    bool startOpen = false;
    float speed = 10;  // sliding, units per second
    bool reverseDirection = false;
    std::shared_ptr<engine::AudioClip> openSound, closeSound;
    engine::Ref<engine::GameObject> noPass;  // the barrier shown while locked
    bool locked = false;
    std::vector<engine::Ref<engine::GameObject>> activatedRooms, deactivatedRooms;
    engine::Ref<engine::Light> openLight;
    bool screenShake = false;
    engine::Ref<engine::MeshRenderer> lightsMeshRenderer;

    // Running state.
    std::vector<engine::Ref<BigDoor>> bdoors;
    bool open = false;
    bool gotPos = false;
    engine::Vector3 closedPos, openPosRelative, targetPos;
    bool inPos = true;
    int requests = 0;
    engine::Ref<engine::AudioSource> aud, aud2;
    engine::Ref<engine::NavMeshObstacle> nmo;
    engine::Ref<engine::OcclusionPortal> occpor;
    engine::Ref<CameraController> cc;
    engine::Ref<DoorLock> thisLock;
    std::vector<engine::Ref<DoorLock>> locks;
    int openLocks = 0;
    std::vector<engine::Ref<DoorController>> docons;
    std::vector<int> origDoconStates;
    engine::Color lightsColor;

    void Start() override;
    void Update() override;

    // enemy: an enemy opens it, other doors are left alone; skull: forced, past the count.
    void Open(bool enemy, bool skull);
    void Close(bool force);
    void Lock();
    void Unlock();
    void Optimize();
    void LockOpen();
    void LockClose();

    bool AtClosedPos() const;
    bool AtOpenPos() const;

    static void Describe(engine::Schema<Door>& s);

private:
    void GetPos();
    void ShowLights(bool red);
    void PlayLockSound(float pitch);
    DoorController* ControllerOf() const;
};

// The link from a sub-door to the door it unlocks; the outer door sets parentDoor.
class DoorLock : public engine::Behaviour {
public:
    engine::Ref<Door> parentDoor;
    void Open();
    void Close();
    static void Describe(engine::Schema<DoorLock>& s);
};

}  // namespace game
