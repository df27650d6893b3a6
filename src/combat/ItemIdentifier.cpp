// Item and socket data, and the socket's check.
#include "combat/ItemIdentifier.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Schema.h"
#include "world/ActivateArena.h"
#include "world/Door.h"

namespace game {

// Turns what a socket holds into the state of the things around it. ItemPlaceZone::Start finds the
// collider and runs CheckItem once; nothing here polls, so whoever changes the contents must call
// it again. CheckItem picks an item among the socket's children and takes one of three paths, for
// the right item, a wrong one or none, driving its lists through helpers that skip null entries.
void ItemIdentifier::Describe(engine::Schema<ItemIdentifier>& s) {
    s.field("itemType", &ItemIdentifier::itemType)
        .field("pickedUp", &ItemIdentifier::pickedUp)
        .field("reverseTransformSettings", &ItemIdentifier::reverseTransformSettings)
        .field("putDownPosition", &ItemIdentifier::putDownPosition)
        .field("putDownRotation", &ItemIdentifier::putDownRotation)
        .field("putDownScale", &ItemIdentifier::putDownScale)
        .field("pickUpSound", &ItemIdentifier::pickUpSound);
}

namespace {
void SetAll(const std::vector<engine::Ref<engine::GameObject>>& list, bool on) {
    for (const auto& go : list)
        if (go) go->SetActive(on);
}
void SetFlags(const std::vector<engine::Ref<ArenaStatus>>& list, bool on) {
    for (const auto& a : list)
        if (a) a->activated = on;
}
}  // namespace

void ItemPlaceZone::Start() {
    if (!col) col = GetComponent<engine::Collider>();
    CheckItem();
}

void ItemPlaceZone::CheckItem() {
    ItemIdentifier* item = nullptr;
    // The first child item not marked pickedUp is the one judged, so an item being put in must
    // have that mark cleared before the check.
    for (ItemIdentifier* id : GetComponentsInChildren<ItemIdentifier>(true))
        if (!id->pickedUp) {
            item = id;
            break;
        }
    // A red skull in a socket that wants a blue one leaves filled false but still counts as an
    // item, which selects the failure branch.
    filled = item && item->itemType == acceptedItemType;
    if (filled) {
        SetAll(activateOnSuccess, true);
        SetAll(deactivateOnSuccess, false);
        // The right item opens its doors even while an arena holds them locked.
        for (const auto& d : doors)
            if (d) d->Open(false, true);
        for (const auto& d : reverseDoors)
            if (d) d->Close(false);
        SetFlags(arenaStatuses, true);
        SetFlags(reverseArenaStatuses, false);
    } else if (item) {
        // Doors, flags and success objects are left as they were, which relies on a check of the
        // empty socket having reset them before this item came.
        SetAll(activateOnFailure, true);
    } else {
        SetAll(activateOnSuccess, false);
        SetAll(activateOnFailure, false);
        SetAll(deactivateOnSuccess, true);
        // The position tests skip doors already in place, so the check at start does not close a
        // closed door again.
        for (const auto& d : doors)
            if (d && !d->AtClosedPos()) d->Close(false);
        for (const auto& d : reverseDoors)
            if (d && !d->AtOpenPos()) d->Open(false, true);
        SetFlags(arenaStatuses, false);
        SetFlags(reverseArenaStatuses, true);
    }
    // A socket holding anything takes nothing more until it is emptied.
    if (col) col->SetEnabled(!item);
}

void ItemPlaceZone::Describe(engine::Schema<ItemPlaceZone>& s) {
    s.field("acceptedItemType", &ItemPlaceZone::acceptedItemType)
        .field("activateOnSuccess", &ItemPlaceZone::activateOnSuccess)
        .field("deactivateOnSuccess", &ItemPlaceZone::deactivateOnSuccess)
        .field("activateOnFailure", &ItemPlaceZone::activateOnFailure)
        .field("doors", &ItemPlaceZone::doors)
        .field("reverseDoors", &ItemPlaceZone::reverseDoors)
        .field("arenaStatuses", &ItemPlaceZone::arenaStatuses)
        .field("reverseArenaStatuses", &ItemPlaceZone::reverseArenaStatuses)
        .field("col", &ItemPlaceZone::col)
        .field("filled", &ItemPlaceZone::filled)
        .op("CheckItem", &ItemPlaceZone::CheckItem);
}

ENGINE_REGISTER(ItemIdentifier);
ENGINE_REGISTER(ItemPlaceZone);

}  // namespace game
