// Small levels made of boxes for the navigation tests.
#pragma once
#include "engine/nav/NavMesh.h"
#include "engine/nav/Navigation.h"

namespace navtest {

// A 20 x 20 floor with its top at y = 0.
inline engine::NavMeshTriangles Floor(float size = 20) {
    engine::NavMeshTriangles t;
    t.AddBox({0, -0.5f, 0}, {size, 1, size});
    return t;
}

// The floor with a wall across the middle (x from -6 to 6 at z = 0), gaps at both ends.
inline engine::NavMeshTriangles FloorWithWall() {
    engine::NavMeshTriangles t = Floor();
    t.AddBox({0, 1.5f, 0}, {12, 3, 1});
    return t;
}

}  // namespace navtest
