#include "combat/Coin.h"
#include "engine/scene/Schema.h"

namespace game {

void Coin::Describe(engine::Schema<Coin>& s) { s.field("quickDraw", &Coin::quickDraw); }

ENGINE_REGISTER(Coin);

}  // namespace game
