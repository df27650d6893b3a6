// The navigation module: builds the tiled mesh with Recast into a Detour tile cache, keeps
// obstacles carved and off-mesh links in place, and steps the crowd of agents.
#include "engine/nav/Navigation.h"
#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/nav/NavImpl.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// Build reserves this many cache slots for each tile column and leaves out layers past it, so a
// ninth floor in one column gets no mesh.
constexpr int kMaxLayersPerTile = 8;        // stacked floors in one tile column
constexpr int kMaxObstacles = 1024;         // doors, panes and crates cut at once
constexpr int kMaxQueryNodes = 4096;
constexpr float kMaxSimplificationError = 1.3f;  // voxels
constexpr float kTeleportTolerance = 0.01f;      // units game code must move an agent's object to re-place it
constexpr float kObstacleMoveTolerance = 0.05f;  // units (and about 1 degree) an obstacle moves before it re-cuts
// Bounds the loop in FlushCache. The tile cache rebuilds at most one tile per update call, so this
// is also the most tiles one flush can re-cut.
constexpr int kMaxCacheUpdates = 4096;

// Copies the top set bit into every bit below it, then adds one. Five becomes 4 (binary 100),
// fills to 111 and returns 8. The decrement first keeps a power of two as it is, so 8 stays 8.
// Zero wraps round and comes back as zero.
unsigned NextPow2(unsigned v) {
    v--;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}
// Rounds down and gives 0 for both 0 and 1. Build passes it a power of two, for which the result
// is exact: 128 gives 7.
unsigned Log2(unsigned v) {
    unsigned r = 0;
    while (v >>= 1) ++r;
    return r;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Tile cache plumbing

dtStatus PassThroughCompressor::compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                                         const int maxCompressedSize, int* compressedSize) {
    // The bytes are stored as they are, so the output needs exactly as much room as the input. The
    // capacity is checked before the copy, and a failure leaves both outputs untouched.
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, bufferSize);
    *compressedSize = bufferSize;
    return DT_SUCCESS;
}

// Mirrors compress: the stored size is the real size, so the copy fits only when the caller's
// buffer is at least that long.
dtStatus PassThroughCompressor::decompress(const unsigned char* compressed, const int compressedSize,
                                           unsigned char* buffer, const int maxBufferSize, int* bufferSize) {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, compressedSize);
    *bufferSize = compressedSize;
    return DT_SUCCESS;
}

// Gives every polygon its area and flag, and hands the tile the links that start in it.
void NavMeshProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) {
    // The tile cache marks open ground with area 63, too high to shift into a 16-bit flag, so it
    // is renamed before the flag is made. The flag is one bit per area, the bit that MakeFilter
    // tests against an agent's area mask, so an area must stay below 16 to keep its flag.
    for (int i = 0; i < params->polyCount; ++i) {
        if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = NavMesh::kWalkableArea;
        polyFlags[i] = static_cast<unsigned short>(1u << polyAreas[i]);
    }
    // These vectors are members because params keeps pointers into them after this call returns,
    // until Detour has packed the tile. They are emptied for each tile, so one tile's links do not
    // leak into the next.
    verts.clear();
    rads.clear();
    dirs.clear();
    areas.clear();
    flags.clear();
    ids.clear();
    if (links) {
        for (const LinkSnapshot& l : *links) {
            Vector3 s = l.start;
            // The lower edge counts as inside and the upper one does not, so a link that starts
            // exactly on the border of two tiles belongs to just one of them.
            if (s.x < params->bmin[0] || s.x >= params->bmax[0] || s.z < params->bmin[2] || s.z >= params->bmax[2])
                continue;
            // A layer's height range hugs its floor, so a start slightly above or below still
            // counts. With a climb of 0.5, a layer from 0 to 3 takes starts from -1.5 to 4.5.
            if (s.y < params->bmin[1] - climb - 1 || s.y > params->bmax[1] + climb + 1) continue;
            // Six floats per link, start before end. BeginLink reads the same order back from the
            // connection as pos[0] and pos[3].
            verts.insert(verts.end(), {l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z});
            rads.push_back(l.radius);
            dirs.push_back(l.biDirectional ? DT_OFFMESH_CON_BIDIR : 0);
            // Links get an area and flag of their own, so an agent whose mask lacks that bit plans
            // its path without them.
            areas.push_back(NavMesh::kJumpArea);
            flags.push_back(static_cast<unsigned short>(1u << NavMesh::kJumpArea));
            ids.push_back(l.id);
        }
    }
    params->offMeshConCount = static_cast<int>(ids.size());
    params->offMeshConVerts = verts.data();
    params->offMeshConRad = rads.data();
    params->offMeshConDir = dirs.data();
    params->offMeshConAreas = areas.data();
    params->offMeshConFlags = flags.data();
    params->offMeshConUserID = ids.data();
}

Navigation::Impl::Impl() {
    for (int& m : filterMasks) m = 0;
}

Navigation::Impl::~Impl() { DestroyMesh(); }

// Agents and obstacles outlive the mesh, so they first forget their crowd slots and cache handles,
// and an agent with a destination is marked to ask for it again. The crowd and the query point
// into the mesh and are freed before it. Nulling the pointers makes a second call harmless, which
// matters because Build, Clear and the destructor all come here.
void Navigation::Impl::DestroyMesh() {
    for (auto& r : agents)
        if (NavMeshAgent* a = r.get()) {
            a->crowdIndex_ = -1;
            a->requestPending_ = a->hasDestination_;
        }
    // A zero handle means not cut, so the next SyncObstacles adds the obstacle to the new cache
    // instead of removing it from one that is gone.
    for (auto& r : obstacles)
        if (NavMeshObstacle* o = r.get()) o->handle_ = 0;
    crowdOwners.clear();
    // Filter slots live inside the crowd. A new crowd starts with default filters, so a mask
    // remembered from the old one would name a slot that was never filled.
    filterCount = 0;
    if (crowd) dtFreeCrowd(crowd);
    if (query) dtFreeNavMeshQuery(query);
    if (cache) dtFreeTileCache(cache);
    if (mesh) dtFreeNavMesh(mesh);
    crowd = nullptr;
    query = nullptr;
    cache = nullptr;
    mesh = nullptr;
    tileCount = 0;
}

// Folds three cases into one null result: no engine, no navigation module, or a module without a
// mesh. A caller that gets a pointer can count on a mesh being there.
Navigation::Impl* CurrentNavigation() {
    Engine* e = Engine::instance();
    Navigation* n = e ? e->FindModule<Navigation>() : nullptr;
    return n && n->hasMesh() ? &n->impl() : nullptr;
}

// A polygon passes when it shares at least one flag bit with the mask. Only the low 16 bits count,
// as Detour's flags are that wide, so a mask of -1 becomes 0xffff and admits every flagged area.
dtQueryFilter MakeFilter(int areaMask) {
    dtQueryFilter f;
    f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    f.setExcludeFlags(0);
    return f;
}

// ---------------------------------------------------------------------------------------
// Module

Navigation::Navigation() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, because the unique_ptr needs that to delete it.
Navigation::~Navigation() = default;

Navigation& Navigation::Get() { return Engine::current().GetModule<Navigation>(); }

bool Navigation::hasMesh() const { return impl_->mesh != nullptr; }
const NavMeshBuildSettings& Navigation::settings() const { return impl_->settings; }
double Navigation::lastBuildSeconds() const { return impl_->buildSeconds; }
int Navigation::tileCount() const { return impl_->tileCount; }
int Navigation::buildCount() const { return impl_->builds; }

