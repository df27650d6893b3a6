// Drawing for the user interface: screen-space triangles in pixel coordinates (origin
// bottom left), drawn in the order given over the 3D view after every camera; and the
// world-space panels' triangles in world units, which every camera that sees their layer
// draws in its own 3D pass, depth-tested, after its transparent objects. Callers queue
// shapes during the frame; the renderer draws and clears them.
#pragma once
#include <memory>
#include <vector>
#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector.h"

namespace engine {

class Texture;

struct OverlayVertex {
    Vector2 position;  // pixels
    Vector2 uv;
    Color color = Color::white();
};

// Consecutive shapes with the same texture share one batch.
struct OverlayBatch {
    std::shared_ptr<Texture> texture;  // null: plain colour
    std::vector<OverlayVertex> vertices;  // three per triangle
    bool invert = false;  // drawn as the inverse of what is behind it, scaled by its colour
};

struct WorldUiVertex {
    Vector3 position;  // world units
    Vector2 uv;
    Color color = Color::white();
};

struct WorldUiBatch {
    std::shared_ptr<Texture> texture;  // null: plain colour
    int layer = 0;                     // the panel's, against each camera's culling mask
    std::vector<WorldUiVertex> vertices;  // three per triangle
};

class Overlay {
public:
    // An axis-aligned quad; uv picks the part of the texture (0..1, bottom left origin).
    void DrawQuad(const Rect& pixels, Color color, std::shared_ptr<Texture> texture = nullptr,
                  const Rect& uv = Rect(0, 0, 1, 1));
    // Any quad by its corners in order bottom left, top left, top right, bottom right.
    void DrawQuad(const OverlayVertex corners[4], std::shared_ptr<Texture> texture = nullptr);
    void DrawTriangles(const std::vector<OverlayVertex>& vertices, std::shared_ptr<Texture> texture = nullptr,
                       bool invert = false);

    // Triangles of a panel placed in the world, on the given layer.
    void DrawWorldTriangles(const std::vector<WorldUiVertex>& vertices, std::shared_ptr<Texture> texture, int layer);

    const std::vector<OverlayBatch>& batches() const { return batches_; }
    const std::vector<WorldUiBatch>& worldBatches() const { return world_; }
    // What was drawn in the previous frame (for checks without a picture).
    const std::vector<OverlayBatch>& lastFrame() const { return last_; }
    const std::vector<WorldUiBatch>& lastFrameWorld() const { return lastWorld_; }
    void EndFrame();

private:
    OverlayBatch& BatchFor(const std::shared_ptr<Texture>& texture, bool invert = false);
    std::vector<OverlayBatch> batches_, last_;
    std::vector<WorldUiBatch> world_, lastWorld_;
};

}  // namespace engine
