/*
 * Builds the engine's basic meshes from formulas and hands them out per world. Each shape function
 * fills a Builder with vertices, joins them by index into triangles that are clockwise seen from
 * the front, and lets Finish turn the arrays into a Mesh. Build makes a fresh mesh on each call,
 * while Shared keeps one per type in world-local storage and CreatePrimitive puts that one on a
 * new object. Heightfield uses the same Builder, but checks its input first.
 */
#include "platform/engine/render/Primitives.h"

#include <array>
#include <cmath>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshFilter.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"

namespace engine {
namespace {

// Tessellation of the round primitives: enough for a smooth silhouette at game distances while
// keeping 2,000 instanced spheres affordable on a software rasteriser.
constexpr int kRoundSegments = 16;
constexpr int kSphereRings = 12;
constexpr int kPlaneCells = 10;

// Collects the arrays of one mesh. Add writes position, normal and uv together, so the three
// arrays stay equally long and one index addresses all of them.
struct Builder {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> indices;

    std::uint32_t Add(Vector3 p, Vector3 n, Vector2 uv) {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return static_cast<std::uint32_t>(positions.size() - 1);
    }
    // Corners clockwise as seen from the front: bottom-left, top-left, top-right, bottom-right.
    void Quad(std::uint32_t bl, std::uint32_t tl, std::uint32_t tr, std::uint32_t br) {
        indices.insert(indices.end(), {bl, tl, tr, bl, tr, br});
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        indices.insert(indices.end(), {a, b, c});
    }