// Forgetting the input makes a later Rebuild refuse. Registered agents, obstacles and links stay
// in their lists, so the next Build picks them up without a new registration.
void Navigation::Clear() {
    impl_->DestroyMesh();
    impl_->hasInput = false;
}

bool Navigation::Rebuild() {
    if (!impl_->hasInput) {
        Log::Warning("navigation: nothing to rebuild, no mesh was built yet");
        return false;
    }
    // Build takes the geometry by reference and assigns it to this same member, so it is handed a
    // copy and not the object it is about to overwrite.
    NavMeshTriangles geometry = impl_->geometry;
    return Build(geometry, impl_->settings);
}

// Sets up the cache, mesh and query, voxelises the triangles tile by tile into cache layers, turns
// those into mesh tiles, then adds the crowd and puts the registered obstacles and agents back.
// The old mesh goes first, so a failed build leaves none at all. The input is stored before it is
// checked, so Rebuild tries the same input again even after a failure.
bool Navigation::Build(const NavMeshTriangles& geometry, const NavMeshBuildSettings& s) {
    auto started = std::chrono::steady_clock::now();
    Impl& m = *impl_;
    m.DestroyMesh();
    m.geometry = geometry;
    m.settings = s;
    m.hasInput = true;

    if (geometry.indices.size() < 3 || geometry.indices.size() % 3 != 0) {
        Log::Warning("navigation: no triangles to build the mesh from");
        return false;
    }
    const int nverts = static_cast<int>(geometry.vertices.size());
    // Besides guarding the vertex reads in the tile loop, this proves that vertex 0 exists: there
    // are at least three indices, and each must name a vertex.
    for (int i : geometry.indices)
        if (i < 0 || i >= nverts) {
            Log::Error("navigation: a triangle names vertex " + std::to_string(i) + " of " + std::to_string(nverts));
            return false;
        }
    // Written as "not above zero" so that a NaN setting is refused too, since any comparison with
    // NaN is false.
    if (!(s.cellSize > 0) || !(s.cellHeight > 0) || s.tileSize < 8 || !(s.agentHeight > 0) || s.agentRadius < 0) {
        Log::Error("navigation: build settings out of range (cell size, cell height and agent height above 0, "
                   "tile size at least 8)");
        return false;
    }

    std::vector<float> verts(static_cast<size_t>(nverts) * 3);
    Vector3 bmin = geometry.vertices[0], bmax = geometry.vertices[0];
    for (int i = 0; i < nverts; ++i) {
        ToDt(geometry.vertices[i], &verts[static_cast<size_t>(i) * 3]);
        bmin = Vector3::Min(bmin, geometry.vertices[i]);
        bmax = Vector3::Max(bmax, geometry.vertices[i]);
    }
    bmax.y += s.agentHeight;  // room above the highest floor

    const float cs = s.cellSize, ch = s.cellHeight;
    const int ts = s.tileSize;
    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Height and radius round up while climb rounds down, so turning units into voxels never lets
    // an agent through where its settings would not. With 0.15 high voxels, a height of 2 becomes
    // 14 and a climb of 0.4 becomes 2; with 0.2 wide cells, a radius of 0.5 becomes 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
    cfg.maxSimplificationError = kMaxSimplificationError;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = ts;
    // Each tile is voxelised with a margin of its neighbours' ground, so the filters and the
    // erosion see what really lies past its edge and do not treat the edge as a drop. A radius of
    // 3 cells gives a margin of 6, and a 48 cell tile is then worked on as 60 by 60.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = ts + cfg.borderSize * 2;
    cfg.height = ts + cfg.borderSize * 2;
    cfg.detailSampleDist = cs * 6;
    cfg.detailSampleMaxError = ch;

    int gw = 0, gh = 0;
    float fbmin[3], fbmax[3];
    ToDt(bmin, fbmin);
    ToDt(bmax, fbmax);
    rcCalcGridSize(fbmin, fbmax, cs, &gw, &gh);
    // Rounds up so a partly filled last tile is still built: 100 cells in tiles of 48 give (100 +
    // 47) / 48 = 3 tiles.
    const int tw = (gw + ts - 1) / ts, th = (gh + ts - 1) / ts;
    // RebuildTileAt turns a world position into a tile with these four values, so they must match
    // the grid that the tile loop below uses.
    m.origin = bmin;
    m.tileWorld = ts * cs;
    m.tilesX = tw;
    m.tilesZ = th;

    dtTileCacheParams tcp{};
    ToDt(bmin, tcp.orig);
    tcp.cs = cs;
    tcp.ch = ch;
    tcp.width = ts;
    tcp.height = ts;
    // The tile cache takes agent sizes in world units, unlike the voxel counts in cfg.
    tcp.walkableHeight = s.agentHeight;
    tcp.walkableRadius = s.agentRadius;
    tcp.walkableClimb = s.agentClimb;
    tcp.maxSimplificationError = kMaxSimplificationError;
    tcp.maxTiles = tw * th * kMaxLayersPerTile;
    tcp.maxObstacles = kMaxObstacles;

    // The process keeps a pointer to the snapshot list and not a copy. When SyncLinks replaces the
    // contents, the next tile built sees the new links with nothing to pass on.
    m.process.links = &m.linkSnapshots;
    m.process.climb = s.agentClimb;
    m.cache = dtAllocTileCache();
    if (!m.cache || dtStatusFailed(m.cache->init(&tcp, &m.alloc, &m.compressor, &m.process))) {
        Log::Error("navigation: the tile cache could not be set up");
        m.DestroyMesh();
        return false;
    }

    // Tile and polygon numbers share 22 bits of a 32-bit polygon reference; the other 10 are the
    // salt that exposes stale references, and Detour refuses to start with fewer. A 3 by 3 grid
    // asks for 72 tiles, which rounds to 128: 7 bits for tiles and 15 for polygons. Capping tiles
    // at 14 bits leaves at least 8 for polygons.
    const unsigned tileBits = std::min(Log2(NextPow2(static_cast<unsigned>(tcp.maxTiles))), 14u);
    const unsigned polyBits = 22 - tileBits;
    dtNavMeshParams np{};
    ToDt(bmin, np.orig);
    np.tileWidth = ts * cs;
    np.tileHeight = ts * cs;
    np.maxTiles = 1 << tileBits;
    np.maxPolys = 1 << polyBits;
    m.mesh = dtAllocNavMesh();
    if (!m.mesh || dtStatusFailed(m.mesh->init(&np))) {
        Log::Error("navigation: the mesh could not be set up");
        m.DestroyMesh();
        return false;
    }
    m.query = dtAllocNavMeshQuery();
    if (!m.query || dtStatusFailed(m.query->init(m.mesh, kMaxQueryNodes))) {
        Log::Error("navigation: the mesh query could not be set up");
        m.DestroyMesh();
        return false;
    }

    // Links as they stand now go into the tiles as they are built.
    m.linkSnapshots.clear();
    // The mesh is still empty and tileCount is 0, so this only takes the snapshot and returns
    // before rebuilding or checking anything. It must come before the tiles are built, because
    // NavMeshProcess reads the snapshot for each one.
    m.SyncLinks();

    rcContext ctx(false);
    std::vector<int> tileTris;
    std::vector<unsigned char> triAreas;
    int layersAdded = 0;
    for (int ty = 0; ty < th; ++ty) {
        for (int tx = 0; tx < tw; ++tx) {
            float tbmin[3], tbmax[3];
            // The tile's own square widened by the margin on each side. With 48 cells of 0.25 and
            // a margin of 6, tile 1 covers 12 to 24 and reads from 10.5 to 25.5. The ty index runs
            // along z.
            tbmin[0] = bmin.x + (tx * ts - cfg.borderSize) * cs;
            tbmin[1] = bmin.y;
            tbmin[2] = bmin.z + (ty * ts - cfg.borderSize) * cs;
            tbmax[0] = bmin.x + ((tx + 1) * ts + cfg.borderSize) * cs;
            tbmax[1] = bmax.y;
            tbmax[2] = bmin.z + ((ty + 1) * ts + cfg.borderSize) * cs;

            tileTris.clear();
            // Picks triangles by their bounding box seen from above, margin included, so one
            // triangle may go to several tiles. Every tile looks at the full list, so the cost
            // grows with tiles times triangles.
            for (size_t t = 0; t + 2 < geometry.indices.size(); t += 3) {
                const float* a = &verts[static_cast<size_t>(geometry.indices[t]) * 3];
                const float* b = &verts[static_cast<size_t>(geometry.indices[t + 1]) * 3];
                const float* c = &verts[static_cast<size_t>(geometry.indices[t + 2]) * 3];
                float minx = std::min({a[0], b[0], c[0]}), maxx = std::max({a[0], b[0], c[0]});
                float minz = std::min({a[2], b[2], c[2]}), maxz = std::max({a[2], b[2], c[2]});
                if (maxx < tbmin[0] || minx > tbmax[0] || maxz < tbmin[2] || minz > tbmax[2]) continue;
                tileTris.insert(tileTris.end(), {geometry.indices[t], geometry.indices[t + 1], geometry.indices[t + 2]});
            }
            if (tileTris.empty()) continue;
            const int nt = static_cast<int>(tileTris.size() / 3);

            rcHeightfield* hf = rcAllocHeightfield();
            if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, tbmin, tbmax, cs, ch)) {
                // A tile that cannot be voxelised is left out and the build carries on. It fails
                // as a whole only if no layer comes out of any tile.
                rcFreeHeightField(hf);
                continue;
            }
            // Zero means not walkable, and the marking below changes only triangles that are flat
            // enough. Steep ones are still rasterised, so they block the way as solid matter.
            triAreas.assign(nt, 0);
            rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, tileTris.data(), nt,
                                    triAreas.data());
            rcRasterizeTriangles(&ctx, verts.data(), nverts, tileTris.data(), triAreas.data(), nt, *hf,
                                 cfg.walkableClimb);
            // The order matters. The first filter makes low steps within the climb height
            // walkable, which would undo the ledge filter's verdicts if it ran after it. The last
            // one drops floors with too little headroom.
            rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
            rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
            rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

            rcCompactHeightfield* chf = rcAllocCompactHeightfield();
            bool ok = chf && rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf);
            rcFreeHeightField(hf);
            // Shrinks the floor by the agent's radius, so an agent's centre can go right to the
            // mesh edge without its body entering a wall.
            if (ok) ok = rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
            // From here ok carries any failure along: later steps are skipped, yet each structure
            // that was allocated is still freed.
            rcHeightfieldLayerSet* lset = ok ? rcAllocHeightfieldLayerSet() : nullptr;
            if (lset) ok = rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *lset);
            rcFreeCompactHeightfield(chf);
            if (ok && lset) {
                for (int i = 0; i < std::min(lset->nlayers, kMaxLayersPerTile); ++i) {
                    const rcHeightfieldLayer& layer = lset->layers[i];
                    dtTileCacheLayerHeader header{};
                    header.magic = DT_TILECACHE_MAGIC;
                    header.version = DT_TILECACHE_VERSION;
                    header.tx = tx;
                    header.ty = ty;
                    header.tlayer = i;
                    std::memcpy(header.bmin, layer.bmin, sizeof(header.bmin));
                    std::memcpy(header.bmax, layer.bmax, sizeof(header.bmax));
                    header.width = static_cast<unsigned char>(layer.width);
                    header.height = static_cast<unsigned char>(layer.height);
                    header.minx = static_cast<unsigned char>(layer.minx);
                    header.maxx = static_cast<unsigned char>(layer.maxx);
                    header.miny = static_cast<unsigned char>(layer.miny);
                    header.maxy = static_cast<unsigned char>(layer.maxy);
                    header.hmin = static_cast<unsigned short>(layer.hmin);
                    header.hmax = static_cast<unsigned short>(layer.hmax);
                    unsigned char* data = nullptr;
                    int dataSize = 0;
                    if (dtStatusFailed(dtBuildTileCacheLayer(&m.compressor, &header, layer.heights, layer.areas,
                                                             layer.cons, &data, &dataSize)))
                        continue;
                    // With this flag the cache owns the data once the tile is accepted and frees
                    // it itself. If the tile is refused the ownership stays here, hence the dtFree
                    // on that path only.
                    if (dtStatusFailed(m.cache->addTile(data, dataSize, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
                        dtFree(data);
                        continue;
                    }
                    ++layersAdded;
                }
            }
            rcFreeHeightfieldLayerSet(lset);
        }
    }
    // Makes the mesh polygons from the stored layers, running NavMeshProcess on each. A tile is
    // stitched to whichever neighbours are already in the mesh, so the order of the columns does
    // not matter.
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) m.cache->buildNavMeshTilesAt(tx, ty, m.mesh);
    // Counts layers and not tile columns, so two floors in one column count as two. SyncLinks also
    // reads it as the sign that there are tiles to rebuild.
    m.tileCount = layersAdded;

    if (layersAdded == 0) {
        Log::Warning("navigation: nothing walkable in " + std::to_string(geometry.triangleCount()) + " triangles");
        m.DestroyMesh();
        return false;
    }

    m.crowd = dtAllocCrowd();
    if (!m.crowd || !m.crowd->init(kCrowdMaxAgents, kCrowdMaxAgentRadius, m.mesh)) {
        Log::Error("navigation: the crowd could not be set up");
        m.DestroyMesh();
        return false;
    }
    ConfigureCrowd(*m.crowd);
    // Indexed by crowd slot, as Place and Unplace use it, so it needs one entry for each agent the
    // crowd can hold.
    m.crowdOwners.assign(kCrowdMaxAgents, nullptr);

    // Every handle is zero by now, so all wanted obstacles are cut again. This comes before the
    // agents are placed, so that none is put on ground that an obstacle is about to take away.
    m.SyncObstacles();
    // An agent crossing a link is outside the crowd and rejoins it at the link's far end;
    // placing it now as well would leave a second, motionless agent in its place.
    for (auto& r : m.agents)
        if (NavMeshAgent* a = r.get(); a && a->isActiveAndEnabled() && a->linkPhase_ == NavMeshAgent::LinkPhase::None)
            m.Place(*a, a->transform()->position());

    // SyncLinks returned before its own check earlier in the build, so links are checked here,
    // once the tiles exist and the obstacles are cut.
    m.CheckLinks();

    m.buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Reached by successful builds only; a failed one changes neither the count nor the recorded
    // time.
    ++m.builds;
    return true;
}

