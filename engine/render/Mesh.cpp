/*
 * Builds triangle meshes from formulas for the primitive shapes or from OBJ text, and keeps their
 * bounds, normals and version up to date. The shape builders append to the first submesh through a
 * small helper that fixes the winding, so a submesh must exist before they run. Both routes fill
 * the lists first and finish with MarkChanged, which computes the bounds. Round primitives also
 * get a chain of coarser meshes, each owned by the finer one before it, which DetailFor walks by
 * size on screen.
 */
#include "engine/render/Mesh.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

namespace engine {

namespace {

// Generation detail: enough segments that silhouettes read round at game distances.
constexpr int kRoundSegments = 24;
// Even, like the coarser levels, so that a capsule has a row exactly at the equator: row 8 of 16.
constexpr int kRoundRings = 16;
constexpr int kPlaneCells = 10;

// Coarser round shapes for when they are small on screen: a crowd of husks is thousands of
// limbs, and on a software or phone GPU their triangles, not their pixels, cost the most.
// Below each size (projected radius in pixels) the next level is drawn; the edge of a
// polygon with n segments strays from the circle by r(1 - cos(180°/n)), which stays under
// about two pixels at each switch (a husk's limb across a room is under eight pixels).
struct RoundDetail {
    int segments, rings;  // rings even, so capsules can split at the equator
    float belowPixels;
};
// The last, four segments round and two rings (eight faces on a sphere), is for the far
// rows of a crowd: a hand twenty metres off is a few pixels across.
constexpr RoundDetail kRoundLods[] = {{12, 8, 48}, {8, 6, 16}, {6, 4, 8}, {4, 2, 4}};

// Appends to a mesh it does not own. The three vertex lists grow together, so one index serves
// position, normal and texture coordinate.
struct Builder {
    Mesh& m;
    uint32_t Add(Vector3 p, Vector3 n, Vector2 t) {
        m.vertices.push_back(p);
        m.normals.push_back(n);
        m.uv.push_back(t);
        return static_cast<uint32_t>(m.vertices.size() - 1);
    }
    // Front faces wind clockwise as seen from outside; outward picks the side.
    void Triangle(uint32_t a, uint32_t b, uint32_t c, Vector3 outward) {
        Vector3 pa = m.vertices[a], pb = m.vertices[b], pc = m.vertices[c];
        // The cross product points to the side from which the corners run clockwise, so a negative
        // dot product means they face inward, and swapping two turns them round. For corners
        // (-0.5, 0.5), (0.5, 0.5), (0.5, -0.5) at z = 0 it is (0, 0, -1), which already suits a
        // face looking along -Z.
        if (Vector3::Dot(Vector3::Cross(pb - pa, pc - pa), outward) < 0) std::swap(b, c);
        auto& tris = m.submeshes[0];
        tris.insert(tris.end(), {a, b, c});
    }
    // Corners must run around the edge in order, either way round; the quad is cut along the a-c
    // diagonal.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, Vector3 outward) {
        Triangle(a, b, c, outward);
        Triangle(a, c, d, outward);
    }
};

// Each face has four vertices of its own, 24 in all, because corners shared between faces would
// need one normal for three directions and the edges would shade as if rounded.
void BuildBox(Mesh& m) {
    Builder b{m};
    const Vector3 normals[6] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (Vector3 n : normals) {
        Vector3 f = -n;  // the direction a viewer of this face looks
        // For the top and bottom faces the usual up is parallel to the view direction and the
        // cross product below would be zero, so z serves as up there.
        Vector3 u = Mathf::Abs(n.y) > 0.5f ? Vector3(0, 0, n.y > 0 ? 1.0f : -1.0f) : Vector3::up();
        // Right as the viewer sees it, so the texture is not mirrored. For the +Z face, up (0, 1,
        // 0) and view (0, 0, -1) give (-1, 0, 0).
        Vector3 r = Vector3::Cross(u, f);
        Vector3 c = n * 0.5f;
        r *= 0.5f;
        u *= 0.5f;
        uint32_t tl = b.Add(c - r + u, n, {0, 1}), tr = b.Add(c + r + u, n, {1, 1});
        uint32_t br = b.Add(c + r - u, n, {1, 0}), bl = b.Add(c - r - u, n, {0, 0});
        b.Quad(tl, tr, br, bl, n);
    }
}

// A latitude-longitude sphere; capsules split it at the equator and move the halves apart.
void BuildRound(Mesh& m, float radius, float halfGap, int segments = kRoundSegments, int latitudes = kRoundRings) {
    Builder b{m};
    // Counts the bands between rows. A capsule has one more than a sphere, the straight belt
    // between its halves: 16 latitudes give 17 bands and 18 rows.
    const int rings = latitudes + (halfGap > 0 ? 1 : 0);
    std::vector<std::vector<uint32_t>> grid;
    std::vector<Vector3> centres;
    for (int i = 0; i <= rings; ++i) {
        // With a gap, the equator row is repeated once for each half.
        int k = halfGap > 0 && i > latitudes / 2 ? i - 1 : i;
        // The angle down from the top pole uses k, not i, so both equator rows of a capsule get
        // the same angle and differ only in their centre.
        float theta = Mathf::PI * static_cast<float>(k) / latitudes;
        bool upper = halfGap > 0 ? i <= latitudes / 2 : true;
        Vector3 centre(0, halfGap > 0 ? (upper ? halfGap : -halfGap) : 0, 0);
        std::vector<uint32_t> row;
        // The last column repeats the first one's position with u = 1 instead of 0; sharing the
        // vertices would squeeze the whole texture backwards into the last segment.
        for (int j = 0; j <= segments; ++j) {
            float phi = 2 * Mathf::PI * static_cast<float>(j) / segments;
            Vector3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            // Uses i, so the belt of a capsule takes one band's share of the texture height, 1/17
            // at full detail.
            float v = 1.0f - static_cast<float>(i) / rings;
            row.push_back(b.Add(centre + n * radius, n, {static_cast<float>(j) / segments, v}));
        }
        grid.push_back(row);
        centres.push_back(centre);
    }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            uint32_t a = grid[i][j], c = grid[i][j + 1], d = grid[i + 1][j + 1], e = grid[i + 1][j];
            Vector3 mid = (m.vertices[a] + m.vertices[d]) * 0.5f;
            // Measures outward from the centre of the half the face belongs to, not from the
            // middle of the capsule. Only the sign of its dot product with the face direction
            // matters, so it needs no normalising.
            Vector3 out = mid - Vector3(0, mid.y > 0 ? halfGap : (mid.y < 0 ? -halfGap : 0), 0);
            // Too short a vector gives no reliable side, so a corner's normal decides instead.
            if (out.sqrMagnitude() < 1e-12f) out = m.normals[a];
            // Skip the slivers at the poles where two corners meet.
            if ((m.vertices[a] - m.vertices[c]).sqrMagnitude() < 1e-12f) b.Triangle(a, d, e, out);
            else if ((m.vertices[d] - m.vertices[e]).sqrMagnitude() < 1e-12f) b.Triangle(a, c, d, out);
            else b.Quad(a, c, d, e, out);
        }
}