    // Moves the arrays out, so a Builder makes one mesh and must not be used after this.
    std::shared_ptr<Mesh> Finish(const char* name) {
        auto mesh = std::make_shared<Mesh>(name);
        mesh->SetVertices(std::move(positions));
        mesh->SetNormals(std::move(normals));
        mesh->SetUvs(std::move(uvs));
        mesh->SetTriangles(std::move(indices));
        return mesh;
    }
};

// Unit direction on the ring at longitude `segment` (0 points to +Z; increasing turns towards +X,
// which is leftwards for a viewer outside looking in).
Vector3 RingDirection(int segment, int segments) {
    // With 16 segments, segment 4 gives a = pi / 2, which is +X; segment 16 comes back to +Z.
    const float a = 2.f * Mathf::PI * static_cast<float>(segment) / static_cast<float>(segments);
    return {std::sin(a), 0.f, std::cos(a)};
}

// Outward face of a flat quad: normal n, its "up" u; corners at n/2 +- r/2 +- u/2.
void CubeFace(Builder& b, Vector3 n, Vector3 u) {
    // For the back face, n = (0, 0, -1) and u = (0, 1, 0) give r = (1, 0, 0). u must be a unit
    // vector at right angles to n, or the face is skewed.
    const Vector3 r = Vector3::Cross(u, -n);  // the viewer's right when looking at the face
    const Vector3 c = n * 0.5f;
    const std::uint32_t bl = b.Add(c - r * 0.5f - u * 0.5f, n, {0.f, 0.f});
    const std::uint32_t tl = b.Add(c - r * 0.5f + u * 0.5f, n, {0.f, 1.f});
    const std::uint32_t tr = b.Add(c + r * 0.5f + u * 0.5f, n, {1.f, 1.f});
    const std::uint32_t br = b.Add(c + r * 0.5f - u * 0.5f, n, {1.f, 0.f});
    b.Quad(bl, tl, tr, br);
}

// Each face has four vertices of its own, 24 in all: a shared corner could hold only one normal,
// and the edges would lose their hard shading.
std::shared_ptr<Mesh> BuildCube() {
    Builder b;
    CubeFace(b, Vector3::Back(), Vector3::Up());
    CubeFace(b, Vector3::Forward(), Vector3::Up());
    CubeFace(b, Vector3::Right(), Vector3::Up());
    CubeFace(b, Vector3::Left(), Vector3::Up());
    CubeFace(b, Vector3::Up(), Vector3::Forward());
    CubeFace(b, Vector3::Down(), Vector3::Back());
    return b.Finish("Cube");
}

// A sphere of radius 0.5 whose lower half is moved down and upper half up by `stretch` (0: a
// sphere; 0.5: the capsule, whose equator ring is doubled so the band between is a cylinder).
std::shared_ptr<Mesh> BuildRound(const char* name, float stretch) {
    Builder b;
    const int rings = kSphereRings;          // even, so that the equator is a ring
    const int columns = kRoundSegments + 1;  // the seam column is doubled for the texture
    std::vector<float> ringLatitude;
    std::vector<float> ringOffset;
    for (int k = 0; k <= rings; ++k) {
        const float lat = -90.f + 180.f * static_cast<float>(k) / static_cast<float>(rings);
        // The capsule has its equator twice, at -stretch and +stretch, both with horizontal
        // normals, so the quads between them form the straight side. With 12 steps the split comes
        // at k = 6 and gives 14 rings; the sphere has 13.
        if (k == rings / 2 && stretch > 0.f) {
            ringLatitude.push_back(0.f);
            ringOffset.push_back(-stretch);
            ringLatitude.push_back(0.f);
            ringOffset.push_back(stretch);
            continue;
        }
        ringLatitude.push_back(lat);
        ringOffset.push_back(k < rings / 2 ? -stretch : stretch);
    }
    const int ringCount = static_cast<int>(ringLatitude.size());
    // The sphere is 1 high and the capsule 1 + 2 * 0.5 = 2. Dividing by this makes v run from 0 at
    // the bottom pole to 1 at the top.
    const float height = 1.f + 2.f * stretch;
    for (int k = 0; k < ringCount; ++k) {
        const float lat = ringLatitude[k] * Mathf::Deg2Rad;
        for (int s = 0; s < columns; ++s) {
            const Vector3 around = RingDirection(s, kRoundSegments);
            const Vector3 n{around.x * std::cos(lat), std::sin(lat), around.z * std::cos(lat)};
            const Vector3 p = n * 0.5f + Vector3{0.f, ringOffset[k], 0.f};
            b.Add(p, n, {static_cast<float>(s) / kRoundSegments, (p.y + height * 0.5f) / height});
        }
    }
    // At a pole the whole ring falls on one point, so one triangle of each quad there has
    // practically no area. The last s + 1 is the doubled seam column, where u is 1.
    for (int k = 0; k + 1 < ringCount; ++k) {
        for (int s = 0; s < kRoundSegments; ++s) {
            const auto at = [columns](int ring, int column) {
                return static_cast<std::uint32_t>(ring * columns + column);
            };
            // Longitude grows leftwards seen from outside, so column s + 1 is the left edge.
            b.Quad(at(k, s + 1), at(k + 1, s + 1), at(k + 1, s), at(k, s));
        }
    }
    return b.Finish(name);
}

// A flat disc at height y facing `up` (+1) or down (-1).
void Disc(Builder& b, float y, float radius, float facing) {
    const Vector3 n{0.f, facing, 0.f};
    // The disc has its own vertices with vertical normals, which keeps the edge to the side hard.
    // The texture lies flat on it, filling a circle of radius 0.5 in uv whatever the disc's
    // radius.
    const std::uint32_t centre = b.Add({0.f, y, 0.f}, n, {0.5f, 0.5f});
    std::vector<std::uint32_t> rim;
    for (int s = 0; s < kRoundSegments; ++s) {
        const Vector3 d = RingDirection(s, kRoundSegments);
        rim.push_back(b.Add(d * radius + Vector3{0.f, y, 0.f}, n, {0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f}));
    }
    for (int s = 0; s < kRoundSegments; ++s) {
        // The modulo closes the circle: after rim vertex 15 comes 0. The flat uv has no seam, so
        // no doubled vertex is needed.
        const std::uint32_t a = rim[s], c = rim[(s + 1) % kRoundSegments];
        // Seen from above, longitude turns clockwise (+Z towards +X), so the rim order is
        // clockwise for an upward face and counter-clockwise for a downward one.
        if (facing > 0.f)
            b.Triangle(centre, a, c);
        else
            b.Triangle(centre, c, a);
    }
}

// The side is two rows of 17 vertices at y = -1 and y = 1 with horizontal normals; a Disc then
// closes each end.
std::shared_ptr<Mesh> BuildCylinder() {
    Builder b;
    const int columns = kRoundSegments + 1;
    for (int row = 0; row < 2; ++row) {
        const float y = row == 0 ? -1.f : 1.f;
        for (int s = 0; s < columns; ++s) {
            const Vector3 d = RingDirection(s, kRoundSegments);
            b.Add(d * 0.5f + Vector3{0.f, y, 0.f}, d,
                  {static_cast<float>(s) / kRoundSegments, static_cast<float>(row)});
        }
    }
    for (int s = 0; s < kRoundSegments; ++s) {
        const auto at = [columns](int row, int column) {
            return static_cast<std::uint32_t>(row * columns + column);
        };
        b.Quad(at(0, s + 1), at(1, s + 1), at(1, s), at(0, s));
    }
    Disc(b, 1.f, 0.5f, 1.f);
    Disc(b, -1.f, 0.5f, -1.f);
    return b.Finish("Cylinder");
}

// Each side has three vertices of its own, because the apex needs a different normal for each
// side. Neighbouring sides repeat the base vertex with the same normal, so the shading runs on
// smoothly around the base.
std::shared_ptr<Mesh> BuildCone() {
    Builder b;
    // Side normals lean up by the slope: radial part ~ height (1), vertical part ~ radius (0.5).
    for (int s = 0; s < kRoundSegments; ++s) {
        const Vector3 d0 = RingDirection(s, kRoundSegments);
        const Vector3 d1 = RingDirection(s + 1, kRoundSegments);
        // Doubling both numbers gives the direction halfway between d0 and d1: for s = 0 it is
        // 1/32 of a turn, 11.25 degrees.
        const Vector3 mid = RingDirection(2 * s + 1, 2 * kRoundSegments);
        const auto slanted = [](Vector3 d) { return Vector3{d.x, 0.5f, d.z}.Normalized(); };
        const float u0 = static_cast<float>(s) / kRoundSegments;
        const float u1 = static_cast<float>(s + 1) / kRoundSegments;
        const std::uint32_t a = b.Add(d0 * 0.5f + Vector3{0.f, -0.5f, 0.f}, slanted(d0), {u0, 0.f});
        const std::uint32_t c = b.Add(d1 * 0.5f + Vector3{0.f, -0.5f, 0.f}, slanted(d1), {u1, 0.f});
        const std::uint32_t apex = b.Add({0.f, 0.5f, 0.f}, slanted(mid), {(u0 + u1) * 0.5f, 1.f});
        // Column s + 1 is to the left seen from outside: left-bottom, apex, right-bottom.
        b.Triangle(c, apex, a);
    }
    Disc(b, -0.5f, 0.5f, -1.f);
    return b.Finish("Cone");
}

// 10 x 10 cells need 11 x 11 = 121 vertices. The plane is centred on the origin: u = 0 gives x =
// -5 and u = 1 gives x = 5.
std::shared_ptr<Mesh> BuildPlane() {
    Builder b;
    const int n = kPlaneCells;
    for (int z = 0; z <= n; ++z) {
        for (int x = 0; x <= n; ++x) {
            const float u = static_cast<float>(x) / n, v = static_cast<float>(z) / n;
            b.Add({(u - 0.5f) * 10.f, 0.f, (v - 0.5f) * 10.f}, Vector3::Up(), {u, v});
        }
    }
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            const auto at = [n](int cx, int cz) { return static_cast<std::uint32_t>(cz * (n + 1) + cx); };
            // Seen from above with +Z up the screen: +X is right.
            b.Quad(at(x, z), at(x, z + 1), at(x + 1, z + 1), at(x + 1, z));
        }
    }
    return b.Finish("Plane");
}

