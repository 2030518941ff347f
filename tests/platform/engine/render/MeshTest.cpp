// Built-in meshes, heightfields and the mesh's own guards.
#include <gtest/gtest.h>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"
#include "platform/engine/render/MeshFilter.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Primitives.h"
#include "platform/engine/system/Log.h"

namespace engine {
namespace {

// Checks the geometry of the built-in shapes, the building of heightfields, and how meshes and
// materials are shared between renderers. The shape checks need no world and run once per
// PrimitiveCase, which pairs a shape with its expected size. The other tests use MeshWorldTest,
// which opens a world and counts error lines in the log. Refused input is therefore checked twice,
// by the result of the call and by the running error count, so the order of the calls matters.
struct PrimitiveCase {
    PrimitiveType type;
    Vector3 size;  // of the bounds
};

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

// Front faces wind clockwise seen from the front, which is what the renderer culls by: every
// triangle's winding normal must agree with the normals of its vertices.
TEST_P(PrimitiveTest, WindingAgreesWithNormalsAndSizeIsAsDocumented) {
    const PrimitiveCase& c = GetParam();
    auto mesh = Primitives::Build(c.type);
    // These are ASSERTs because the loop below indexes the normals with vertex numbers. A missing
    // mesh or a short list would be read out of bounds.
    ASSERT_TRUE(mesh && mesh->IsDrawable());
    ASSERT_EQ(mesh->Normals().size(), mesh->Vertices().size());
    ASSERT_EQ(mesh->Uvs().size(), mesh->Vertices().size());
    const auto& v = mesh->Vertices();
    const auto& n = mesh->Normals();
    const auto& t = mesh->Triangles();
    for (std::size_t i = 0; i < t.size(); i += 3) {
        // For the corners (0,0,0), (0,1,0), (1,0,0) this gives (0,0,-1), pointing at a viewer on
        // the -Z side, who sees them run clockwise.
        const Vector3 face = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        if (face.SqrMagnitude() < 1e-12f) continue;  // degenerate slivers at the poles
        // The sum is not normalized, since only the sign of the dot product counts.
        const Vector3 normal = n[t[i]] + n[t[i + 1]] + n[t[i + 2]];
        ASSERT_GT(Vector3::Dot(face, normal), 0.f) << Primitives::Name(c.type) << " triangle " << i / 3;
    }
    for (const Vector3& normal : n)
        EXPECT_NEAR(normal.Magnitude(), 1.f, 1e-4f);
    const Vector3 size = mesh->GetBounds().size();
    EXPECT_NEAR(size.x, c.size.x, 1e-4f) << Primitives::Name(c.type);
    EXPECT_NEAR(size.y, c.size.y, 1e-4f) << Primitives::Name(c.type);
    EXPECT_NEAR(size.z, c.size.z, 1e-4f) << Primitives::Name(c.type);
    // The shapes are centred on their origin in height, so one placed at y = 0 reaches equally far
    // above and below it.
    EXPECT_NEAR(mesh->GetBounds().center.y, 0.f, 1e-4f);
}

// The plane and the quad are flat, so one of their sizes is 0. The last argument names each test
// after its shape, which shows in the output which one failed.
INSTANTIATE_TEST_SUITE_P(Primitives, PrimitiveTest,
                         ::testing::Values(PrimitiveCase{PrimitiveType::Cube, {1.f, 1.f, 1.f}},
                                           PrimitiveCase{PrimitiveType::Sphere, {1.f, 1.f, 1.f}},
                                           PrimitiveCase{PrimitiveType::Capsule, {1.f, 2.f, 1.f}},
                                           PrimitiveCase{PrimitiveType::Cylinder, {1.f, 2.f, 1.f}},
                                           PrimitiveCase{PrimitiveType::Cone, {1.f, 1.f, 1.f}},
                                           PrimitiveCase{PrimitiveType::Plane, {10.f, 0.f, 10.f}},
                                           PrimitiveCase{PrimitiveType::Quad, {1.f, 1.f, 0.f}}),
                         [](const auto& info) { return std::string(Primitives::Name(info.param.type)); });

// Counts error lines from construction onwards. The count is never reset, so a test compares it
// with the total so far.
class MeshWorldTest : public ::testing::Test {
protected:
    MeshWorldTest() : world_({.name = "mesh", .persistentSettings = false}), scope_(world_) {
        token_ =
            CurrentLogSink()->Subscribe([this](const LogLine& l) { errors_ += l.level == LogLevel::Error; });
    }
    // The subscriber holds this, so it is removed here, while the members it writes to still
    // exist.
    ~MeshWorldTest() override { CurrentLogSink()->Unsubscribe(token_); }
    World world_;
    WorldScope scope_;
    int token_ = 0;
    int errors_ = 0;
};

// Uses different counts and sizes for the two axes, so that mixing up x and z would show.
TEST_F(MeshWorldTest, HeightfieldFollowsTheTerrainColliderLayout) {
    // 3 x 2 samples over 4 x 2 metres; heights rise along +x.
    const std::vector<float> heights = {0.f, 1.f, 2.f, 0.f, 1.f, 2.f};
    auto mesh = Primitives::Heightfield(3, 2, heights, 4.f, 2.f);
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->VertexCount(), 6);
    // Three by two samples enclose two cells, each split into two triangles.
    EXPECT_EQ(mesh->TriangleCount(), 4);
    // heights[z * samplesX + x] at (x * 2, h, z * 2).
    EXPECT_EQ(mesh->Vertices()[2], Vector3(4.f, 2.f, 0.f));
    EXPECT_EQ(mesh->Vertices()[3], Vector3(0.f, 0.f, 2.f));
    // Slope 0.5 up along +x: the normal leans towards -x.
    const Vector3 n = mesh->Normals()[1];
    // The middle sample lies between heights 0 and 2, 4 metres apart, which is the slope of 0.5.
    // The normal (-0.5, 1, 0) has length sqrt(1.25), giving about (-0.447, 0.894, 0).
    EXPECT_NEAR(n.x, -0.5f / std::sqrt(1.25f), 1e-4f);
    EXPECT_NEAR(n.y, 1.f / std::sqrt(1.25f), 1e-4f);
    EXPECT_NEAR(n.z, 0.f, 1e-5f);
    // Upward faces wind clockwise seen from above.
    const auto& t = mesh->Triangles();
    const auto& v = mesh->Vertices();
    EXPECT_GT(Vector3::Cross(v[t[1]] - v[t[0]], v[t[2]] - v[t[0]]).y, 0.f);
    EXPECT_EQ(errors_, 0);
}

TEST_F(MeshWorldTest, HeightfieldRefusesBadInput) {
    // The two heights match 1 x 2 samples, so the refusal is about the grid: one column encloses
    // no cell. The next calls have a height too few, a width of zero and a height that is not a
    // number.
    EXPECT_EQ(Primitives::Heightfield(1, 2, {0.f, 0.f}, 1.f, 1.f), nullptr);
    EXPECT_EQ(Primitives::Heightfield(2, 2, {0.f, 0.f, 0.f}, 1.f, 1.f), nullptr);
    EXPECT_EQ(Primitives::Heightfield(2, 2, {0.f, 0.f, 0.f, 0.f}, 0.f, 1.f), nullptr);
    EXPECT_EQ(Primitives::Heightfield(2, 2, {0.f, std::nanf(""), 0.f, 0.f}, 1.f, 1.f), nullptr);
    // One error line for each refused call.
    EXPECT_EQ(errors_, 4);
}

// Goes from refused setters to a valid mesh and then shrinks it, with the error count checked
// along the way.
TEST_F(MeshWorldTest, SettersKeepTheMeshConsistent) {
    Mesh mesh("m");
    mesh.SetVertices({{0.f, 0.f, 0.f}, {0.f, 1.f, 0.f}, {1.f, 0.f, 0.f}});
    EXPECT_FALSE(mesh.SetTriangles({0, 1}));     // not a multiple of three
    EXPECT_FALSE(mesh.SetTriangles({0, 1, 3}));  // past the vertices
    EXPECT_FALSE(mesh.SetNormals({Vector3::Up()}));
    EXPECT_EQ(errors_, 3);
    ASSERT_TRUE(mesh.SetTriangles({0, 1, 2}));
    // Taken after the triangles are set, so the rise below comes from the normals alone.
    const auto version = mesh.Version();
    mesh.RecalculateNormals();
    EXPECT_GT(mesh.Version(), version);
    EXPECT_EQ(mesh.Normals()[0], Vector3::Back());  // clockwise seen from -Z
    // Fewer vertices than the triangles use: the triangles go, with an error line.
    mesh.SetVertices({{0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}});
    EXPECT_FALSE(mesh.IsDrawable());
    EXPECT_TRUE(mesh.Normals().empty());
    // The bounds follow the new vertices, which span 0 to 1 on each axis.
    EXPECT_EQ(mesh.GetBounds().size(), Vector3::One());
    // Three from the refused setters and two more since then, from the shrink that cost the mesh
    // its triangles and normals.
    EXPECT_EQ(errors_, 5);
}

TEST_F(MeshWorldTest, CreatePrimitiveSharesOneMeshPerType) {
    GameObject* a = CreatePrimitive(PrimitiveType::Sphere);
    GameObject* b = CreatePrimitive(PrimitiveType::Sphere, "Ball");
    EXPECT_EQ(a->Name(), "Sphere");
    EXPECT_EQ(b->Name(), "Ball");
    // Compares pointers: the two spheres must use the same mesh object, not equal copies.
    EXPECT_EQ(a->GetComponent<MeshFilter>()->GetMesh(), b->GetComponent<MeshFilter>()->GetMesh());
    MeshRenderer* r = a->GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->SharedMaterial(), Materials::Default());
    // The world bounds follow the transform.
    a->transform().SetPosition({1.f, 2.f, 3.f});
    a->transform().SetLocalScale({2.f, 2.f, 2.f});
    const Bounds bounds = r->WorldBounds();
    EXPECT_EQ(bounds.center, Vector3(1.f, 2.f, 3.f));
    // Extents are half sizes: a sphere of size 1 scaled by 2 is 2 wide, so it reaches 1 from its
    // centre.
    EXPECT_NEAR(bounds.extents.x, 1.f, 1e-5f);
}

