// Checkpoints: hidden room copies, reaching, inheriting rooms, respawning and rebuilding.
#include "world/CheckPoint.h"

#include <algorithm>
#include "combat/GoreZone.h"
#include "combat/Projectile.h"
#include "combat/TimeBomb.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "player/CameraController.h"
#include "player/NewMovement.h"
#include "progress/hud/StyleHUD.h"
#include "weapons/Harpoon.h"
#include "world/Door.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
// Templates wait this far along x, switched off, so they cost nothing and are never met.
constexpr float kTemplateOffset = 10000;
// The player waits here while the rooms are rebuilt, clear of every trigger.
const Vector3 kOutOfTheWay{-1000, -1000, -1000};
// The player comes back just beside and above the checkpoint's spot, facing its way.
constexpr float kSideStep = 0.1f;      // m along the checkpoint's right
constexpr float kStandHeight = 1.25f;  // m up
constexpr float kYawNudge = 0.1f;      // degrees

std::string WithoutClone(std::string name) {
    static const std::string kClone = "(Clone)";
    for (size_t at = name.find(kClone); at != std::string::npos; at = name.find(kClone)) name.erase(at, kClone.size());
    return name;
}
}  // namespace

void CheckPoint::Start() {
    defaultRooms = rooms;
    newRooms.clear();
    for (size_t k = 0; k < defaultRooms.size(); ++k) MakeLiveCopy(k);
    player = GameObject::FindWithTag(tag::Player);
    if (GameObject* rm = GameObject::FindWithTag(tag::RoomManager)) sm = rm->GetComponent<StatsManager>();
    if (!shud)
        if (GameObject* hud = GameObject::FindWithTag(tag::StyleHUD)) shud = hud->GetComponent<StyleHUD>();
    inheritNames.clear();
    inheritParents.clear();
    for (auto& room : roomsToInherit) {
        inheritNames.push_back(room ? room->name() : std::string());
        inheritParents.emplace_back(room ? room->transform()->parent() : nullptr);
    }
}

// Handles one owned room: its gore zone charges this checkpoint, a live copy takes its
// place, and the room itself becomes the hidden template.
void CheckPoint::MakeLiveCopy(size_t index) {
    GameObject* room = defaultRooms[index].get();
    // A room holding the checkpoint itself would copy the checkpoint, whose copy would copy
    // the room again, without end.
    if (room && transform()->IsChildOf(room->transform())) {
        Log::Error("checkpoint \"" + gameObject()->name() + "\": room \"" + room->name() +
                   "\" holds the checkpoint itself; it is not rebuilt");
        defaultRooms[index] = nullptr;
        room = nullptr;
    }
    if (!room) {
        newRooms.emplace_back(nullptr);
        return;
    }
    if (auto* zone = room->GetComponent<GoreZone>()) zone->checkpoint = this;
    else Log::Error("checkpoint \"" + gameObject()->name() + "\": room \"" + room->name() + "\" has no GoreZone");
    Transform* t = room->transform();
    GameObject* copy = Instantiate(room, t->position(), t->rotation(), t->parent());
    newRooms.emplace_back(copy);
    room->SetActive(false);
    if (copy) copy->SetActive(true);
    t->SetPosition(t->position() + Vector3(kTemplateOffset, 0, 0));
}

bool CheckPoint::IsOthersTemplate(const GameObject* room) const {
    if (!room) return false;
    for (CheckPoint* other : FindObjectsOfType<CheckPoint>(true)) {
        if (other == this) continue;
        for (auto& kept : other->defaultRooms)
            if (kept.get() == room) return true;
    }
    return false;
}

void CheckPoint::OnTriggerEnter(Collider& other) {
    if (activated || !other.gameObject()->CompareTag(tag::Player)) return;
    if (GameObject* rm = GameObject::FindWithTag(tag::RoomManager)) sm = rm->GetComponent<StatsManager>();
    if (sm) sm->currentCheckPoint = this;
    activated = true;
    if (auto* aud = GetComponent<AudioSource>(); aud && aud->isActiveAndEnabled()) aud->Play();
    if (graphic) Destroy(graphic.get());
    if (sm) stylePoints = sm->stylePoints;
    // Kills made here before now belong to the run up to this checkpoint.
    restartDeaths = 0;
    if (!shud)
        if (GameObject* hud = GameObject::FindWithTag(tag::StyleHUD)) shud = hud->GetComponent<StyleHUD>();

    for (size_t k = 0; k < inheritNames.size() && k < inheritParents.size(); ++k) {
        Transform* parent = inheritParents[k].get();
        if (!parent) continue;
        const std::string wanted = WithoutClone(inheritNames[k]);
        GameObject* target = nullptr;
        // Copied from the end: the newest copy of the room is the one the player has seen.
        std::vector<Transform*> children = parent->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            GameObject* child = (*it)->gameObject();
            if (WithoutClone(child->name()) != wanted || child->pendingDestroy()) continue;
            // The earlier checkpoint's hidden copy shares the name and the parent: leave it be.
            if (IsOthersTemplate(child)) continue;
            if (!target) target = child;
            else Destroy(child);
        }
        if (target) InheritRoom(target);
    }
}

