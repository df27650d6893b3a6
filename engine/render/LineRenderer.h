// A line through a list of points, drawn as a ribbon facing the camera with its width and
// colour blended from start to end: beams, the floating head's legs, the mass's tail spear.
#pragma once
#include <vector>
#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
public:
    std::vector<Vector3> positions;
    bool useWorldSpace = true;  // else the points are in this object's space
    bool loop = false;
    float startWidth = 1, endWidth = 1, widthMultiplier = 1;
    Color startColor = Color::white(), endColor = Color::white();

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int n);
    Vector3 GetPosition(int i) const;
    void SetPosition(int i, Vector3 p);
    void SetPositions(const std::vector<Vector3>& points) { positions = points; }
    // The points in world space, whichever space they are kept in.
    std::vector<Vector3> WorldPositions() const;
    // Width and colour at t in 0..1 along the line.
    float WidthAt(float t) const;
    Color ColorAt(float t) const;

    Bounds bounds() const override;
    static void Describe(Schema<LineRenderer>& s);
};

}  // namespace engine