// Sides and caps keep separate vertices, since the rim needs a sideways normal for one and an up
// or down normal for the other. Half height is 1 and radius 0.5.
void BuildCylinder(Mesh& m, int segments = kRoundSegments) {
    Builder b{m};
    const float r = 0.5f, h = 1.0f;
    for (int j = 0; j < segments; ++j) {
        float p0 = 2 * Mathf::PI * j / segments, p1 = 2 * Mathf::PI * (j + 1) / segments;
        // Neighbouring side quads repeat these radial normals exactly at their common edge, so the
        // side shades smoothly although no vertices are shared.
        Vector3 n0(std::cos(p0), 0, std::sin(p0)), n1(std::cos(p1), 0, std::sin(p1));
        float u0 = static_cast<float>(j) / segments, u1 = static_cast<float>(j + 1) / segments;
        uint32_t a = b.Add(n0 * r + Vector3(0, h, 0), n0, {u0, 1}), c = b.Add(n1 * r + Vector3(0, h, 0), n1, {u1, 1});
        uint32_t d = b.Add(n1 * r - Vector3(0, h, 0), n1, {u1, 0}), e = b.Add(n0 * r - Vector3(0, h, 0), n0, {u0, 0});
        b.Quad(a, c, d, e, (n0 + n1) * 0.5f);
    }
    for (float side : {1.0f, -1.0f}) {
        Vector3 n(0, side, 0);
        uint32_t centre = b.Add({0, h * side, 0}, n, {0.5f, 0.5f});
        // The same order of points serves both caps; passing n as outward makes the helper reverse
        // the winding on one of them.
        for (int j = 0; j < segments; ++j) {
            float p0 = 2 * Mathf::PI * j / segments, p1 = 2 * Mathf::PI * (j + 1) / segments;
            Vector3 q0(std::cos(p0) * r, h * side, std::sin(p0) * r), q1(std::cos(p1) * r, h * side, std::sin(p1) * r);
            // With radius 0.5, x and z lie in -0.5..0.5, so adding 0.5 maps the cap onto a disc
            // filling the 0..1 texture square.
            uint32_t a = b.Add(q0, n, {0.5f + q0.x, 0.5f + q0.z}), c = b.Add(q1, n, {0.5f + q1.x, 0.5f + q1.z});
            b.Triangle(centre, a, c, n);
        }
    }
}

