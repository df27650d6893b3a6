// Mesh queries on the current engine's navigation mesh, and triangle helpers.
#include "engine/nav/NavMesh.h"
#include <cfloat>
#include "engine/nav/NavImpl.h"

namespace engine {

namespace {

// Caps both the polygon corridor and the corner list. A corridor cut off at 512 polygons does not
// end on the goal polygon, so CalculatePath reports it as partial.
constexpr int kMaxPathPolys = 512;
// Half sizes, as Detour takes them: an end 3 units above the floor still snaps to it, one 3 units
// off to the side does not.
constexpr float kPathEndExtents[3] = {2, 4, 2};  // how far off the mesh a path's ends may lie, units
constexpr float kEdgeSearchExtents[3] = {10, 10, 10};
constexpr float kEdgeSearchRadius = 100;  // units searched for the nearest edge

// Gives the area as a mask bit, so it compares directly with an areaMask: area 2 becomes 4. A
// reference the mesh no longer knows gives 0, which matches no mask.
int AreaOf(const dtNavMesh* mesh, dtPolyRef ref) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(mesh->getTileAndPolyByRef(ref, &tile, &poly))) return 0;
    return 1 << poly->getArea();
}

}  // namespace

// Vertices are not shared between triangles: the second one added to an empty soup gets indices 3,
// 4, 5.
void NavMeshTriangles::AddTriangle(Vector3 a, Vector3 b, Vector3 c) {
    int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

void NavMeshTriangles::AddBox(Vector3 center, Vector3 size, Quaternion rotation) {
    Vector3 h = size * 0.5f;
    // Signs pick the corner, and the rotation applies before the centre is added. With size (2, 4,
    // 6), signs (1, 1, -1) give the local offset (1, 2, -3).
    auto corner = [&](float sx, float sy, float sz) { return center + rotation * Vector3{sx * h.x, sy * h.y, sz * h.z}; };
    // Each face as a quad with its outward axis; triangles are wound so the mesh builder
    // sees the outside (an upward top face is walkable, a downward bottom face is not).
    struct Face {
        Vector3 axis;
        float q[4][3];
    };
    const Face faces[6] = {
        {{0, 1, 0}, {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}},
        {{0, -1, 0}, {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}},
        {{1, 0, 0}, {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}},
        {{-1, 0, 0}, {{-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}}},
        {{0, 0, 1}, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}},
        {{0, 0, -1}, {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}}},
    };
    for (const Face& f : faces) {
        Vector3 out = rotation * f.axis;
        Vector3 p[4];
        for (int i = 0; i < 4; ++i) p[i] = corner(f.q[i][0], f.q[i][1], f.q[i][2]);
        // Fans the quad from p[0] into corners 0, 1, 2 and 0, 2, 3. For an unrotated top face of
        // half size 1 the first cross product is (0, -4, 0), against the upward axis, so b and c
        // swap.
        for (int t = 0; t < 2; ++t) {
            Vector3 a = p[0], b = p[1 + t], c = p[2 + t];
            // The builder takes (b - a) x (c - a) as a triangle's up side.
            if (Vector3::Dot(Vector3::Cross(b - a, c - a), out) < 0) std::swap(b, c);
            AddTriangle(a, b, c);
        }
    }
}

void NavMeshTriangles::Append(const NavMeshTriangles& other) {
    // Read before the insert, since the other soup's indices count from its own zero. After one
    // box (36 vertices) an appended index 0 becomes 36.
    int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (int i : other.indices) indices.push_back(base + i);
}

// Searches a box first, then trims the result to a sphere. The hit is reset up front, so a failed
// call leaves hit.hit false; the negated comparison also turns away a NaN distance.
bool NavMesh::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = NavMeshHit{};
    Navigation::Impl* nav = CurrentNavigation();
    if (!nav || !(maxDistance > 0)) return false;
    dtQueryFilter filter = MakeFilter(areaMask);
    float pos[3], ext[3] = {maxDistance, maxDistance, maxDistance}, nearest[3];
    ToDt(source, pos);
    dtPolyRef ref = 0;
    nav->query->findNearestPoly(pos, ext, &filter, &ref, nearest);
    if (!ref) return false;
    Vector3 p = FromDt(nearest);
    float d = Vector3::Distance(p, source);
    // The box reaches further at its corners than along its axes: with maxDistance 2, a point
    // offset by 1.5 on each axis lies inside it but about 2.6 away.
    if (d > maxDistance) return false;
    hit.position = p;
    // The normal is a fixed up vector, not the slope of the polygon.
    hit.normal = Vector3::up();
    hit.distance = d;
    hit.mask = AreaOf(nav->mesh, ref);
    hit.hit = true;
    return true;
}

