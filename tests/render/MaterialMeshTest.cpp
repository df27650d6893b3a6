// Materials, property blocks and global values as the game reads them; generated meshes
// face outward with the right sizes; OBJ files load or fail with a line number.
#include <gtest/gtest.h>
#include <algorithm>
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

TEST(Material, RendererCopiesItsMaterialOnFirstChangeOnly) {
    TestWorld w;
    auto shared = std::make_shared<Material>(Shader::lit());
    GameObject* a = CreatePrimitive(PrimitiveType::Cube, "A");
    GameObject* b = CreatePrimitive(PrimitiveType::Cube, "B");
    auto* ra = a->GetComponent<MeshRenderer>();
    auto* rb = b->GetComponent<MeshRenderer>();
    ra->SetSharedMaterial(shared);
    rb->SetSharedMaterial(shared);

    // Asking for material() gives the renderer its own copy on the first call and that same copy
    // afterwards; sharedMaterial() only reads what is there. Code that changes a material through
    // sharedMaterial() changes it for each renderer that uses it.
    ra->material()->SetColor(Color::red());
    EXPECT_EQ(rb->sharedMaterial(), shared) << "the other renderer keeps the shared asset";
    EXPECT_EQ(shared->color(), Color::white());
    EXPECT_EQ(ra->material(), ra->material()) << "one copy, not one per call";
    EXPECT_EQ(ra->material()->color(), Color::red());

    // A clone shares its source's copy until it asks for its own.
    GameObject* c = Instantiate(a);
    auto* rc = c->GetComponent<MeshRenderer>();
    // Both sides are read through sharedMaterial(), since calling material() on the clone would
    // make the copy whose absence is checked here.
    EXPECT_EQ(rc->sharedMaterial(), ra->sharedMaterial());
    // The clone must split off at this call, or the blue would show on the object it was cloned
    // from.
    rc->material()->SetColor(Color::blue());
    EXPECT_EQ(ra->material()->color(), Color::red());

    MaterialPropertyBlock block;
    block.SetColor("_Color", Color::green());
    rb->SetPropertyBlock(block);
    EXPECT_EQ(rb->sharedMaterial(), shared) << "a block does not copy the material";
    EXPECT_TRUE(rb->HasPropertyBlock());
    // The block is read back into one the caller owns, which starts out without the colour.
    MaterialPropertyBlock read;
    rb->GetPropertyBlock(read);
    EXPECT_EQ(read.GetColor("_Color"), Color::green());
}

TEST(Material, PropertiesResolveFromMaterialShaderThenGlobal) {
    // Global values belong to no single test and stay until cleared, so they are cleared here and
    // again after the last use.
    Shader::ClearGlobals();
    Material m(Shader::lit());
    EXPECT_TRUE(m.HasProperty("_EmissiveColor")) << "declared by the lit shader";
    EXPECT_FALSE(m.HasProperty("_Rotation"));
    m.SetFloat("_Rotation", 12);
    EXPECT_TRUE(m.HasProperty("_Rotation")) << "set on the material";
    EXPECT_FLOAT_EQ(m.GetFloat("_Rotation"), 12);
    m.SetInt("_Count", 3);
    EXPECT_FLOAT_EQ(m.GetFloat("_Count"), 3) << "ints read as floats";

    // The lookup goes from the material's own value to the default its shader declares and then to
    // the global. This name is neither set nor declared, so 32 comes through, while _Color stops
    // at the shader's white.
    Shader::SetGlobalInt("_ColorPrecision", 32);
    Shader::SetGlobalColor("_Color", Color::red());
    EXPECT_EQ(m.GetInt("_ColorPrecision"), 32) << "undeclared: the global value";
    EXPECT_EQ(m.color(), Color::white()) << "declared: the shader's default wins over a global";
    EXPECT_EQ(Shader::GetGlobalInt("_ColorPrecision"), 32);
    EXPECT_EQ(Shader::PropertyToID("_ColorPrecision"), Shader::PropertyToID("_ColorPrecision"));
    EXPECT_EQ(Shader::IDToName(Shader::PropertyToID("_IsUnderwater")), "_IsUnderwater");
    Shader::ClearGlobals();

    // The list takes in a material that lives on the stack, so it holds plain addresses and keeps
    // nothing alive. The copy taken here gives the count to compare with below.
    auto all = Material::AllLoaded();
    EXPECT_NE(std::find(all.begin(), all.end(), &m), all.end());
    {
        // The inner braces matter: temp joins the list when constructed and leaves it at the
        // closing brace, before the last count.
        Material temp;
        EXPECT_EQ(Material::AllLoaded().size(), all.size() + 1);
    }
    EXPECT_EQ(Material::AllLoaded().size(), all.size()) << "a freed material leaves the list";
}