// A flat grid can share its vertices, because every corner has the same normal: 11 by 11 vertices
// make 100 cells and 200 triangles.
void BuildPlane(Mesh& m) {
    Builder b{m};
    const float size = 10;
    std::vector<std::vector<uint32_t>> grid;
    for (int i = 0; i <= kPlaneCells; ++i) {
        std::vector<uint32_t> row;
        for (int j = 0; j <= kPlaneCells; ++j) {
            float u = static_cast<float>(j) / kPlaneCells, v = static_cast<float>(i) / kPlaneCells;
            row.push_back(b.Add({(u - 0.5f) * size, 0, (v - 0.5f) * size}, Vector3::up(), {u, v}));
        }
        grid.push_back(row);
    }
    for (int i = 0; i < kPlaneCells; ++i)
        for (int j = 0; j < kPlaneCells; ++j)
            b.Quad(grid[i][j], grid[i][j + 1], grid[i + 1][j + 1], grid[i + 1][j], Vector3::up());
}

void BuildQuad(Mesh& m) {
    Builder b{m};
    Vector3 n(0, 0, -1);
    uint32_t tl = b.Add({-0.5f, 0.5f, 0}, n, {0, 1}), tr = b.Add({0.5f, 0.5f, 0}, n, {1, 1});
    uint32_t br = b.Add({0.5f, -0.5f, 0}, n, {1, 0}), bl = b.Add({-0.5f, -0.5f, 0}, n, {0, 0});
    b.Quad(tl, tr, br, bl, n);
}

const char* PrimitiveName(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Sphere: return "Sphere";
        case PrimitiveType::Capsule: return "Capsule";
        case PrimitiveType::Cylinder: return "Cylinder";
        case PrimitiveType::Cube: return "Cube";
        case PrimitiveType::Plane: return "Plane";
        case PrimitiveType::Quad: return "Quad";
    }
    // Reached only by a value outside the listed types.
    return "Mesh";
}

}  // namespace

// Stops at the first level that is still large enough, so the thresholds must shrink along the
// chain. A primitive sphere at radius 10 passes 48 and 16 but not 8, and is drawn with 8 segments.
// The result belongs to this mesh's chain and must not outlive it.
const Mesh& Mesh::DetailFor(float pixelRadius) const {
    const Mesh* m = this;
    while (m->coarser && pixelRadius < m->coarserBelowPixels) m = m->coarser.get();
    return *m;
}

const std::vector<uint32_t>& Mesh::triangles(int submesh) const {
    // Gives callers a lasting empty list to refer to when the submesh number is out of range.
    static const std::vector<uint32_t> none;
    return submesh >= 0 && submesh < subMeshCount() ? submeshes[submesh] : none;
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    Vector3 lo = vertices[0], hi = vertices[0];
    for (Vector3 v : vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds_.SetMinMax(lo, hi);
}

// Replaces all normals with the average over the triangles that use each vertex. Vertices split
// for texture seams are averaged apart. The version does not change here, so call MarkChanged
// afterwards.
void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3::zero());
    for (auto& tris : submeshes)
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
            // Submeshes are public and may hold any index; a triangle that points past the
            // vertices adds nothing.
            if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
            // Left unnormalised on purpose of weighting: its length is twice the triangle's area,
            // so large faces count for more than slivers.
            Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
    for (auto& n : normals) n = n.normalized();
}

