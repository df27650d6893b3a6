// Private to engine/nav: the module's state behind its forward-declared Impl, shared by
// the module, the queries and the components. Detour types live here and in .cpp files only.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include "engine/nav/Navigation.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/OffMeshLink.h"

namespace engine {

inline void ToDt(Vector3 v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
inline Vector3 FromDt(const float* p) { return {p[0], p[1], p[2]}; }

// Off-mesh links as last read from their components, so tile rebuilds use settled data.
struct LinkSnapshot {
    unsigned id = 0;
    Vector3 start, end;
    float radius = 0.5f;
    bool biDirectional = true;
    bool operator==(const LinkSnapshot& o) const {
        return id == o.id && start == o.start && end == o.end && radius == o.radius && biDirectional == o.biDirectional;
    }
};

struct NavMeshProcess : dtTileCacheMeshProcess {
    const std::vector<LinkSnapshot>* links = nullptr;
    float climb = 0.75f;
    std::vector<float> verts, rads;
    std::vector<unsigned char> dirs, areas;
    std::vector<unsigned short> flags;
    std::vector<unsigned int> ids;
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override;
};

struct PassThroughCompressor : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override;
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override;
};

struct Navigation::Impl {
    Impl();
    ~Impl();
    void DestroyMesh();

    NavMeshTriangles geometry;
    NavMeshBuildSettings settings;
    bool hasInput = false;

    dtNavMesh* mesh = nullptr;
    dtTileCache* cache = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    dtTileCacheAlloc alloc;
    PassThroughCompressor compressor;
    NavMeshProcess process;
    Vector3 origin;
    float tileWorld = 1;
    int tilesX = 0, tilesZ = 0, tileCount = 0;
    double buildSeconds = 0;
    int builds = 0;

    std::vector<Ref<NavMeshAgent>> agents;
    std::vector<Ref<NavMeshObstacle>> obstacles;
    std::vector<Ref<OffMeshLink>> links;
    std::vector<LinkSnapshot> linkSnapshots;
    std::vector<unsigned> warnedLinks;  // ids of links already reported as joining nothing
    unsigned nextLinkId = 1;
    std::vector<NavMeshAgent*> crowdOwners;  // by crowd index
    int filterMasks[DT_CROWD_MAX_QUERY_FILTER_TYPE];
    int filterCount = 0;
    bool warnedObstacleFull = false;
    // Scratch for SeparateAgents, kept to spare a per-frame allocation.
    std::vector<int> separating;
    std::vector<std::pair<uint64_t, int>> separationCells;

    int FilterFor(int areaMask);
    bool Place(NavMeshAgent& a, Vector3 at);
    void Unplace(NavMeshAgent& a);
    void PushParams(NavMeshAgent& a, bool force);
    void RequestTarget(NavMeshAgent& a);
    void SyncLinks();
    void CheckLinks();
    void SyncObstacles();
    bool AddObstacle(NavMeshObstacle& o);
    void FlushCache();
    void StepLinkAgent(NavMeshAgent& a, float dt);
    void BeginLink(NavMeshAgent& a);
    void FinishLink(NavMeshAgent& a);
    float RemainingDistance(const NavMeshAgent& a) const;
    void WritePose(NavMeshAgent& a, Vector3 position, Vector3 velocity, float dt);
    void MoveAgent(NavMeshAgent& a, Vector3 offset);
    void SeparateAgents();
    void RebuildTileAt(Vector3 p);
};

// Finds the current engine's navigation state, or null when no mesh module runs.
Navigation::Impl* CurrentNavigation();
dtQueryFilter MakeFilter(int areaMask);
// The crowd settings and per-agent parameters the module uses (the benchmark's raw crowd too).
void ConfigureCrowd(dtCrowd& crowd);
dtCrowdAgentParams CrowdParamsFor(const NavMeshAgent& a, unsigned char filter);
inline constexpr int kCrowdMaxAgents = 1024;
inline constexpr float kCrowdMaxAgentRadius = 1.5f;  // also how far off the mesh an agent may start

}  // namespace engine
