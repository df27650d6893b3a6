#include "weapons/RevolverBeamParticle.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "weapons/Revolver.h"
#include "weapons/SecondaryRevolver.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr float kLifetime = 2;  // s
}

void RevolverBeamParticle::Awake() {
    engine::GameObject* cam = engine::GameObject::FindWithTag(tag::MainCamera);
    if (type == 0) {
        // The revolver leaves the casting to its beams, which already turned this effect to
        // face the surface they hit; it keeps that facing.
        if (cam && !rev) rev = cam->GetComponentInChildren<Revolver>();
    } else if (type == 1) {
        if (cam && !secRev) secRev = cam->GetComponentInChildren<SecondaryRevolver>();
        if (secRev && secRev->hit.collider) transform()->SetForward(secRev->hit.normal);
    }
    engine::Destroy(gameObject(), kLifetime);
}

void RevolverBeamParticle::Describe(engine::Schema<RevolverBeamParticle>& s) {
    s.field("type", &RevolverBeamParticle::type);
}

ENGINE_REGISTER(RevolverBeamParticle);

}  // namespace game
