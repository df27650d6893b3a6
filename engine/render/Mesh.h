// Meshes: vertex lists with triangles in submeshes (one material each), generated in code
// for the primitive shapes or read from OBJ files. Front faces wind clockwise as seen.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "engine/core/Geometry.h"
#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/render/Texture.h"
#include "engine/scene/Asset.h"

namespace engine {

// Sizes match the common unit shapes: a 1-unit cube, sphere of diameter 1, capsule and
// cylinder 2 high and 1 across (along Y), a 10 × 10 plane facing up, a 1 × 1 quad facing -Z.
enum class PrimitiveType { Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5 };

class Mesh : public Asset {
public:
    static constexpr const char* kAssetType = "Mesh";

    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;  // empty means white
    std::vector<std::vector<uint32_t>> submeshes;

    int subMeshCount() const { return static_cast<int>(submeshes.size()); }
    const std::vector<uint32_t>& triangles(int submesh = 0) const;
    Bounds bounds() const { return bounds_; }
    void RecalculateBounds();
    void RecalculateNormals();
    // Call after changing the lists: bounds are recomputed and the backend re-uploads.
    void MarkChanged();
    void Clear();

    // A coarser stand-in the renderer draws instead while this mesh covers less than
    // `coarserBelowPixels` of projected radius on screen; it may have its own. Set for the
    // round primitives.
    std::shared_ptr<Mesh> coarser;
    float coarserBelowPixels = 0;
    // The level of detail to draw at this projected radius in pixels.
    const Mesh& DetailFor(float pixelRadius) const;

    uint64_t version() const { return version_; }
    mutable std::unique_ptr<GpuResource> gpu;

    // One shared mesh per primitive type.
    static const std::shared_ptr<Mesh>& Primitive(PrimitiveType type);
    static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type);
    // Null, with file and line logged, when the file cannot be read or holds bad data.
    static std::shared_ptr<Mesh> LoadOBJ(const std::string& path);
    static std::shared_ptr<Mesh> ParseOBJ(const std::string& text, const std::string& sourceName);

private:
    Bounds bounds_;
    uint64_t version_ = 1;
};

}  // namespace engine
