/*
 * Keeps a light registered with the render system while it is enabled, and names its settings for
 * the schema.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/Schema.h"

namespace engine {

void Light::OnEnable() { RenderSystem::Get().Add(this); }

void Light::OnDisable() {
    // Find may return null, so disabling a light with no render system does nothing.
    if (RenderSystem* r = RenderSystem::Find()) r->Remove(this);
}

void Light::Describe(Schema<Light>& s) {
    s.field("type", &Light::type).field("color", &Light::color).field("intensity", &Light::intensity)
        .field("range", &Light::range).field("spotAngle", &Light::spotAngle).field("cullingMask", &Light::cullingMask);
}

ENGINE_REGISTER(Light);

}  // namespace engine
