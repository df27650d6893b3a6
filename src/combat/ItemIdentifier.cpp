// Item and socket data, and the socket's check.
#include "combat/ItemIdentifier.h"
#include "engine/scene/Schema.h"

namespace game {

void ItemIdentifier::Describe(engine::Schema<ItemIdentifier>& s) {
    s.field("itemType", &ItemIdentifier::itemType)
        .field("pickedUp", &ItemIdentifier::pickedUp)
        .field("reverseTransformSettings", &ItemIdentifier::reverseTransformSettings)
        .field("putDownPosition", &ItemIdentifier::putDownPosition)
        .field("putDownRotation", &ItemIdentifier::putDownRotation)
        .field("putDownScale", &ItemIdentifier::putDownScale)
        .field("pickUpSound", &ItemIdentifier::pickUpSound);
}

void ItemPlaceZone::CheckItem() {
    bool has = false;
    for (ItemIdentifier* item : GetComponentsInChildren<ItemIdentifier>(true))
        if (item->gameObject() != gameObject() && !item->pickedUp && item->itemType == acceptedItemType) has = true;
    if (has == filled) return;
    filled = has;
    for (auto& go : activateOnSuccess)
        if (go) go->SetActive(has);
    for (auto& go : deactivateOnSuccess)
        if (go) go->SetActive(!has);
}

void ItemPlaceZone::Describe(engine::Schema<ItemPlaceZone>& s) {
    s.field("acceptedItemType", &ItemPlaceZone::acceptedItemType)
        .field("activateOnSuccess", &ItemPlaceZone::activateOnSuccess)
        .field("deactivateOnSuccess", &ItemPlaceZone::deactivateOnSuccess)
        .field("filled", &ItemPlaceZone::filled)
        .op("CheckItem", &ItemPlaceZone::CheckItem);
}

ENGINE_REGISTER(ItemIdentifier);
ENGINE_REGISTER(ItemPlaceZone);

}  // namespace game
