// Arm variants, shared cooldowns and the shop count.
#include "combat/FistControl.h"
#include "combat/ItemIdentifier.h"
#include "combat/Punch.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr float kFistCooldownFloor = -1;   // the cooldown decays while above this
constexpr float kFistDecay = 2;            // per second
constexpr float kWeightDecayBase = 0.1f, kWeightDecayShare = 0.5f;  // per second
}  // namespace

// The clamp keeps later requests balanced. If a stray stop left the count at -1, two ShopMode
// calls would bring it only to 1, and the first StopShop would end shopping while one request was
// still open.
int ShopStopCount(int requests) { return requests > 0 ? requests - 1 : 0; }

void FistControl::Start() { ResetFists(); }

void FistControl::Update() {
    const float dt = engine::Time::deltaTime;
    // The target is 0, not the floor: 1 takes half a second to run out, and a value between -1 and
    // 0 climbs back to 0. A value of -1 or less is left as it is.
    if (fistCooldown > kFistCooldownFloor) fistCooldown = engine::Mathf::MoveTowards(fistCooldown, 0, kFistDecay * dt);
    // The heavier the cooldown, the faster it falls: at 2 it loses 1.1 per second, at 0.2 only
    // 0.2. The constant part lets it reach zero; the proportional part alone would slow down
    // without end.
    if (weightCooldown > 0)
        weightCooldown = engine::Mathf::MoveTowards(weightCooldown, 0,
                                                    dt * (weightCooldown * kWeightDecayShare + kWeightDecayBase));
}

// Undoes the held state in one pass. The reference is cleared before the early return, so
// heldObject is null afterwards whether or not there was an item.
void FistControl::DropHeldItem() {
    engine::GameObject* item = heldObject.get();
    heldObject = nullptr;
    if (!item) return;
    // Goes through the whole list, hidden arms included, because the item stays held across arm
    // switches and a hidden arm may still refer to it.
    for (auto& arm : spawnedArms)
        if (auto* punch = arm ? arm->GetComponent<Punch>() : nullptr) punch->ForgetHeldItem();
    item->transform()->SetParent(nullptr, true);
    item->SetLayer(layer::LooseItem);
    if (auto* id = item->GetComponent<ItemIdentifier>()) id->pickedUp = false;
    if (auto* body = item->GetComponentInChildren<engine::Rigidbody>(true)) body->SetKinematic(false);
    if (auto* c = item->GetComponentInChildren<engine::Collider>(true)) c->SetEnabled(true);
    // Sent last, so the item gets the message when it is already unparented, on the loose layer
    // and physical again.
    item->SendMessage(message::PutDown);
}

// A held item is dropped first: it belongs to the level, not to the arm being replaced.
void FistControl::ResetFists() {
    // Must run while spawnedArms is still filled, since those are the arms told to forget the
    // item.
    DropHeldItem();
    // With use_real the list holds blueArm itself, which has to survive because it is used again
    // just below.
    for (auto& arm : spawnedArms)
        if (arm && !(use_real && arm.get() == blueArm.get())) engine::Destroy(arm.get());
    spawnedArms.clear();
    spawnedArmNums.clear();
    engine::GameObject* arm = nullptr;
    if (use_real) arm = blueArm.get();
    else if (blueArm) arm = engine::Instantiate(blueArm.get(), transform());
    // Both lists grow together: slot i of spawnedArmNums is the variant number of slot i of
    // spawnedArms. Without a blueArm both stay empty, and the ForceArm call below changes nothing.
    if (arm) {
        spawnedArms.emplace_back(arm);
        spawnedArmNums.push_back(0);
    }
    for (auto& panel : fistPanels)
        if (panel) panel->SetActive(false);
    ForceArm(0, false);
}

// Turns a variant number into a list slot. With numbers {0, 2}, variant 2 gives slot 1; an unknown
// variant falls back to slot 0, and of duplicates the last one wins.
void FistControl::ForceArm(int varNum, bool animation) {
    int index = 0;
    for (size_t i = 0; i < spawnedArmNums.size(); ++i)
        if (spawnedArmNums[i] == varNum) index = static_cast<int>(i);
    ArmChange(index);
    // ArmChange ignores a slot outside the list, so the slot is tested again here before the arm
    // is used.
    if (!animation || index >= static_cast<int>(spawnedArms.size()) || !spawnedArms[static_cast<size_t>(index)]) return;
    if (auto* punch = spawnedArms[static_cast<size_t>(index)]->GetComponent<Punch>()) punch->EquipAnimation();
    if (auto* aud = GetComponent<engine::AudioSource>()) aud->Play();
}

// Takes a slot in spawnedArms, not a variant number; a slot out of range leaves the current arm as
// it is.
void FistControl::ArmChange(int orderNum) {
    if (orderNum < 0 || orderNum >= static_cast<int>(spawnedArms.size())) return;
    // ResetFists shortens the list without resetting currentOrderNum, so the old slot may lie past
    // the end: slot 2, say, when one arm is left.
    if (currentOrderNum >= 0 && currentOrderNum < static_cast<int>(spawnedArms.size()) &&
        spawnedArms[static_cast<size_t>(currentOrderNum)])
        spawnedArms[static_cast<size_t>(currentOrderNum)]->SetActive(false);
    // Comes after the hiding step, so choosing the current slot again still ends with that arm
    // shown. While fistShown is false the new arm stays hidden until YesFist.
    if (auto& arm = spawnedArms[static_cast<size_t>(orderNum)]) arm->SetActive(fistShown);
    currentOrderNum = orderNum;
}

void FistControl::YesFist() {
    fistShown = true;
    if (currentOrderNum < static_cast<int>(spawnedArms.size()))
        if (auto& arm = spawnedArms[static_cast<size_t>(currentOrderNum)]) arm->SetActive(true);
}

void FistControl::NoFist() {
    fistShown = false;
    if (currentOrderNum < static_cast<int>(spawnedArms.size()))
        if (auto& arm = spawnedArms[static_cast<size_t>(currentOrderNum)]) arm->SetActive(false);
}

void FistControl::ShopMode() {
    shopping = true;
    ++shopRequests;
}

void FistControl::StopShop() {
    shopRequests = ShopStopCount(shopRequests);
    // Two ShopMode calls need two stops: the first leaves the count at 1 and shopping on, the
    // second reaches 0 and ends it.
    if (shopRequests <= 0) shopping = false;
}

void FistControl::Describe(engine::Schema<FistControl>& s) {
    s.field("blueArm", &FistControl::blueArm)
        .field("use_real", &FistControl::use_real)
        .field("spawnedArms", &FistControl::spawnedArms)
        .field("spawnedArmNums", &FistControl::spawnedArmNums)
        .field("currentOrderNum", &FistControl::currentOrderNum)
        .field("fistPanels", &FistControl::fistPanels)
        .field("heldObject", &FistControl::heldObject)
        .field("fistCooldown", &FistControl::fistCooldown)
        .field("weightCooldown", &FistControl::weightCooldown)
        .field("shopping", &FistControl::shopping)
        .field("shopRequests", &FistControl::shopRequests)
        .field("activated", &FistControl::activated)
        .field("fistShown", &FistControl::fistShown)
        .op("ResetFists", &FistControl::ResetFists)
        .op("ArmChange", &FistControl::ArmChange)
        .op("YesFist", &FistControl::YesFist)
        .op("NoFist", &FistControl::NoFist)
        .op("ShopMode", &FistControl::ShopMode)
        .op("StopShop", &FistControl::StopShop);
}

ENGINE_REGISTER(FistControl);

}  // namespace game