std::shared_ptr<Mesh> BuildQuad() {
    Builder b;
    const Vector3 n = Vector3::Back();
    const std::uint32_t bl = b.Add({-0.5f, -0.5f, 0.f}, n, {0.f, 0.f});
    const std::uint32_t tl = b.Add({-0.5f, 0.5f, 0.f}, n, {0.f, 1.f});
    const std::uint32_t tr = b.Add({0.5f, 0.5f, 0.f}, n, {1.f, 1.f});
    const std::uint32_t br = b.Add({0.5f, -0.5f, 0.f}, n, {1.f, 0.f});
    b.Quad(bl, tl, tr, br);
    return b.Finish("Quad");
}

// Relies on Quad being the last enumerator and on values counting up from 0. Shared would refuse a
// type added after Quad.
constexpr int kPrimitiveCount = static_cast<int>(PrimitiveType::Quad) + 1;

struct SharedPrimitives {
    std::array<std::shared_ptr<Mesh>, kPrimitiveCount> meshes;
};
WorldLocal<SharedPrimitives> g_shared;

}  // namespace

const char* Primitives::Name(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Cube:
            return "Cube";
        case PrimitiveType::Sphere:
            return "Sphere";
        case PrimitiveType::Capsule:
            return "Capsule";
        case PrimitiveType::Cylinder:
            return "Cylinder";
        case PrimitiveType::Cone:
            return "Cone";
        case PrimitiveType::Plane:
            return "Plane";
        case PrimitiveType::Quad:
            return "Quad";
    }
    return "Primitive";
}

std::shared_ptr<Mesh> Primitives::Build(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Cube:
            return BuildCube();
        case PrimitiveType::Sphere:
            return BuildRound("Sphere", 0.f);
        case PrimitiveType::Capsule:
            return BuildRound("Capsule", 0.5f);
        case PrimitiveType::Cylinder:
            return BuildCylinder();
        case PrimitiveType::Cone:
            return BuildCone();
        case PrimitiveType::Plane:
            return BuildPlane();
        case PrimitiveType::Quad:
            return BuildQuad();
    }
    // Reached only by a value outside the enum: Build falls back to a cube, whereas Shared logs an
    // error and returns null.
    return BuildCube();
}