void Navigation::AfterUpdate() { Step(Time::deltaTime); }

// Settles everything that game code changed, advances the crowd once, then writes the results back
// to the objects. Links and obstacles are synced first, so agents are placed and given targets on
// a mesh that is up to date.
void Navigation::Step(float dt) {
    Impl& m = *impl_;
    // Unregister blanks an entry and does not erase it, so a list that is being walked does not
    // shift. The blanks are cleared out here, before any walk begins.
    auto dead = [](const auto& r) { return !r; };
    m.agents.erase(std::remove_if(m.agents.begin(), m.agents.end(), dead), m.agents.end());
    m.obstacles.erase(std::remove_if(m.obstacles.begin(), m.obstacles.end(), dead), m.obstacles.end());
    m.links.erase(std::remove_if(m.links.begin(), m.links.end(), dead), m.links.end());
    if (!m.mesh) return;
    m.SyncLinks();
    m.SyncObstacles();

    // Before the step: agents that game code moved, changed settings, stops and resumes.
    for (auto& r : m.agents) {
        NavMeshAgent* a = r.get();
        if (!a || !a->isActiveAndEnabled() || a->linkPhase_ != NavMeshAgent::LinkPhase::None) continue;
        Vector3 here = a->transform()->position();
        // Covers agents that were off the mesh, found the crowd full or were just enabled. They
        // are tried again every step, and Place keeps that from repeating its warning.
        if (a->crowdIndex_ < 0) {
            m.Place(*a, here);
            if (a->crowdIndex_ < 0) continue;
        } else if (a->updatePosition && Vector3::Distance(here, a->writtenPosition_) > kTeleportTolerance) {
            // The crowd has no call to relocate an agent, so a teleport means leaving and joining
            // again. The distance is measured from the position last written by this module, so
            // its own moves never count. Place marks a kept destination as pending, and the agent
            // sets off again from the new spot.
            m.Unplace(*a);
            m.Place(*a, here);
            if (a->crowdIndex_ < 0) continue;
        }
        m.PushParams(*a, false);
        // A stopping distance of 0 turns this early stop off. The distance is not judged while a
        // path is pending, as it would not yet follow the way the agent will take.
        bool arrived = a->hasDestination_ && a->stoppingDistance > 0 && !a->pathPending() &&
                       m.RemainingDistance(*a) <= a->stoppingDistance;
        bool wantMove = a->hasDestination_ && !a->isStopped && !arrived;
        if (!wantMove) {
            if (!a->holding_ && a->hasDestination_) {
                const float zero[3] = {0, 0, 0};
                // A velocity request replaces the crowd's move target, so it is sent once and
                // remembered in holding_. When the agent may move again, that flag is what makes
                // the branch below ask for the target anew.
                m.crowd->requestMoveVelocity(a->crowdIndex_, zero);
                a->holding_ = true;
            }
        } else if (a->requestPending_ || a->holding_) {
            m.RequestTarget(*a);
        }
        // Remember the off-mesh link the path turns onto, to know its ends once the crowd takes it.
        const dtCrowdAgent* ag = m.crowd->getAgent(a->crowdIndex_);
        // The crowd's corner list ends at the first off-mesh link on the way, so only the last
        // corner needs a look. The crowd empties the list when an agent enters a link, which is
        // why the polygon and corner are noted before the update. Clearing the polygon first stops
        // an old link from being taken for the current one.
        a->linkPoly_ = 0;
        if (ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_OFFMESH_CONNECTION)) {
            a->linkPoly_ = ag->cornerPolys[ag->ncorners - 1];
            a->linkCorner_ = FromDt(&ag->cornerVerts[(ag->ncorners - 1) * 3]);
        }
    }

    // With no time passing, placements, settings and requests above still take effect, but nothing
    // moves.
    if (dt <= 0) return;
    m.crowd->update(dt, nullptr);
    // Runs before the poses are written, so objects go straight to their parted positions.
    m.SeparateAgents();

    for (auto& r : m.agents) {
        NavMeshAgent* a = r.get();
        if (!a || !a->isActiveAndEnabled()) continue;
        if (a->linkPhase_ != NavMeshAgent::LinkPhase::None) {
            m.StepLinkAgent(*a, dt);
            continue;
        }
        if (a->crowdIndex_ < 0) continue;
        const dtCrowdAgent* ag = m.crowd->getAgent(a->crowdIndex_);
        if (ag->state == DT_CROWDAGENT_STATE_OFFMESH) {
            // BeginLink gives up the agent's crowd slot, so ag no longer describes this agent once
            // a phase has started, and the loop must move on. If no link was noted the phase stays
            // None, and the pose comes from the crowd as usual.
            m.BeginLink(*a);
            if (a->linkPhase_ != NavMeshAgent::LinkPhase::None) {
                m.StepLinkAgent(*a, dt);
                continue;
            }
        }
        a->desiredVelocity_ = FromDt(ag->nvel);
        m.WritePose(*a, FromDt(ag->npos), FromDt(ag->vel), dt);
    }
}

