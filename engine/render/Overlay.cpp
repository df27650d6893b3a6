/*
 * Collects screen and world-space triangles into batches during a frame, then hands them over at
 * its end. Consecutive draws with matching state share a batch, and batches stay in the order of
 * the calls.
 */
#include "engine/render/Overlay.h"

namespace engine {

OverlayBatch& Overlay::BatchFor(const std::shared_ptr<Texture>& texture, bool invert) {
    // Only the last batch is tried: textures A, B, A make three batches, since joining the two A's
    // would change what is drawn over what.
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().invert != invert)
        batches_.push_back({texture, {}, invert});
    return batches_.back();
}

void Overlay::DrawQuad(const Rect& px, Color color, std::shared_ptr<Texture> texture, const Rect& uv) {
    OverlayVertex c[4] = {
        {{px.xMin(), px.yMin()}, {uv.xMin(), uv.yMin()}, color},
        {{px.xMin(), px.yMax()}, {uv.xMin(), uv.yMax()}, color},
        {{px.xMax(), px.yMax()}, {uv.xMax(), uv.yMax()}, color},
        {{px.xMax(), px.yMin()}, {uv.xMax(), uv.yMin()}, color},
    };
    DrawQuad(c, std::move(texture));
}

void Overlay::DrawQuad(const OverlayVertex corners[4], std::shared_ptr<Texture> texture) {
    auto& v = BatchFor(texture).vertices;
    // Corners run around the quad, and both triangles share the 0-2 diagonal.
    v.insert(v.end(), {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]});
}

void Overlay::DrawTriangles(const std::vector<OverlayVertex>& vertices, std::shared_ptr<Texture> texture, bool invert) {
    if (vertices.size() < 3) return;
    auto& v = BatchFor(texture, invert).vertices;
    // Drops an incomplete last triangle, which would shift all later ones in the batch: 8 vertices
    // add 6.
    v.insert(v.end(), vertices.begin(), vertices.begin() + (vertices.size() / 3) * 3);
}

void Overlay::DrawWorldTriangles(const std::vector<WorldUiVertex>& vertices, std::shared_ptr<Texture> texture, int layer) {
    if (vertices.size() < 3) return;
    // Texture and layer are compared before the move below empties the pointer.
    if (world_.empty() || world_.back().texture != texture || world_.back().layer != layer)
        world_.push_back({std::move(texture), layer, {}});
    auto& v = world_.back().vertices;
    v.insert(v.end(), vertices.begin(), vertices.begin() + (vertices.size() / 3) * 3);
}

void Overlay::EndFrame() {
    last_ = std::move(batches_);
    // A moved-from vector has no promised contents, so it is cleared to start the next frame
    // empty.
    batches_.clear();
    lastWorld_ = std::move(world_);
    world_.clear();
}

}  // namespace engine
