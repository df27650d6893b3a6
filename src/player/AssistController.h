// The assist settings on the level's manager object (tagged "RoomManager"): major assists,
// game speed, damage factor, infinite stamina and no hard damage. The player body, the
// camera and the statistics read them; the assists page writes them live.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class AssistController : public engine::Behaviour {
public:
    bool majorEnabled = false;
    float gameSpeed = 1;
    float damageTaken = 1;
    bool infiniteStamina = false;
    bool disableHardDamage = false;

    void Start() override;
    // Major assists switched on after the page's confirmation; the statistics note it.
    void MajorEnabled();

    static void Describe(engine::Schema<AssistController>& s);
};

}  // namespace game