TEST(Mesh, PrimitivesHaveTheirSizeAndFaceOutward) {
    struct Case { PrimitiveType type; Vector3 size; };
    const Case cases[] = {
        {PrimitiveType::Cube, {1, 1, 1}}, {PrimitiveType::Sphere, {1, 1, 1}},
        {PrimitiveType::Capsule, {1, 2, 1}}, {PrimitiveType::Cylinder, {1, 2, 1}},
        {PrimitiveType::Plane, {10, 0, 10}}, {PrimitiveType::Quad, {1, 1, 0}},
    };
    // Sizes are full extents, not half: a capsule is 2 high and 1 across. The plane is flat in y
    // and the quad in z, so those extents are 0.
    for (const Case& c : cases) {
        auto m = Mesh::CreatePrimitive(c.type);
        Vector3 size = m->bounds().size();
        EXPECT_NEAR(size.x, c.size.x, 1e-3f) << m->assetName;
        EXPECT_NEAR(size.y, c.size.y, 1e-3f) << m->assetName;
        EXPECT_NEAR(size.z, c.size.z, 1e-3f) << m->assetName;
        // There must be one normal for each vertex, because the loop below uses the same triangle
        // index in both lists.
        ASSERT_EQ(m->normals.size(), m->vertices.size());
        const auto& t = m->triangles();
        ASSERT_FALSE(t.empty());
        // Clockwise front faces: the winding's cross product points along the normals.
        for (size_t i = 0; i < t.size(); i += 3) {
            Vector3 a = m->vertices[t[i]], b = m->vertices[t[i + 1]], d = m->vertices[t[i + 2]];
            // On round shapes the three corner normals differ, so their sum stands for the way the
            // triangle faces. As the product must be above zero, a triangle squashed to no area
            // fails as well.
            Vector3 n = m->normals[t[i]] + m->normals[t[i + 1]] + m->normals[t[i + 2]];
            ASSERT_GT(Vector3::Dot(Vector3::Cross(b - a, d - a), n), 0) << m->assetName << " triangle " << i / 3;
        }
    }
    // Primitive() hands out the same mesh on each call, which lets objects of one shape share it.
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Cube), Mesh::Primitive(PrimitiveType::Cube));
}

TEST(Mesh, ObjFilesLoadWithGroupsAndFailWithTheLine) {
    TestWorld w;
    // OBJ indices start at 1, and a corner reads position/texture/normal. Negative ones count back
    // from the latest entry, so with four vertices -4 is the first; an empty middle means no
    // texture coordinate. Each usemtl here opens a submesh.
    auto m = Mesh::ParseOBJ(R"(# a square and a triangle in two groups
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vn 0 0 1
usemtl first
f 1/1/1 2/2/1 3/3/1 4/4/1
usemtl second
f -4//1 -3//1 -2//1
)", "square.obj");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->subMeshCount(), 2);
    // A face with n corners gives n - 2 triangles: four corners, two triangles, six indices.
    EXPECT_EQ(m->triangles(0).size(), 6u) << "the square is fanned into two triangles";
    EXPECT_EQ(m->triangles(1).size(), 3u);
    // In the text x runs from 0 to 1; after the mirroring it runs from -1 to 0.
    EXPECT_NEAR(m->bounds().min().x, -1, 1e-6f) << "x is mirrored into our left-handed space";
    EXPECT_NEAR(m->normals[0].z, 1, 1e-6f);

    struct Bad { const char* text; const char* message; };
    // Messages name the file and the line where reading stopped. Only the last case has no line,
    // since its fault is in the file as a whole.
    const Bad bad[] = {
        {"v 0 0 0\nv 1 0 0\nf 1 2 3\n", "bad.obj:3: face corner \"3\" points at no vertex"},
        {"v 0 0\n", "bad.obj:1: \"v\" needs three numbers"},
        {"v 0 0 0\nv 1 0 0\nf 1 2\n", "bad.obj:3: a face needs at least three corners"},
        {"# nothing\n", "bad.obj: holds no faces"},
    };
    for (const Bad& b : bad) {
        // A fresh capture for each text, so that one case is not satisfied by the message of
        // another.
        LogCapture log;
        EXPECT_EQ(Mesh::ParseOBJ(b.text, "bad.obj"), nullptr) << b.text;
        EXPECT_TRUE(log.Contains(LogLevel::Error, b.message)) << b.text;
    }
    LogCapture log;
    // A missing file is reported the same way as a bad one: an error in the log and a null mesh.
    EXPECT_EQ(Mesh::LoadOBJ("/nonexistent/x.obj"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "/nonexistent/x.obj: cannot be read"));
}
