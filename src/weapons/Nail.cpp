#include "weapons/Nail.h"
#include "engine/scene/Schema.h"

namespace game {

void Nail::Zap() { ++zaps; }

void Nail::Describe(engine::Schema<Nail>& s) { s.field("zaps", &Nail::zaps).op("Zap", &Nail::Zap); }

ENGINE_REGISTER(Nail);

}  // namespace game
