// Screen zones: holster on entry, tap with the arm, unholster on exit.
#include "world/ScreenZone.h"

#include "combat/FistControl.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Schema.h"
#include "weapons/GunControl.h"
#include "world/Names.h"

using namespace engine;

namespace game {

bool ScreenZone::FindPlayerParts(Collider& other) {
    GameObject* go = other.gameObject();
    if (!go->CompareTag(tag::Player)) return false;
    if (!gc) gc = go->GetComponentInChildren<GunControl>(true);
    if (!pun) pun = go->GetComponentInChildren<FistControl>(true);
    return true;
}

void ScreenZone::OnTriggerEnter(Collider& other) {
    // Only the player's body counts: its feet and wall triggers are not tagged.
    if (inUse || !FindPlayerParts(other)) return;
    inUse = true;
    if (gc) gc->NoWeapon();
    if (pun) pun->ShopMode();
}

void ScreenZone::OnTriggerExit(Collider& other) {
    if (!inUse || !FindPlayerParts(other)) return;
    inUse = false;
    if (gc) gc->YesWeapon();
    if (pun) pun->StopShop();
}

void ScreenZone::Describe(Schema<ScreenZone>& s) {
    s.field("gc", &ScreenZone::gc).field("pun", &ScreenZone::pun).field("inUse", &ScreenZone::inUse);
}

ENGINE_REGISTER(ScreenZone);

}  // namespace game