TEST_F(MeshWorldTest, RendererMaterialInstanceIsItsOwn) {
    auto red = Materials::Create("Red", Color::Red());
    GameObject* a = CreatePrimitive(PrimitiveType::Cube);
    GameObject* b = CreatePrimitive(PrimitiveType::Cube);
    a->GetComponent<MeshRenderer>()->SetSharedMaterial(red);
    b->GetComponent<MeshRenderer>()->SetSharedMaterial(red);
    // GetMaterial gives the renderer a copy of its own, while SharedMaterial returns what was
    // assigned. Code that only reads should use the latter, or the renderer leaves its shared
    // batch.
    auto own = a->GetComponent<MeshRenderer>()->GetMaterial();
    EXPECT_EQ(own->Name(), "Red (Instance)");
    EXPECT_EQ(a->GetComponent<MeshRenderer>()->GetMaterial(), own);  // made once
    own->color = Color::Blue();
    // The change stays in the copy: neither the original nor the other cube is affected.
    EXPECT_EQ(red->color, Color::Red());
    EXPECT_EQ(b->GetComponent<MeshRenderer>()->SharedMaterial(), red);
    EXPECT_EQ(Materials::Find("Red"), red);
    // Instances cannot be found by name, only materials made through Create.
    EXPECT_EQ(Materials::Find("Red (Instance)"), nullptr);
    // Swapping at run time, and clearing (drawn with the missing-material colour).
    b->GetComponent<MeshRenderer>()->SetSharedMaterial(Materials::Find("nope"));
    // An unknown name gives null, and the renderer accepts it instead of keeping the red material.
    EXPECT_EQ(b->GetComponent<MeshRenderer>()->SharedMaterial(), nullptr);
}

}  // namespace
}  // namespace engine
