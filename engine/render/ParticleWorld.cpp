#include "engine/render/ParticleWorld.h"

namespace engine {

Vector3 ParticleWorld::Gravity() { return {0, -9.81f, 0}; }

bool ParticleWorld::Cast(Vector3, Vector3, float, int, Hit&) { return false; }

}  // namespace engine