void Mesh::MarkChanged() {
    RecalculateBounds();
    ++version_;
}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    submeshes.clear();
    MarkChanged();
}

// Makes a new mesh at each call, which the caller may edit freely; Primitive hands out the shared
// one.
std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType type) {
    auto m = std::make_shared<Mesh>();
    m->assetName = PrimitiveName(type);
    // The helper writes to submeshes[0], so it must exist before any builder runs.
    m->submeshes.resize(1);
    switch (type) {
        case PrimitiveType::Cube: BuildBox(*m); break;
        case PrimitiveType::Sphere: BuildRound(*m, 0.5f, 0); break;
        case PrimitiveType::Capsule: BuildRound(*m, 0.5f, 0.5f); break;
        case PrimitiveType::Cylinder: BuildCylinder(*m); break;
        case PrimitiveType::Plane: BuildPlane(*m); break;
        case PrimitiveType::Quad: BuildQuad(*m); break;
    }
    m->MarkChanged();
    if (type == PrimitiveType::Sphere || type == PrimitiveType::Capsule || type == PrimitiveType::Cylinder) {
        // Points at the mesh that receives the next level. It stays valid because each level is
        // stored in the one before it, up to m, before the pointer moves on.
        Mesh* finer = m.get();
        for (const RoundDetail& d : kRoundLods) {
            auto lod = std::make_shared<Mesh>();
            lod->assetName = m->assetName + " (coarse)";
            lod->submeshes.resize(1);
            if (type == PrimitiveType::Sphere) BuildRound(*lod, 0.5f, 0, d.segments, d.rings);
            else if (type == PrimitiveType::Capsule) BuildRound(*lod, 0.5f, 0.5f, d.segments, d.rings);
            else BuildCylinder(*lod, d.segments);
            lod->MarkChanged();
            finer->coarser = lod;
            // The threshold sits on the finer mesh: the full sphere holds 48 and the 12-segment
            // one holds 16.
            finer->coarserBelowPixels = d.belowPixels;
            finer = lod.get();
        }
    }
    return m;
}

const std::shared_ptr<Mesh>& Mesh::Primitive(PrimitiveType type) {
    // Indexed by the enum's values 0 to 5, so a new primitive type needs a larger array. Each slot
    // is filled on first request, and an edit to a mesh from here shows wherever it is used.
    static std::array<std::shared_ptr<Mesh>, 6> cache;
    auto& slot = cache[static_cast<int>(type)];
    if (!slot) slot = CreatePrimitive(type);
    return slot;
}

// ---------------------------------------------------------------------------------------
// OBJ: positions, texture coordinates, normals, polygon faces (fanned into triangles) and
// "usemtl" groups as submeshes. Files are right-handed; x is mirrored into our space, which
// also turns their counter-clockwise front faces into our clockwise ones.

std::shared_ptr<Mesh> Mesh::LoadOBJ(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("mesh " + path + ": cannot be read");
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    auto m = ParseOBJ(ss.str(), path);
    // Set only after a successful parse; text parsed directly has a source name but no path.
    if (m) m->path = path;
    return m;
}