void Navigation::Impl::WritePose(NavMeshAgent& a, Vector3 position, Vector3 velocity, float dt) {
    a.simPosition_ = position;
    a.velocity_ = velocity;
    Transform* t = a.transform();
    if (a.updatePosition) t->SetPosition(position);
    // Read back from the transform instead of copied from the argument, so that rounding inside
    // the transform cannot pass for a teleport in the next step. With updatePosition off it simply
    // records where game code has the object.
    a.writtenPosition_ = t->position();
    Vector3 flat{velocity.x, 0, velocity.z};
    // The limit is on the squared length, so it stands for a speed of 0.01. Below that the
    // direction is mostly noise, and a zero vector has none to look along.
    if (a.updateRotation && flat.sqrMagnitude() > 1e-4f) {
        Quaternion want = Quaternion::LookRotation(flat);
        // Caps the turn for this step: an angularSpeed of 120 with a dt of 0.02 allows 2.4.
        t->SetRotation(Quaternion::RotateTowards(t->rotation(), want, a.angularSpeed * dt));
    }
}

void Navigation::Impl::MoveAgent(NavMeshAgent& a, Vector3 offset) {
    dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
    // An agent without a crowd slot has index -1, for which the crowd returns null, so the call
    // does nothing for it or for one that is not walking.
    if (!ag || ag->state != DT_CROWDAGENT_STATE_WALKING) return;
    float to[3];
    ToDt(FromDt(ag->npos) + offset, to);
    // The corridor slides the move along the mesh and stops it at walls, so the agent may end
    // short of the offset. Its result is copied back to npos, and writtenPosition_ is refreshed
    // below so that Step does not mistake the move for a teleport.
    ag->corridor.movePosition(to, query, crowd->getFilter(ag->params.queryFilterType));
    dtVcopy(ag->npos, ag->corridor.getPos());
    a.simPosition_ = FromDt(ag->npos);
    if (a.updatePosition) a.transform()->SetPosition(a.simPosition_);
    a.writtenPosition_ = a.transform()->position();
}

