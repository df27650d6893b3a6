// The charges of holstered weapons, on the weapon-slot object: each weapon copies its charge
// in when holstered and out when drawn, so time spent holstered refills it. The player's
// respawn calls MaxCharges, which also tells the drawn weapon to refill ("MaxCharge").
#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace game {

class GunControl;

class WeaponCharges : public engine::Behaviour {
public:
    float rev0charge = 100;  // the piercer's battery, 0 to 100
    float rev1charge = 400;  // the coin revolver's stock in hundredths of a coin
    float nai0charge = 2;    // heat sinks
    float nai0heatUp = 0;
    float nai1heatUp = 0;
    float raicharge = 5;
    engine::Ref<engine::GameObject> railCannonFullChargeSound;  // template
    bool railChargePlayed = false;
    engine::Ref<GunControl> gc;

    void Update() override;

    void MaxCharges();

    static void Describe(engine::Schema<WeaponCharges>& s);

private:
    void PlayRailChargeSound();
};

}  // namespace game
