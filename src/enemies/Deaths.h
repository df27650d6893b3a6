// What every enemy death charges to the level: the kill (to the room's checkpoint through its
// gore zone, else to the statistics on the "RoomManager") and one dead enemy for the wave the
// body stands in. The zombie, machine, statue and drone bodies call these once per death.
#pragma once

namespace engine {
class GameObject;
}

namespace game::deaths {

// One kill more: through the checkpoint of the gore zone among body's parents when it has
// found its statistics, else on the "RoomManager"'s statistics.
void CountKill(const engine::GameObject* body);
// One dead enemy more on the ActivateNextWave among body's parents, when there is one.
void CountForWave(const engine::GameObject* body);

}  // namespace game::deaths
