/*
 * Keeps an editable list of points and works out from it what drawing needs: the points in world
 * space, the width and colour at a fraction of the line, and the enclosing box. Nothing is cached,
 * so edits to the public list and moves of the object show up at the next call.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Log.h"
#include "engine/scene/Schema.h"

namespace engine {

// A negative count empties the list; shrinking drops points from the end and growing leaves the
// existing ones untouched.
void LineRenderer::SetPositionCount(int n) { positions.resize(n < 0 ? 0 : static_cast<size_t>(n)); }

Vector3 LineRenderer::GetPosition(int i) const {
    if (i < 0 || i >= positionCount()) {
        Log::Error("line renderer \"" + name() + "\": no point " + std::to_string(i) + " (it has " +
                   std::to_string(positionCount()) + ")");
        return Vector3::zero();
    }
    return positions[i];
}

void LineRenderer::SetPosition(int i, Vector3 p) {
    if (i < 0 || i >= positionCount()) {
        Log::Error("line renderer \"" + name() + "\": no point " + std::to_string(i) + " (it has " +
                   std::to_string(positionCount()) + ")");
        return;
    }
    positions[i] = p;
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    if (useWorldSpace) return positions;
    std::vector<Vector3> out;
    out.reserve(positions.size());
    for (Vector3 p : positions) out.push_back(transform()->TransformPoint(p));
    return out;
}

// With widths 1 and 3 and a multiplier of 2, t = 0.5 gives 2 * 2 = 4.
float LineRenderer::WidthAt(float t) const { return Mathf::Lerp(startWidth, endWidth, t) * widthMultiplier; }
Color LineRenderer::ColorAt(float t) const { return Color::Lerp(startColor, endColor, t); }

Bounds LineRenderer::bounds() const {
    auto pts = WorldPositions();
    if (pts.empty()) return Renderer::bounds();
    // Starts from the first point, so the box covers no place the line does not reach.
    Bounds b(pts[0], Vector3::zero());
    for (Vector3 p : pts) b.Encapsulate(p);
    return b;
}

void LineRenderer::Describe(Schema<LineRenderer>& s) {
    s.inherit<Renderer>()
        .field("positions", &LineRenderer::positions).field("useWorldSpace", &LineRenderer::useWorldSpace)
        .field("loop", &LineRenderer::loop).field("startWidth", &LineRenderer::startWidth)
        .field("endWidth", &LineRenderer::endWidth).field("widthMultiplier", &LineRenderer::widthMultiplier)
        .field("startColor", &LineRenderer::startColor).field("endColor", &LineRenderer::endColor);
}

ENGINE_REGISTER(LineRenderer);

}  // namespace engine
