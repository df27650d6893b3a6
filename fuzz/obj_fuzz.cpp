// Fuzzes the OBJ mesh reader. Seeds: the .obj meshes of data/ and the render tests.
#include <cstddef>
#include <cstdint>
#include <string>
#include "FuzzSupport.h"
#include "engine/render/Mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    engine::Mesh::ParseOBJ(std::string(reinterpret_cast<const char*>(data), size), "fuzz.obj");
    return 0;
}
