// The navigation mesh as game code asks it questions: the nearest mesh point within a
// radius, the nearest mesh edge, a path between two points, a straight walk along the
// surface. Also the world-space triangles and settings the mesh is built from.
#pragma once
#include <vector>
#include "engine/core/Math.h"

namespace engine {

struct NavMeshHit {
    Vector3 position;
    Vector3 normal;
    float distance = 0;
    int mask = 0;  // area bit of the polygon found
    bool hit = false;
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

struct NavMeshPath {
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    void ClearCorners() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
};

// A triangle soup in world space.
struct NavMeshTriangles {
    std::vector<Vector3> vertices;
    std::vector<int> indices;  // three per triangle

    void AddTriangle(Vector3 a, Vector3 b, Vector3 c);
    // A box's twelve triangles; size is the full extent along its own axes.
    void AddBox(Vector3 center, Vector3 size, Quaternion rotation = Quaternion::identity());
    void Append(const NavMeshTriangles& other);
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

// How the mesh is cut from the geometry: the body it is made for, and its resolution.
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;  // units the mesh keeps from walls
    float agentHeight = 2.0f;  // clearance a walkable spot needs
    float agentClimb = 0.75f;  // highest step walked up
    float agentSlope = 45.0f;  // steepest walkable slope, degrees
    float cellSize = 0.2f;     // horizontal voxel, units
    float cellHeight = 0.1f;   // vertical voxel, units
    int tileSize = 48;         // cells per tile side; obstacles rebuild one tile at a time
};

class NavMesh {
public:
    static constexpr int AllAreas = -1;
    // Built-in areas; an area mask has bit 1 << area set for each area it accepts.
    static constexpr int kWalkableArea = 0;
    static constexpr int kNotWalkableArea = 1;
    static constexpr int kJumpArea = 2;  // off-mesh links

    // The nearest mesh point within maxDistance of source.
    static bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask);
    // The mesh edge nearest to source (from the mesh point nearest to it).
    static bool FindClosestEdge(Vector3 source, NavMeshHit& hit, int areaMask);
    // Walks the surface from source toward target; true when an edge stops it, with the
    // stop in hit. False when target is reached (hit holds the end).
    static bool Raycast(Vector3 source, Vector3 target, NavMeshHit& hit, int areaMask);
    // The corners of the shortest path; partial when target cannot be reached.
    static bool CalculatePath(Vector3 source, Vector3 target, int areaMask, NavMeshPath& path);
};

}  // namespace engine
