/*
 * Describes the portal's open flag and the area's centre and size to the schema, and registers
 * both component types.
 */
#include "engine/render/Occlusion.h"

#include "engine/scene/Schema.h"

namespace engine {

void OcclusionPortal::Describe(Schema<OcclusionPortal>& s) { s.field("open", &OcclusionPortal::open); }
void OcclusionArea::Describe(Schema<OcclusionArea>& s) {
    s.field("center", &OcclusionArea::center).field("size", &OcclusionArea::size);
}

ENGINE_REGISTER(OcclusionPortal);
ENGINE_REGISTER(OcclusionArea);

}  // namespace engine