// Reads line by line in one pass. Positions, texture coordinates and normals gather in lists of
// their own, and faces join them into mesh vertices. The first bad line ends the parse with null,
// so no half-built mesh gets out.
std::shared_ptr<Mesh> Mesh::ParseOBJ(const std::string& text, const std::string& sourceName) {
    std::vector<Vector3> pos, nrm;
    std::vector<Vector2> tex;
    auto m = std::make_shared<Mesh>();
    m->assetName = sourceName;
    // OBJ indexes the three lists separately, while the mesh has one index per vertex, so each
    // distinct combination becomes one vertex. Corners 1/1/1 and 1/2/1 share a position but make
    // two vertices; a repeated 1/1/1 reuses the first.
    struct Key {
        int v, t, n;
        bool operator<(const Key& o) const { return v != o.v ? v < o.v : (t != o.t ? t < o.t : n < o.n); }
    };
    std::map<Key, uint32_t> made;
    bool anyNormals = false;
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        Log::Error("mesh " + sourceName + ":" + std::to_string(lineNo) + ": " + why);
        return nullptr;
    };
    // Turns an OBJ index into a zero-based one, or -1 if it is out of range. Positive numbers
    // count from 1 and negative ones back from the latest entry: with four entries, 4 and -1 both
    // give 3, while 5 and 0 give -1. Counts are those read so far, so a face must come after its
    // data.
    auto resolve = [](int i, size_t count) -> int {
        if (i > 0) return i - 1 <= static_cast<int>(count) - 1 ? i - 1 : -1;
        if (i < 0) return static_cast<int>(count) + i >= 0 ? static_cast<int>(count) + i : -1;
        return -1;
    };
    while (std::getline(lines, line)) {
        ++lineNo;
        // The file is read in binary mode, so Windows line ends still carry their carriage return.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream ls(line);
        // Keeps the decimal point a point even where the program's locale uses a comma.
        ls.imbue(std::locale::classic());
        std::string tag;
        if (!(ls >> tag) || tag[0] == '#') continue;
        if (tag == "v" || tag == "vn") {
            // Positions and normals get the same mirror in x, otherwise the lighting would not
            // match the surface.
            float x, y, z;
            if (!(ls >> x >> y >> z)) return fail("\"" + tag + "\" needs three numbers");
            (tag == "v" ? pos : nrm).push_back({-x, y, z});
        } else if (tag == "vt") {
            float u, v = 0;
            if (!(ls >> u)) return fail("\"vt\" needs a number");
            ls >> v;
            tex.push_back({u, v});
        } else if (tag == "usemtl") {
            // Opens a new submesh only if the current one has triangles, so a leading or repeated
            // usemtl leaves no empty one. The name is not kept; submeshes simply follow file
            // order.
            if (!m->submeshes.empty() && !m->submeshes.back().empty()) m->submeshes.emplace_back();
        } else if (tag == "f") {
            // Faces may come before any usemtl, or without one.
            if (m->submeshes.empty()) m->submeshes.emplace_back();
            std::vector<uint32_t> corners;
            std::string corner;
            while (ls >> corner) {
                // Zero stands for a part left out. Accepts 7, 7/2, 7//3 and 7/2/3; for 7//3 the
                // texture index stays 0.
                int vi = 0, ti = 0, ni = 0;
                char* end = nullptr;
                vi = static_cast<int>(std::strtol(corner.c_str(), &end, 10));
                if (end && *end == '/') {
                    ++end;
                    if (*end != '/') ti = static_cast<int>(std::strtol(end, &end, 10));
                    if (end && *end == '/') ni = static_cast<int>(std::strtol(end + 1, &end, 10));
                }
                // Here -2 means the corner names no such part, which is allowed, and -1 means it
                // names one that does not exist, which fails.
                Key k{resolve(vi, pos.size()), ti ? resolve(ti, tex.size()) : -2, ni ? resolve(ni, nrm.size()) : -2};
                if (k.v < 0 || k.t == -1 || k.n == -1) return fail("face corner \"" + corner + "\" points at no vertex");
                auto it = made.find(k);
                if (it == made.end()) {
                    m->vertices.push_back(pos[k.v]);
                    m->uv.push_back(k.t >= 0 ? tex[k.t] : Vector2::zero());
                    m->normals.push_back(k.n >= 0 ? nrm[k.n] : Vector3::zero());
                    if (k.n >= 0) anyNormals = true;
                    it = made.emplace(k, static_cast<uint32_t>(m->vertices.size() - 1)).first;
                }
                corners.push_back(it->second);
            }
            if (corners.size() < 3) return fail("a face needs at least three corners");
            // Fans out from the first corner: five corners give 0-1-2, 0-2-3 and 0-3-4.
            for (size_t i = 1; i + 1 < corners.size(); ++i)
                m->submeshes.back().insert(m->submeshes.back().end(), {corners[0], corners[i], corners[i + 1]});
        }
        // Objects, groups, smoothing and material libraries do not change the mesh.
    }
    // Vertices are made only by faces, so a file with positions alone ends here too.
    if (m->vertices.empty()) {
        Log::Error("mesh " + sourceName + ": holds no faces");
        return nullptr;
    }
    // Recomputing overwrites the whole list, so it is done only when no corner brought a normal
    // from the file.
    if (!anyNormals) m->RecalculateNormals();
    m->MarkChanged();
    return m;
}

}  // namespace engine