std::shared_ptr<Mesh> Primitives::Shared(PrimitiveType type) {
    const int index = static_cast<int>(type);
    if (index < 0 || index >= kPrimitiveCount) {
        Log::Error("Primitives::Shared: unknown primitive type " + std::to_string(index));
        return nullptr;
    }
    // A reference into the cache, so the assignment below stores the mesh there. The cache keeps
    // its own share, and the mesh outlives the objects that use it.
    auto& slot = g_shared.Get().meshes[index];
    if (!slot) slot = Build(type);
    return slot;
}

std::shared_ptr<Mesh> Primitives::Heightfield(int samplesX, int samplesZ, const std::vector<float>& heights,
                                              float sizeX, float sizeZ) {
    // With a single sample along an axis, dx or dz below would divide by zero and there would be
    // no cells.
    if (samplesX < 2 || samplesZ < 2) {
        Log::Error("Primitives::Heightfield: needs at least 2 x 2 samples, got " + std::to_string(samplesX) +
                   " x " + std::to_string(samplesZ));
        return nullptr;
    }
    // Multiplied in 64 bits: 50000 x 50000 is 2.5 billion, more than a 32-bit int holds.
    if (static_cast<long long>(samplesX) * samplesZ != static_cast<long long>(heights.size())) {
        Log::Error("Primitives::Heightfield: " + std::to_string(heights.size()) + " heights for a " +
                   std::to_string(samplesX) + " x " + std::to_string(samplesZ) + " grid");
        return nullptr;
    }
    // Written as a negated test so that NaN is refused too, since NaN > 0 is false.
    if (!(sizeX > 0.f) || !(sizeZ > 0.f) || !std::isfinite(sizeX) || !std::isfinite(sizeZ)) {
        Log::Error("Primitives::Heightfield: sizes must be positive and finite");
        return nullptr;
    }
    for (float h : heights) {
        if (!std::isfinite(h)) {
            Log::Error("Primitives::Heightfield: heights must be finite");
            return nullptr;
        }
    }
    Builder b;
    const float dx = sizeX / static_cast<float>(samplesX - 1);
    const float dz = sizeZ / static_cast<float>(samplesZ - 1);
    // Clamping lets the slope code ask for a neighbour beyond the edge and get the edge sample
    // itself.
    const auto height = [&](int x, int z) {
        x = Mathf::Clamp(x, 0, samplesX - 1);
        z = Mathf::Clamp(z, 0, samplesZ - 1);
        return heights[static_cast<std::size_t>(z) * samplesX + x];
    };
    for (int z = 0; z < samplesZ; ++z) {
        for (int x = 0; x < samplesX; ++x) {
            // Central differences (one-sided at the edges) give the slope along each axis.
            const float sx = (height(x + 1, z) - height(x - 1, z)) /
                             (dx * static_cast<float>((x > 0) + (x < samplesX - 1)));
            // The bracket counts the neighbours that exist: 2 inside the grid, 1 at an edge, where
            // the difference spans a single cell.
            const float sz = (height(x, z + 1) - height(x, z - 1)) /
                             (dz * static_cast<float>((z > 0) + (z < samplesZ - 1)));
            // A rise of 1 m per metre along x gives (-1, 1, 0) before scaling, a normal tipped 45
            // degrees towards -x.
            const Vector3 n = Vector3{-sx, 1.f, -sz}.Normalized();
            b.Add({x * dx, height(x, z), z * dz}, n,
                  {static_cast<float>(x) / (samplesX - 1), static_cast<float>(z) / (samplesZ - 1)});
        }
    }
    for (int z = 0; z + 1 < samplesZ; ++z) {
        for (int x = 0; x + 1 < samplesX; ++x) {
            const auto at = [samplesX](int cx, int cz) {
                return static_cast<std::uint32_t>(cz * samplesX + cx);
            };
            b.Quad(at(x, z), at(x, z + 1), at(x + 1, z + 1), at(x + 1, z));
        }
    }
    return b.Finish("Terrain");
}

// The object gets the world's shared mesh, so editing that mesh changes every object using it; for
// a private copy, set one from Build.
GameObject* CreatePrimitive(PrimitiveType type, std::string name) {
    GameObject* object = GameObject::Create(name.empty() ? Primitives::Name(type) : std::move(name));
    object->AddComponent<MeshFilter>().SetMesh(Primitives::Shared(type));
    object->AddComponent<MeshRenderer>();
    return object;
}

}  // namespace engine