// Pushes apart every two walking agents that overlap, after the crowd's own step. The crowd
// parts an agent only from the six neighbours it samples, found among the first few dozen in
// its query range, and only by part of the overlap; a crowd pressing on one point (husks
// round the player) so packs ever tighter, until agents stand inside each other. This pass
// sees every agent near each other one and settles the overlaps.
void Navigation::Impl::SeparateAgents() {
    // Passes at most; each settles most of what the last left, and a crowd that is already
    // apart stops after one. Eight hold two hundred husks pressing on the player apart.
    constexpr int kSeparationPasses = 8;
    // Overlap left alone (units), so agents resting against each other are not nudged every frame.
    constexpr float kSeparationSlop = 0.01f;

    separating.clear();
    float cell = 0;
    // getAgentCount gives the size of the crowd's pool and not the number in use, so empty slots
    // must be skipped.
    for (int i = 0; i < crowd->getAgentCount(); ++i) {
        const dtCrowdAgent* ag = crowd->getAgent(i);
        if (!ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
        separating.push_back(i);
        // Two agents touch at the sum of their radii, which is never more than the largest
        // diameter. With radii of 0.5 and 0.3 the cell is 1 and the reach at most 1, so touching
        // agents lie no more than one cell apart on either axis.
        cell = std::max(cell, 2 * ag->params.radius);
    }
    if (separating.size() < 2) return;

    // Grid cells as wide as the widest pair of agents, so overlapping ones are in neighbouring cells.
    auto key = [cell](const float* p) {
        // Floor, unlike a plain cast, keeps -0.5 and 0.5 in different cells. The column fills the
        // high half of the key and the row the low half, so sorting goes column by column and then
        // by row. A column of -1 becomes 0xFFFFFFFF and sorts last.
        auto x = static_cast<uint32_t>(static_cast<int32_t>(std::floor(p[0] / cell)));
        auto z = static_cast<uint32_t>(static_cast<int32_t>(std::floor(p[2] / cell)));
        return static_cast<uint64_t>(x) << 32 | z;
    };
    bool moved = false;
    for (int pass = 0; pass < kSeparationPasses; ++pass) {
        separationCells.clear();
        for (int i : separating) separationCells.emplace_back(key(crowd->getAgent(i)->npos), i);
        std::sort(separationCells.begin(), separationCells.end());
        bool any = false;
        // Each pair once: an agent meets those after it in its own cell and those in the four
        // cells ahead of it (one column on, or one row on in its own column), found by the
        // cell it was sorted into at the start of the pass.
        auto part = [&](dtCrowdAgent* a, int other) {
            dtCrowdAgent* b = crowd->getEditableAgent(other);
            // Agents on floors stacked above each other do not meet.
            if (std::fabs(a->npos[1] - b->npos[1]) >= std::max(a->params.height, b->params.height))
                return;
            float ex = a->npos[0] - b->npos[0], ez = a->npos[2] - b->npos[2];
            const float reach = a->params.radius + b->params.radius;
            const float d2 = ex * ex + ez * ez;
            // Compared as squares so that pairs far apart cost no square root. With two radii of
            // 0.5, agents 0.995 apart are left alone, while any closer than 0.99 are pushed to the
            // full distance of 1.
            if (d2 >= (reach - kSeparationSlop) * (reach - kSeparationSlop)) return;
            const float d = std::sqrt(d2);
            if (d < 1e-4f) {
                // Two agents on one spot part across the first one's heading, or along x.
                ex = -a->vel[2];
                // Turns the heading (vx, vz) by a quarter into (-vz, vx), so one moving along (0,
                // 3) is pushed along (-1, 0). When it stands still there is no heading, and x
                // serves. Dividing by d here would be dividing by nearly zero.
                ez = a->vel[0];
                float l = std::sqrt(ex * ex + ez * ez);
                if (l < 1e-4f) {
                    ex = 1;
                    ez = 0;
                    l = 1;
                }
                ex /= l;
                ez /= l;
            } else {
                ex /= d;
                ez /= d;
            }
            // Each agent takes half of the overlap. At a reach of 1 and a distance of 0.6 both
            // move 0.2 and end exactly 1 apart. Pairs handled later in the pass already see these
            // new positions, so one push can cause another overlap, which the next pass settles.
            const float half = (reach - d) * 0.5f;
            a->npos[0] += ex * half;
            a->npos[2] += ez * half;
            b->npos[0] -= ex * half;
            b->npos[2] -= ez * half;
            any = true;
        };
        const size_t n = separationCells.size();
        // Where each of the four cells ahead starts. Those cells rise with the agent's own as
        // the pass goes down the sorted list, so each is searched for from where it was last
        // found; only a cell key that wrapped round below the last (a column or row at -1)
        // searches the whole list again. It finds what a search of the whole list would.
        uint64_t lastAhead[4] = {0, 0, 0, 0};
        size_t fromAhead[4] = {0, 0, 0, 0};
        auto firstAtOrAfter = [&](int slot, uint64_t cellKey) {
            size_t lo = cellKey >= lastAhead[slot] ? fromAhead[slot] : 0;
            // Gallop from lo, then search the last stride: most cells ahead are a few places on.
            size_t step = 1, hi = lo;
            // Strides double from the starting place: from 3 it probes 3, 4, 6 and 10. Everything
            // before lo is known to be below the key, and hi is either the end or a cell that is
            // not below it, so the answer lies between them or at hi.
            while (hi < n && separationCells[hi].first < cellKey) {
                lo = hi + 1;
                hi = std::min(n, hi + step);
                step *= 2;
            }
            auto it = std::lower_bound(separationCells.begin() + static_cast<std::ptrdiff_t>(lo),
                                       separationCells.begin() + static_cast<std::ptrdiff_t>(hi), cellKey,
                                       [](const std::pair<uint64_t, int>& c, uint64_t k) { return c.first < k; });
            lastAhead[slot] = cellKey;
            fromAhead[slot] = static_cast<size_t>(it - separationCells.begin());
            return fromAhead[slot];
        };
        for (size_t k = 0; k < n; ++k) {
            const uint64_t own = separationCells[k].first;
            dtCrowdAgent* a = crowd->getEditableAgent(separationCells[k].second);
            // Starts after k, so two agents in one cell meet once, and an agent never meets
            // itself.
            for (size_t m = k + 1; m < n && separationCells[m].first == own; ++m) part(a, separationCells[m].second);
            const auto x = static_cast<uint32_t>(own >> 32), z = static_cast<uint32_t>(own);
            // The sums wrap in 32 bits on purpose. Row 0 minus 1 gives 0xFFFFFFFF, the same value
            // that key makes for row -1, and a wrapped column cannot spill into the wrong half.
            // The other four neighbours need no look, because from their side this cell is one of
            // those ahead.
            const uint64_t ahead[4] = {static_cast<uint64_t>(x + 1) << 32 | static_cast<uint32_t>(z - 1),
                                       static_cast<uint64_t>(x + 1) << 32 | z,
                                       static_cast<uint64_t>(x + 1) << 32 | static_cast<uint32_t>(z + 1),
                                       static_cast<uint64_t>(x) << 32 | static_cast<uint32_t>(z + 1)};
            for (int slot = 0; slot < 4; ++slot) {
                const uint64_t cellKey = ahead[slot];
                for (size_t m = firstAtOrAfter(slot, cellKey); m < n && separationCells[m].first == cellKey; ++m)
                    part(a, separationCells[m].second);
            }
        }
        moved = moved || any;
        if (!any) break;
    }
    if (!moved) return;
    // The parted positions go back through each corridor, so walls and mesh edges hold.
    for (int i : separating) {
        dtCrowdAgent* ag = crowd->getEditableAgent(i);
        // Agents that nobody pushed still agree with their corridor and are skipped. For the
        // others the corridor has the last word, so one pressed against a wall can keep some
        // overlap rather than leave the mesh.
        if (dtVequal(ag->npos, ag->corridor.getPos())) continue;
        float want[3];
        dtVcopy(want, ag->npos);
        ag->corridor.movePosition(want, query, crowd->getFilter(ag->params.queryFilterType));
        dtVcopy(ag->npos, ag->corridor.getPos());
    }
}

// ---------------------------------------------------------------------------------------
// Agents in the crowd

void ConfigureCrowd(dtCrowd& crowd) {
    // Fewer velocity samples than the library's default: cheap enough for a room of enemies.
    dtObstacleAvoidanceParams oa = *crowd.getObstacleAvoidanceParams(0);
    // Starts from a copy of set 0 and writes it back there, so fields not named here keep their
    // defaults. CrowdParamsFor gives every agent set 0, so the change applies to them all.
    oa.velBias = 0.5f;
    oa.adaptiveDivs = 5;
    oa.adaptiveRings = 2;
    oa.adaptiveDepth = 2;
    crowd.setObstacleAvoidanceParams(0, &oa);
}

// Clamps what game code may have set to zero or below. The least radius of 0.01 also keeps the
// grid cells in SeparateAgents wider than zero, as they are divided by. The ranges scale with
// size: a radius of 0.5 looks 6 units around for neighbours and 15 ahead to shorten its path.
dtCrowdAgentParams CrowdParamsFor(const NavMeshAgent& a, unsigned char filter) {
    dtCrowdAgentParams p{};
    p.radius = std::max(0.01f, a.radius);
    p.height = std::max(0.01f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    p.maxSpeed = std::max(0.0f, a.speed);
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.separationWeight = 2;
    p.queryFilterType = filter;
    return p;
}

// Agents with the same mask share a slot. Slots are handed out in order and not given back while
// the crowd lives, so it is the number of different masks used, not the number of agents, that can
// run out.
int Navigation::Impl::FilterFor(int areaMask) {
    for (int i = 0; i < filterCount; ++i)
        if (filterMasks[i] == areaMask) return i;
    if (filterCount == DT_CROWD_MAX_QUERY_FILTER_TYPE) return 0;  // out of slots: the first mask serves
    int i = filterCount++;
    filterMasks[i] = areaMask;
    *crowd->getEditableFilter(i) = MakeFilter(areaMask);
    return i;
}

void Navigation::Impl::PushParams(NavMeshAgent& a, bool force) {
    const float now[6] = {a.radius, a.height, a.acceleration, a.speed, 0, 0};
    // The settings are compared with those last sent, so an unchanged agent costs a few
    // comparisons a step. Force is for a new crowd slot, which holds placeholder values even when
    // the agent's own settings have not changed.
    bool changed = force || a.filterSeen_ != a.areaMask;
    for (int i = 0; i < 4; ++i) changed = changed || now[i] != a.paramsSeen_[i];
    if (!changed) return;
    std::copy(now, now + 6, a.paramsSeen_);
    a.filterSeen_ = a.areaMask;
    dtCrowdAgentParams p = CrowdParamsFor(a, static_cast<unsigned char>(FilterFor(a.areaMask)));
    if (a.crowdIndex_ >= 0) crowd->updateAgentParameters(a.crowdIndex_, &p);
}

// Puts the agent on the nearest polygon its mask allows and ties it to a crowd slot. On failure
// crowdIndex_ stays as it was, which for Step means -1 and another try next time. The warning is
// given once and armed again after a success.
bool Navigation::Impl::Place(NavMeshAgent& a, Vector3 at) {
    if (!crowd) return false;
    dtQueryFilter filter = MakeFilter(a.areaMask);
    dtPolyRef ref = 0;
    float pos[3], nearest[3];
    ToDt(at, pos);
    // Looks only within the crowd's search box around the point and leaves ref at 0 if it finds
    // nothing. The agent is therefore snapped to the mesh and may shift a little from where it was
    // put.
    query->findNearestPoly(pos, crowd->getQueryHalfExtents(), &filter, &ref, nearest);
    if (!ref) {
        if (!a.warnedOffMesh_)
            Log::Warning("NavMeshAgent on \"" + a.gameObject()->name() + "\" is too far from the navigation mesh at " +
                         Format::Number(at.x) + ", " + Format::Number(at.y) + ", " + Format::Number(at.z));
        a.warnedOffMesh_ = true;
        return false;
    }
    // Stand-by values, as addAgent needs some. The real ones follow from PushParams, which can
    // only send them once crowdIndex_ is set.
    dtCrowdAgentParams p{};
    p.radius = 0.5f;
    p.height = 2;
    int idx = crowd->addAgent(nearest, &p);
    if (idx < 0) {
        if (!a.warnedOffMesh_) Log::Warning("navigation: too many agents; \"" + a.gameObject()->name() + "\" stays put");
        a.warnedOffMesh_ = true;
        return false;
    }
    a.warnedOffMesh_ = false;
    a.crowdIndex_ = idx;
    crowdOwners[idx] = &a;
    PushParams(a, true);
    a.simPosition_ = FromDt(nearest);
    a.velocity_ = Vector3::zero();
    a.desiredVelocity_ = Vector3::zero();
    if (a.updatePosition) a.transform()->SetPosition(a.simPosition_);
    a.writtenPosition_ = a.transform()->position();
    a.holding_ = false;
    // A new crowd slot has no target, so a destination set earlier must be requested again.
    if (a.hasDestination_) a.requestPending_ = true;
    return true;
}

// Works just as well for an agent that has no slot. The destination is left alone, so an agent
// placed again later carries on towards it.
void Navigation::Impl::Unplace(NavMeshAgent& a) {
    if (a.crowdIndex_ >= 0 && crowd) {
        crowd->removeAgent(a.crowdIndex_);
        crowdOwners[a.crowdIndex_] = nullptr;
    }
    a.crowdIndex_ = -1;
    a.velocity_ = Vector3::zero();
    a.desiredVelocity_ = Vector3::zero();
}

void Navigation::Impl::RequestTarget(NavMeshAgent& a) {
    // Cleared before anything can fail, so a destination with no polygon near it is looked up once
    // and not again at every step.
    a.requestPending_ = false;
    a.holding_ = false;
    if (a.crowdIndex_ < 0) return;
    dtQueryFilter filter = MakeFilter(a.areaMask);
    dtPolyRef ref = 0;
    float pos[3], nearest[3];
    ToDt(a.destination_, pos);
    const float* ext = crowd->getQueryHalfExtents();
    query->findNearestPoly(pos, ext, &filter, &ref, nearest);
    if (ref) crowd->requestMoveTarget(a.crowdIndex_, ref, nearest);
}

float Navigation::Impl::RemainingDistance(const NavMeshAgent& a) const {
    if (!a.hasDestination_) return 0;
    if (a.crowdIndex_ < 0 || !crowd) return Vector3::Distance(a.simPosition_, a.destination_);
    // Detour's getAgent is not a const method although nothing is changed here, hence the cast.
    const dtCrowdAgent* ag = const_cast<dtCrowd*>(crowd)->getAgent(a.crowdIndex_);
    // Without a valid path there are no corners to follow, so the straight line has to do. This
    // also covers a held agent, whose target was replaced by a velocity.
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0)
        return Vector3::Distance(FromDt(ag->npos), a.destination_);
    float d = 0;
    Vector3 p = FromDt(ag->npos);
    for (int i = 0; i < ag->ncorners; ++i) {
        Vector3 c = FromDt(&ag->cornerVerts[i * 3]);
        d += Vector3::Distance(p, c);
        p = c;
    }
    // The crowd keeps only the next few corners. If the last is not the end of the path, the rest
    // is taken as a straight line and may come out short. From (0,0,0) by (3,0,0) to (3,0,4) is 7;
    // with the target at (3,0,10) it adds 6 and gives 13.
    if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) d += Vector3::Distance(p, FromDt(ag->targetPos));
    return d;
}