void CheckPoint::InheritRoom(GameObject* targetRoom) {
    if (!targetRoom || IsOthersTemplate(targetRoom)) return;
    defaultRooms.emplace_back(targetRoom);
    MakeLiveCopy(defaultRooms.size() - 1);
}

void CheckPoint::OnRespawn() {
    if (!player) player = GameObject::FindWithTag(tag::Player);
    if (player) player->transform()->SetPosition(kOutOfTheWay);
    i = 0;
    if (!sm)
        if (GameObject* rm = GameObject::FindWithTag(tag::RoomManager)) sm = rm->GetComponent<StatsManager>();
    if (sm) {
        sm->kills -= restartDeaths;
        sm->stylePoints = stylePoints;
    }
    restartDeaths = 0;
    if (!shud)
        if (GameObject* hud = GameObject::FindWithTag(tag::StyleHUD)) shud = hud->GetComponent<StyleHUD>();
    if (shud) shud->ComboOver();
    for (auto& door : doorsToUnlock) {
        if (!door) continue;
        if (door->locked) door->Unlock();
        if (door->startOpen) door->Open(false, false);
    }
    // Shots still flying would land in the rebuilt rooms.
    for (Projectile* shot : FindObjectsOfType<Projectile>()) Destroy(shot->gameObject());
    // So would bolts stuck about the old rooms; they go without their blasts.
    for (Harpoon* bolt : FindObjectsOfType<Harpoon>()) {
        if (TimeBomb* bomb = bolt->GetComponentInChildren<TimeBomb>(true)) bomb->dontExplode = true;
        Destroy(bolt->gameObject());
    }
    if (defaultRooms.empty()) PlacePlayer();
    else ResetRoom();
    Log::Info("respawned at checkpoint \"" + gameObject()->name() + "\", " + std::to_string(defaultRooms.size()) +
              " room(s) rebuilt");
}

// Handles one rebuilt room: the live copy goes, a fresh one comes from the template at its place.
void CheckPoint::RebuildRoom(size_t index) {
    GameObject* templ = index < defaultRooms.size() ? defaultRooms[index].get() : nullptr;
    if (!templ) return;
    if (newRooms.size() <= index) newRooms.resize(index + 1);
    GameObject* live = newRooms[index].get();
    // A slot whose copy became another checkpoint's template belongs to that checkpoint now.
    if (IsOthersTemplate(live)) return;
    Vector3 place = templ->transform()->position() - Vector3(kTemplateOffset, 0, 0);
    if (live) {
        place = live->transform()->position();
        Destroy(live);
    }
    GameObject* fresh = Instantiate(templ, place, templ->transform()->rotation(), templ->transform()->parent());
    newRooms[index] = fresh;
    if (fresh) fresh->SetActive(true);
}

void CheckPoint::ResetRoom() {
    for (; i < static_cast<int>(defaultRooms.size()); ++i) RebuildRoom(static_cast<size_t>(i));
    i = 0;
    PlacePlayer();
}

void CheckPoint::PlacePlayer() {
    if (toActivate) toActivate->SetActive(true);
    if (!player) player = GameObject::FindWithTag(tag::Player);
    if (!player) return;
    player->transform()->SetPosition(transform()->position() + transform()->right() * kSideStep +
                                     Vector3::up() * kStandHeight);
    if (auto* body = player->GetComponent<Rigidbody>()) body->SetVelocity(Vector3::zero());
    CameraController* cc = nullptr;
    if (GameObject* cam = GameObject::FindWithTag(tag::MainCamera)) cc = cam->GetComponent<CameraController>();
    if (cc) {
        cc->rotationY = transform()->eulerAngles().y + kYawNudge;
        cc->rotationX = 0;
    }
    if (!nm) nm = player->GetComponent<NewMovement>();
    if (nm) {
        if (!nm->enabled()) nm->SetEnabled(true);
        nm->Respawn();
        nm->GetHealth(0, true);
    }
    if (cc) cc->cameraShaking = 0;
}

void CheckPoint::UpdateRooms() {
    for (size_t k = 0; k < defaultRooms.size(); ++k) RebuildRoom(k);
    i = 0;
}

void CheckPoint::Describe(Schema<CheckPoint>& s) {
    s.field("toActivate", &CheckPoint::toActivate)
        .field("rooms", &CheckPoint::rooms)
        .field("roomsToInherit", &CheckPoint::roomsToInherit)
        .field("doorsToUnlock", &CheckPoint::doorsToUnlock)
        .field("graphic", &CheckPoint::graphic)
        .field("sm", &CheckPoint::sm)
        .field("activated", &CheckPoint::activated)
        .field("restartDeaths", &CheckPoint::restartDeaths)
        .field("stylePoints", &CheckPoint::stylePoints)
        .op("OnRespawn", &CheckPoint::OnRespawn)
        .op("UpdateRooms", &CheckPoint::UpdateRooms)
        .op("ResetRoom", &CheckPoint::ResetRoom)
        .op("InheritRoom", &CheckPoint::InheritRoom);
}

ENGINE_REGISTER(CheckPoint);

}  // namespace game