bool NavMesh::FindClosestEdge(Vector3 source, NavMeshHit& hit, int areaMask) {
    hit = NavMeshHit{};
    Navigation::Impl* nav = CurrentNavigation();
    if (!nav) return false;
    dtQueryFilter filter = MakeFilter(areaMask);
    float pos[3], nearest[3];
    ToDt(source, pos);
    dtPolyRef ref = 0;
    // The wall search has to start on a polygon, so the source snaps to the mesh first. The
    // reported distance therefore runs from the snapped point, not from source.
    nav->query->findNearestPoly(pos, kEdgeSearchExtents, &filter, &ref, nearest);
    if (!ref) return false;
    float dist = 0, hitPos[3], hitNormal[3];
    if (dtStatusFailed(nav->query->findDistanceToWall(ref, nearest, kEdgeSearchRadius, &filter, &dist, hitPos,
                                                      hitNormal)))
        return false;
    hit.position = FromDt(hitPos);
    hit.normal = FromDt(hitNormal);
    hit.distance = dist;
    // This is the area of the polygon the search started on, not of the one beside the edge.
    hit.mask = AreaOf(nav->mesh, ref);
    hit.hit = true;
    return true;
}

// A false result has two meanings: the target was reached, or there was no mesh or the query
// failed. Only in the first case does hit hold a position.
bool NavMesh::Raycast(Vector3 source, Vector3 target, NavMeshHit& hit, int areaMask) {
    hit = NavMeshHit{};
    Navigation::Impl* nav = CurrentNavigation();
    if (!nav) return false;
    dtQueryFilter filter = MakeFilter(areaMask);
    float spos[3], epos[3], nearest[3];
    ToDt(source, spos);
    ToDt(target, epos);
    dtPolyRef ref = 0;
    nav->query->findNearestPoly(spos, kPathEndExtents, &filter, &ref, nearest);
    if (!ref) {
        // Off the mesh the walk is blocked where it starts.
        hit.position = source;
        hit.hit = true;
        return true;
    }
    float t = 0, normal[3] = {0, 0, 0};
    dtPolyRef path[kMaxPathPolys];
    int npath = 0;
    if (dtStatusFailed(nav->query->raycast(ref, nearest, epos, &filter, &t, normal, path, &npath, kMaxPathPolys)))
        return false;
    Vector3 start = FromDt(nearest);
    // Detour reports FLT_MAX when nothing stopped the ray; any other t is the fraction walked
    // towards the target.
    if (t == FLT_MAX) {
        Vector3 end = target;
        float h = 0;
        // The ray ignores height, so the end takes its y from the last polygon crossed. If that
        // lookup fails the target's own y stays.
        if (npath > 0 && dtStatusSucceed(nav->query->getPolyHeight(path[npath - 1], epos, &h))) end.y = h;
        hit.position = end;
        hit.distance = Vector3::Distance(start, end);
        hit.mask = AreaOf(nav->mesh, npath > 0 ? path[npath - 1] : ref);
        return false;
    }
    // With a start at x = 0, a target at x = 10 and t = 0.3, the stop is at x = 3.
    hit.position = Vector3::LerpUnclamped(start, target, t);
    hit.normal = FromDt(normal);
    hit.distance = Vector3::Distance(start, hit.position);
    hit.mask = AreaOf(nav->mesh, npath > 0 ? path[npath - 1] : ref);
    hit.hit = true;
    return true;
}

// Works in three steps: snap both ends to the mesh, find a corridor of polygons, then pull a
// straight line through it for the corners. Each early return leaves the path empty and
// PathInvalid.
bool NavMesh::CalculatePath(Vector3 source, Vector3 target, int areaMask, NavMeshPath& path) {
    path.ClearCorners();
    Navigation::Impl* nav = CurrentNavigation();
    if (!nav) return false;
    dtQueryFilter filter = MakeFilter(areaMask);
    float spos[3], epos[3], snear[3], enear[3];
    ToDt(source, spos);
    ToDt(target, epos);
    dtPolyRef sref = 0, eref = 0;
    nav->query->findNearestPoly(spos, kPathEndExtents, &filter, &sref, snear);
    nav->query->findNearestPoly(epos, kPathEndExtents, &filter, &eref, enear);
    if (!sref || !eref) return false;
    dtPolyRef polys[kMaxPathPolys];
    int npolys = 0;
    if (dtStatusFailed(nav->query->findPath(sref, eref, snear, enear, &filter, polys, &npolys, kMaxPathPolys)) ||
        npolys == 0)
        return false;
    // Detour still succeeds when the goal is unreachable, ending the corridor at the polygon it
    // got closest with, so the last polygon decides between complete and partial.
    bool complete = polys[npolys - 1] == eref;
    float end[3] = {enear[0], enear[1], enear[2]};
    // A partial path must end inside its own corridor, so its end moves to the point of the last
    // polygon nearest the goal.
    if (!complete) nav->query->closestPointOnPoly(polys[npolys - 1], enear, end, nullptr);
    float straight[kMaxPathPolys * 3];
    int ncorners = 0;
    if (dtStatusFailed(nav->query->findStraightPath(snear, end, polys, npolys, straight, nullptr, nullptr, &ncorners,
                                                     kMaxPathPolys)) ||
        ncorners == 0)
        return false;
    // Three floats per corner, so corner 2 starts at straight[6]. The first corner is the snapped
    // start, not source itself.
    for (int i = 0; i < ncorners; ++i) path.corners.push_back(FromDt(&straight[i * 3]));
    path.status = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    return true;
}

}  // namespace engine