// ---------------------------------------------------------------------------------------
// Off-mesh links

void Navigation::Impl::BeginLink(NavMeshAgent& a) {
    const dtOffMeshConnection* con = a.linkPoly_ ? mesh->getOffMeshConnectionByRef(a.linkPoly_) : nullptr;
    if (!con) return;  // the crowd crosses it on its own
    Vector3 p0 = FromDt(&con->pos[0]), p1 = FromDt(&con->pos[3]);
    // A two-way link can be entered from either end, so the end nearer to the corner noted before
    // the update is the start of this crossing. An exact tie counts as forward.
    bool forward = Vector3::Distance(p0, a.linkCorner_) <= Vector3::Distance(p1, a.linkCorner_);
    a.link_.startPos = forward ? p0 : p1;
    a.link_.endPos = forward ? p1 : p0;
    a.link_.valid = true;
    a.link_.offMeshLink = nullptr;
    // The user id is the id that SyncLinks gave the link. If its component has been unregistered
    // meanwhile, the pointer stays null while the two end positions remain valid.
    for (auto& r : links)
        if (OffMeshLink* l = r.get(); l && l->id_ == con->userId) a.link_.offMeshLink = l;
    // The position must be read before Unplace, which gives the crowd slot away.
    Vector3 here = FromDt(crowd->getAgent(a.crowdIndex_)->npos);
    Unplace(a);
    a.simPosition_ = here;
    a.linkPhase_ = NavMeshAgent::LinkPhase::Approach;
}

