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

namespace navtest {

// Two rooms split by a wall at z = 0 with one doorway, x from -1.5 to 1.5.
inline engine::NavMeshTriangles TwoRoomsWithDoorway() {
    engine::NavMeshTriangles t = Floor();
    t.AddBox({-5.75f, 1.5f, 0}, {8.5f, 3, 1});
    t.AddBox({5.75f, 1.5f, 0}, {8.5f, 3, 1});
    return t;
}

// Two platforms (z from -10 to -2 and from 2 to 10) with a gap between them.
inline engine::NavMeshTriangles PlatformsWithGap() {
    engine::NavMeshTriangles t;
    t.AddBox({0, -0.5f, -6}, {10, 1, 8});
    t.AddBox({0, -0.5f, 6}, {10, 1, 8});
    return t;
}

}  // namespace navtest
