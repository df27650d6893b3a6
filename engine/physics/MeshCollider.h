// A collider made of triangles: static level geometry as a triangle mesh, or, with convex
// set, the convex hull of the vertices (what moving bodies must use). Level data gives the
// vertices and triangle indices; code may set them with SetMesh.
#pragma once
#include <vector>
#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
public:
    bool convex() const { return convex_; }
    void SetConvex(bool value);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    // Three indices per triangle. Out-of-range indices drop their triangle with an error.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);

    ColliderShape shape() const override { return ColliderShape::Mesh; }
    static void Describe(Schema<MeshCollider>& s);

protected:
    void AppendLocalTriangles(std::vector<Vector3>& verts, std::vector<int>& indices) const override;

private:
    bool convex_ = false;
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
};

}  // namespace engine