// Walks to the link's start, then crosses it when the agent crosses on its own.
void Navigation::Impl::StepLinkAgent(NavMeshAgent& a, float dt) {
    using Phase = NavMeshAgent::LinkPhase;
    // Returns before WritePose, so a waiting agent's object is left entirely to game code.
    if (a.linkPhase_ == Phase::Hold) {
        a.velocity_ = Vector3::zero();
        return;
    }
    Vector3 goal = a.linkPhase_ == Phase::Approach ? a.link_.startPos : a.link_.endPos;
    // Outside the crowd the agent moves at full speed in a straight line, with no acceleration or
    // avoidance. MoveTowards does not overshoot, and the velocity is taken from the distance
    // really covered, so a short last step reports a lower speed.
    float step = std::max(0.0f, a.speed) * dt;
    Vector3 next = Vector3::MoveTowards(a.simPosition_, goal, step);
    Vector3 vel = dt > 0 ? (next - a.simPosition_) / dt : Vector3::zero();
    a.desiredVelocity_ = vel;
    WritePose(a, next, vel, dt);
    // The phase changes only on arrival, and what is left of the step is not used: the crossing
    // itself begins with the next step.
    if (Vector3::Distance(next, goal) > 1e-4f) return;
    if (a.linkPhase_ == Phase::Approach) {
        a.linkPhase_ = a.autoTraverseOffMeshLink ? Phase::Traverse : Phase::Hold;
        if (a.linkPhase_ == Phase::Hold) a.velocity_ = Vector3::zero();
    } else {
        FinishLink(a);
    }
}

void Navigation::Impl::FinishLink(NavMeshAgent& a) {
    Vector3 end = a.link_.endPos;
    // The link state is cleared before Place, so that the agent counts as an ordinary one again.
    // Should Place fail, the object already stands at the far end, and Step tries again from
    // there. If it succeeds, a kept destination becomes pending and the journey goes on.
    a.linkPhase_ = NavMeshAgent::LinkPhase::None;
    a.link_ = OffMeshLinkData{};
    a.linkPoly_ = 0;
    if (a.updatePosition) a.transform()->SetPosition(end);
    a.simPosition_ = end;
    Place(a, end);
}

void Navigation::Impl::RebuildTileAt(Vector3 p) {
    // Floor matters just outside the grid. With tiles of 12 units, a point 3 before the origin
    // gives -0.25 and so tile -1, which is refused; a plain cast would give tile 0. A point 30
    // past the origin is in tile 2.
    int tx = static_cast<int>(std::floor((p.x - origin.x) / tileWorld));
    int tz = static_cast<int>(std::floor((p.z - origin.z) / tileWorld));
    if (tx < 0 || tz < 0 || tx >= tilesX || tz >= tilesZ) return;
    cache->buildNavMeshTilesAt(tx, tz, mesh);
}

// Re-reads the links; a link that appeared, went or moved rebuilds the tiles it starts in.
void Navigation::Impl::SyncLinks() {
    std::vector<LinkSnapshot> now;
    for (auto& r : links) {
        OffMeshLink* l = r.get();
        // A link that is off or lacks an end is left out of the list, so to the comparison below
        // it looks the same as one that was removed.
        if (!l || !l->isActiveAndEnabled() || !l->activated || !l->start || !l->end) continue;
        // Zero means no id yet. An id is given once and kept, because it is stored in the mesh
        // tiles and leads from a connection back to its component.
        if (!l->id_) l->id_ = nextLinkId++;
        LinkSnapshot s;
        s.id = l->id_;
        s.start = l->start->transform()->position();
        s.end = l->end->transform()->position();
        s.radius = std::max(0.05f, l->radius);
        s.biDirectional = l->biDirectional;
        now.push_back(s);
    }
    if (now == linkSnapshots) return;
    std::vector<Vector3> touched;
    for (const LinkSnapshot& s : now)
        if (std::find(linkSnapshots.begin(), linkSnapshots.end(), s) == linkSnapshots.end()) touched.push_back(s.start);
    // A moved link differs in both lists, so the tile of its old start and that of its new one are
    // both rebuilt. Without this half the old tile would keep the link where it used to be.
    for (const LinkSnapshot& s : linkSnapshots)
        if (std::find(now.begin(), now.end(), s) == now.end()) touched.push_back(s.start);
    // The new list must be in place before any tile is rebuilt, as NavMeshProcess reads it through
    // its pointer.
    linkSnapshots = std::move(now);
    if (!cache || !mesh || tileCount == 0) return;
    for (Vector3 p : touched) RebuildTileAt(p);
    CheckLinks();
}

// A link the mesh could not join at both ends is ignored by every path; the level builder
// hears of it once rather than watching agents refuse the jump.
void Navigation::Impl::CheckLinks() {
    const dtNavMesh* m = mesh;
    if (!m) return;
    for (const LinkSnapshot& s : linkSnapshots) {
        bool joined = false;
        // A link can end up in any tile, so all are searched for its id until one holds it joined.
        for (int i = 0; i < m->getMaxTiles() && !joined; ++i) {
            const dtMeshTile* tile = m->getTile(i);
            if (!tile || !tile->header) continue;
            for (int k = 0; k < tile->header->offMeshConCount && !joined; ++k) {
                const dtOffMeshConnection& con = tile->offMeshCons[k];
                if (con.userId != s.id) continue;
                // Joined at both ends, the link's polygon leads to a floor at each.
                int ends = 0;
                for (unsigned l = tile->polys[con.poly].firstLink; l != DT_NULL_LINK; l = tile->links[l].next) ++ends;
                joined = ends >= 2;
            }
        }
        // The list of warned ids keeps the message from repeating at each check. A link that joins
        // is taken off it, so it is reported again if it comes loose later.
        auto warned = std::find(warnedLinks.begin(), warnedLinks.end(), s.id);
        if (joined) {
            if (warned != warnedLinks.end()) warnedLinks.erase(warned);
            continue;
        }
        if (warned != warnedLinks.end()) continue;
        warnedLinks.push_back(s.id);
        std::string name = "?";
        for (auto& r : links)
            if (OffMeshLink* l = r.get(); l && l->id_ == s.id) name = l->gameObject()->name();
        Log::Warning("OffMeshLink on \"" + name + "\" joins nothing: each end must lie within " +
                     Format::Number(s.radius) + " of the navigation mesh, and the two at most about " +
                     Format::Number(tileWorld) + " units apart");
    }
}

