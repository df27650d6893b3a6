// A trail left behind a moving object: points dropped as it travels, each fading out after
// `time` seconds, drawn like a line from the newest (start) to the oldest (end).
#pragma once
#include <vector>
#include "engine/render/Renderer.h"

namespace engine {

class TrailRenderer : public Renderer {
public:
    float time = 5;               // seconds a point lives
    float minVertexDistance = 0.1f;
    float startWidth = 1, endWidth = 0, widthMultiplier = 1;
    Color startColor = Color::white(), endColor{1, 1, 1, 0};
    bool emitting = true;

    struct Point {
        Vector3 position;
        float born;  // scaled game time
    };
    // Oldest first; the object's current position is the trail's head and is not stored.
    const std::vector<Point>& points() const { return points_; }
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int i) const;
    void Clear() { points_.clear(); }
    // The head first, then the points back to the oldest.
    std::vector<Vector3> DrawPositions() const;

    void AdvanceFrame() override;
    bool advances() const override { return true; }
    void OnEnable() override;
    Bounds bounds() const override;
    static void Describe(Schema<TrailRenderer>& s);

private:
    std::vector<Point> points_;
};

}  // namespace engine
