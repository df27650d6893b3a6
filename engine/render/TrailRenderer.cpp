/*
 * Keeps a trail as a list of timed points, oldest first. Advancing drops the points that have
 * lived out their time and, while emitting, adds the object's position once it has moved far
 * enough. Drawing and bounds both add the live position to what is stored.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>
#include "engine/core/Time.h"
#include "engine/scene/Schema.h"

namespace engine {

void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    // A trail switched back on starts fresh rather than joining where it was left.
    points_.clear();
}

Vector3 TrailRenderer::GetPosition(int i) const {
    return i >= 0 && i < positionCount() ? points_[i].position : Vector3::zero();
}

void TrailRenderer::AdvanceFrame() {
    float now = Time::time;
    points_.erase(std::remove_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.born >= time; }),
                  points_.end());
    // Ageing has already run, so a trail that stopped emitting still runs out.
    if (!emitting) return;
    Vector3 head = transform()->position();
    // A still object keeps one point until it expires, then gets a new one in the same call
    // because the list is empty.
    if (points_.empty() || Vector3::Distance(points_.back().position, head) >= minVertexDistance)
        points_.push_back({head, now});
}

std::vector<Vector3> TrailRenderer::DrawPositions() const {
    std::vector<Vector3> out;
    out.reserve(points_.size() + 1);
    Vector3 head = transform()->position();
    out.push_back(head);
    // Stored A, B with head H gives H, B, A, or H, A when B equals H, which avoids a zero-length
    // first segment.
    for (auto it = points_.rbegin(); it != points_.rend(); ++it)
        if (!(it == points_.rbegin() && it->position == head)) out.push_back(it->position);
    return out;
}

Bounds TrailRenderer::bounds() const {
    Bounds b(transform()->position(), Vector3::zero());
    for (auto& p : points_) b.Encapsulate(p.position);
    return b;
}

void TrailRenderer::Describe(Schema<TrailRenderer>& s) {
    s.inherit<Renderer>()
        .field("time", &TrailRenderer::time).field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .field("startWidth", &TrailRenderer::startWidth).field("endWidth", &TrailRenderer::endWidth)
        .field("widthMultiplier", &TrailRenderer::widthMultiplier).field("startColor", &TrailRenderer::startColor)
        .field("endColor", &TrailRenderer::endColor).field("emitting", &TrailRenderer::emitting);
}

ENGINE_REGISTER(TrailRenderer);

}  // namespace engine
