// The player's arm holder (under the camera): owns the spawned arm variants, the shared
// punch cooldowns, the held item across arm switches and the shop-mode request count.
// Death hides the current arm, respawn and the start trigger show it; shop terminals call
// ShopMode and StopShop; the pause manager clears activated.
#pragma once
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioSource;
}

namespace game {

class WeaponHUD;

class FistControl : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> blueArm;  // the default arm template (variant 0)
    bool use_real = false;                    // use blueArm itself as variant 0
    std::vector<engine::Ref<engine::GameObject>> spawnedArms;
    std::vector<int> spawnedArmNums;
    int currentOrderNum = 0;
    std::vector<engine::Ref<engine::GameObject>> fistPanels;
    engine::Ref<engine::GameObject> heldObject;
    float fistCooldown = 0, weightCooldown = 0;
    bool shopping = false;
    int shopRequests = 0;
    bool activated = true;
    bool fistShown = true;

    void Start() override;
    void Update() override;

    void ResetFists();
    void ForceArm(int varNum, bool animation);
    void ArmChange(int orderNum);
    void YesFist();
    void NoFist();
    void ShopMode();
    void StopShop();
    // The held item is let go where it is: loose, visible to physics and to the arm again.
    void DropHeldItem();

    static void Describe(engine::Schema<FistControl>& s);
};

// Shop requests nest; a stray extra stop never takes the count below zero. Returns the new count.
int ShopStopCount(int requests);

}  // namespace game
