#include "player/MobileRuntimeParticleController.h"
#include "engine/scene/Schema.h"

namespace game {

void MobileRuntimeParticleController::SetState(bool newstate) { state = newstate; }

void MobileRuntimeParticleController::Describe(engine::Schema<MobileRuntimeParticleController>& s) { s.field("state", &MobileRuntimeParticleController::state).op("SetState", &MobileRuntimeParticleController::SetState); }

ENGINE_REGISTER(MobileRuntimeParticleController);

}  // namespace game
