#include "bosses/SpiderBody.h"
#include "engine/scene/Schema.h"

namespace game {

void SpiderBody::Describe(engine::Schema<SpiderBody>& s) { s.field("health", &SpiderBody::health); }

ENGINE_REGISTER(SpiderBody);

}  // namespace game