// ---------------------------------------------------------------------------------------
// Obstacles

bool Navigation::Impl::AddObstacle(NavMeshObstacle& o) {
    Transform* t = o.transform();
    Vector3 scale = t->lossyScale();
    // A mirrored object has a negative scale, but its size must stay positive.
    Vector3 absScale{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    Vector3 c = t->TransformPoint(o.center);
    // An obstacle standing on a floor cuts it: its reach goes down a step below its base,
    // as the mesh lies within a voxel or so of the floor it was built from.
    const float below = settings.agentClimb;
    dtObstacleRef ref = 0;
    dtStatus st;
    for (int attempt = 0; attempt < 2; ++attempt) {
        float pos[3];
        if (o.shape == NavMeshObstacleShape::Box) {
            Vector3 half = Vector3::Scale(o.size, absScale) * 0.5f;
            // Half of the extra depth goes into the half height and the other half lowers the
            // centre, so the top stays and only the bottom drops. A box from 0 to 2 with a climb
            // of 0.4 gets a half height of 1.2 about 0.8, and reaches from -0.4 to 2.
            half.y += below * 0.5f;
            float he[3];
            ToDt(c - Vector3{0, below * 0.5f, 0}, pos);
            ToDt(Vector3{std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)}, he);
            // Our yaw turns +Z toward +X; the tile cache measures its angle the other way.
            float yaw = t->rotation().eulerAngles().y * Mathf::Deg2Rad;
            // Only the turn about the vertical axis is passed on, so a tilted box is cut as if it
            // stood upright.
            st = cache->addBoxObstacle(pos, he, -yaw, &ref);
        } else {
            float h = std::fabs(o.height * absScale.y);
            // The cut is a round cylinder, so uneven scaling takes the wider of the two horizontal
            // scales. Its position is the base and not the centre, and the added height keeps the
            // top where it was.
            float r = std::fabs(o.radius) * std::max(absScale.x, absScale.z);
            ToDt(c - Vector3{0, h * 0.5f + below, 0}, pos);
            h += below;
            st = cache->addObstacle(pos, r, h, &ref);
        }
        if (!dtStatusFailed(st)) break;
        // Only a full request queue is worth a second try, since a flush empties it. Other
        // failures, such as no free obstacle slot, would just happen again.
        if (!(st & DT_BUFFER_TOO_SMALL)) break;
        FlushCache();  // the request queue filled up: settle it and try once more
    }
    if (dtStatusFailed(st)) {
        if (!warnedObstacleFull)
            Log::Warning("navigation: obstacle on \"" + o.gameObject()->name() + "\" could not be cut (" +
                         std::to_string(kMaxObstacles) + " at most)");
        warnedObstacleFull = true;
        return false;
    }
    // Records exactly what the cut was made from. SyncObstacles compares the object with these
    // values to tell when it must cut again.
    o.handle_ = ref;
    o.placedPosition_ = t->position();
    o.placedRotation_ = t->rotation();
    o.placedScale_ = scale;
    o.placedShape_ = o.shape;
    o.placedCenter_ = o.center;
    o.placedSize_ = o.size;
    o.placedRadius_ = o.radius;
    o.placedHeight_ = o.height;
    return true;
}

// Brings the cuts in line with the obstacles as they are now. The cache cannot move a cut, so a
// changed obstacle is removed and added again.
void Navigation::Impl::SyncObstacles() {
    if (!cache) return;
    bool changed = false;
    for (auto& r : obstacles) {
        NavMeshObstacle* o = r.get();
        if (!o) continue;
        bool want = o->isActiveAndEnabled() && !o->gameObject()->dormant();
        if (o->handle_ && want) {
            Transform* t = o->transform();
            // Compared with the place of the last cut and not that of the last step, so slow drift
            // adds up: at 0.02 a step, the third step reaches 0.06 and cuts again.
            bool moved = Vector3::Distance(t->position(), o->placedPosition_) > kObstacleMoveTolerance ||
                         Quaternion::Angle(t->rotation(), o->placedRotation_) > 1.0f ||
                         Vector3::Distance(t->lossyScale(), o->placedScale_) > kObstacleMoveTolerance ||
                         o->shape != o->placedShape_ || o->center != o->placedCenter_ || o->size != o->placedSize_ ||
                         o->radius != o->placedRadius_ || o->height != o->placedHeight_;
            if (!moved) continue;
        }
        if (o->handle_) {
            if (dtStatusFailed(cache->removeObstacle(o->handle_))) {
                // A refused removal is taken as a full request queue: the flush works it off, then
                // the removal is sent once more.
                FlushCache();
                cache->removeObstacle(o->handle_);
            }
            o->handle_ = 0;
            changed = true;
        }
        if (want && AddObstacle(*o)) changed = true;
    }
    // One flush serves all changes of this call, so a tile touched by several obstacles need not
    // be rebuilt for each in turn.
    if (changed) FlushCache();
}

// Updates until the cache reports that no request or tile is waiting, so the mesh is normally
// current when this returns. The time it takes grows with the number of tiles touched.
void Navigation::Impl::FlushCache() {
    bool upToDate = false;
    for (int i = 0; i < kMaxCacheUpdates && !upToDate; ++i) {
        dtStatus st = cache->update(0, mesh, &upToDate);
        if (dtStatusFailed(st)) break;
    }
}

// ---------------------------------------------------------------------------------------
// Registration

void Navigation::Register(NavMeshAgent& a) {
    for (auto& r : impl_->agents)
        if (r.get() == &a) return;
    impl_->agents.emplace_back(&a);
    // Placed at once, so the agent need not wait for the next step to join the crowd. Without a
    // crowd it stays in the list, and Build places it.
    if (impl_->crowd) impl_->Place(a, a.transform()->position());
}

void Navigation::Unregister(NavMeshAgent& a) {
    // Comes first because crowdOwners holds a plain pointer to the agent, which must not outlive
    // the registration.
    impl_->Unplace(a);
    a.linkPhase_ = NavMeshAgent::LinkPhase::None;
    a.link_ = OffMeshLinkData{};
    for (auto& r : impl_->agents)
        if (r.get() == &a) r = nullptr;
}

void Navigation::Register(NavMeshObstacle& o) {
    for (auto& r : impl_->obstacles)
        if (r.get() == &o) return;
    impl_->obstacles.emplace_back(&o);
    // Cuts the obstacle right away if it is active. Without a cache this does nothing, and Build
    // makes the cut.
    impl_->SyncObstacles();
}

void Navigation::Unregister(NavMeshObstacle& o) {
    if (o.handle_ && impl_->cache) {
        if (dtStatusFailed(impl_->cache->removeObstacle(o.handle_))) {
            impl_->FlushCache();
            impl_->cache->removeObstacle(o.handle_);
        }
        // Flushed here so that the ground is open again when this returns, not only at the next
        // step.
        impl_->FlushCache();
    }
    o.handle_ = 0;
    for (auto& r : impl_->obstacles)
        if (r.get() == &o) r = nullptr;
}

void Navigation::Register(OffMeshLink& l) {
    for (auto& r : impl_->links)
        if (r.get() == &l) return;
    impl_->links.emplace_back(&l);
    // A link whose ends are not set yet is passed over now and picked up by the sync in a later
    // Step.
    impl_->SyncLinks();
}

void Navigation::Unregister(OffMeshLink& l) {
    // Blanked before the sync, which then finds the link gone and rebuilds the tile it started in.
    for (auto& r : impl_->links)
        if (r.get() == &l) r = nullptr;
    impl_->SyncLinks();
}

}  // namespace engine
