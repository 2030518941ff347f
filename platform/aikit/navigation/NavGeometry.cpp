/*
 * Turns a world's colliders into one list of world-space triangles and hashes that list together
 * with the build area and settings. CollectStaticGeometry filters the colliders and hands each one
 * to TrianglesOf, which picks the function for its shape; pieces that have no triangles or miss
 * the area are dropped. The remaining pieces are hashed one by one, sorted by that hash and joined
 * by Append, which shifts their indices. HashBuildInput digests the joined result in its given
 * order, so its value is repeatable only because of that sort.
 */
#include "platform/aikit/navigation/NavGeometry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <span>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/MeshCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/physics/TerrainCollider.h"

namespace aikit {
namespace {

using engine::Bounds;
using engine::Quaternion;
using engine::Vector3;

// Rings and segments of the round shapes: fine enough that a 0.2 m voxel grid sees a round
// outline, coarse enough that a map of pillars stays cheap.
constexpr int kRoundSegments = 16;
// Must be even: AddRound takes ring kRoundRings / 2 as the equator. With 7 rings that row would
// lie at 3/7 of pi, and a capsule's straight sides would come out narrower than its radius.
constexpr int kRoundRings = 8;

// 64-bit FNV-1a.
class Digest {
public:
    // Continues from the current hash_, so a run of bytes split over several calls gives the same
    // value as one call. No lengths are mixed in; a caller that needs them has to add them itself.
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash_ ^= p[i];
            hash_ *= 0x100000001b3ull;
        }
    }
    // Hashes the bit pattern, not the numeric value: 0.0 and -0.0 compare equal but give different
    // hashes.
    void Float(float v) { Word(std::bit_cast<std::uint32_t>(v)); }
    // The bytes are taken by shifts, lowest first, so 0x01020304 is hashed as 04 03 02 01 whatever
    // the machine's own byte order is.
    void Word(std::uint32_t v) {
        const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        Bytes(b, 4);
    }
    void Point(const Vector3& v) {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

// The world placement of a collider's shape, as the physics layer builds it: the object's
// position and rotation, with its (absolute) scale baked into the shape.
struct Placement {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;  // signed, for the centre offset
    Vector3 absScale;

    // Expects a local point that is already scaled; only the rotation and then the position are
    // applied here.
    Vector3 Point(const Vector3& local) const { return position + rotation * local; }
};

Placement PlacementOf(const engine::Collider& c) {
    const engine::Transform& t = c.transform();
    const Vector3 s = t.LossyScale();
    return {t.Position(), t.Rotation(), s, {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}};
}

// Adds a triangle of a convex solid, turned so that its front faces away from the solid's
// inside point (the triangles below are generated without care for their winding).
void AddOutward(NavGeometry& g, const Vector3& inside, int a, int b, int c) {
    // A reference into the vertex vector stays valid here because this function grows only the
    // indices.
    const Vector3& pa = g.vertices[a];
    const Vector3 normal = Vector3::Cross(g.vertices[b] - pa, g.vertices[c] - pa);
    const Vector3 centroid = (pa + g.vertices[b] + g.vertices[c]) / 3.f;
    // Swapping two corners reverses the cross product and so the facing. The sign test holds
    // because the solid is convex and `inside` lies within it. A triangle without area gives 0 and
    // is left as it is.
    if (Vector3::Dot(normal, centroid - inside) < 0.f) std::swap(b, c);
    g.indices.insert(g.indices.end(), {a, b, c});
}

void AddBox(NavGeometry& g, const engine::BoxCollider& box, const Placement& p) {
    // The signed scale moves the centre and the absolute scale sizes the box. With centre x 1,
    // size x 1 and scale x -2, the centre goes to local x -2 while the half extent stays positive
    // at 1.
    const Vector3 centre = Vector3::Scale(box.Center(), p.scale);
    const Vector3 half = Vector3::Scale(box.Size(), p.absScale) * 0.5f;
    const int first = static_cast<int>(g.vertices.size());
    // Bits 0, 1 and 2 of i choose the + side on x, y and z: corner 5 (binary 101) is +x, -y, +z.
    // The face table relies on this numbering.
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                             (i & 4) ? half.z : -half.z};
        g.vertices.push_back(p.Point(centre + corner));
    }
    // Each face as two triangles over corner bits: the face's fixed axis and its side.
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    const Vector3 inside = p.Point(centre);
    // The four corners of a face are listed around its outline, so the fan 0-1-2 and 0-2-3 covers
    // it without overlap: {0, 2, 6, 4} gives 0-2-6 and 0-6-4.
    for (const auto& f : kFaces) {
        AddOutward(g, inside, first + f[0], first + f[1], first + f[2]);
        AddOutward(g, inside, first + f[0], first + f[2], first + f[3]);
    }
}

// A capsule from cap centre `a` to cap centre `b` (equal for a sphere) of radius r: the upper
// half of a sphere around b, the lower half around a, joined at their equators by the cylinder.
void AddRound(NavGeometry& g, const Vector3& a, const Vector3& b, float r, const Quaternion& axisTurn) {
    const int first = static_cast<int>(g.vertices.size());
    const float pi = std::numbers::pi_v<float>;
    // An exact comparison is enough: AddSphere passes the same point twice, and a capsule with no
    // straight part gets two equal ends as well.
    const bool sphere = a == b;
    // Rows of vertices from b's pole to a's; the equator appears twice unless a == b.
    int rows = 0;
    for (int ring = 0; ring <= kRoundRings; ++ring) {
        // Runs from 0 at the +y pole to pi at the -y pole. A pole row still holds kRoundSegments
        // vertices at practically one point, which keeps the row arithmetic below uniform.
        const float polar = pi * static_cast<float>(ring) / kRoundRings;
        const int copies = ring == kRoundRings / 2 && !sphere ? 2 : 1;
        for (int copy = 0; copy < copies; ++copy, ++rows) {
            // The first equator row belongs to b's cap and its copy to a's, so the band between
            // those two rows is the cylinder. A sphere has 9 rows, a capsule 10.
            const Vector3& cap = ring < kRoundRings / 2 || (ring == kRoundRings / 2 && copy == 0) ? b : a;
            for (int seg = 0; seg < kRoundSegments; ++seg) {
                const float azimuth = 2.f * pi * static_cast<float>(seg) / kRoundSegments;
                const Vector3 local{std::sin(polar) * std::cos(azimuth), std::cos(polar),
                                    std::sin(polar) * std::sin(azimuth)};
                g.vertices.push_back(cap + axisTurn * (local * r));
            }
        }
    }
    const Vector3 inside = (a + b) * 0.5f;
    for (int row = 0; row + 1 < rows; ++row) {
        for (int seg = 0; seg < kRoundSegments; ++seg) {
            // Wraps around, so segment 15 joins back to segment 0 and closes the ring.
            const int next = (seg + 1) % kRoundSegments;
            const int i0 = first + row * kRoundSegments + seg, i1 = first + row * kRoundSegments + next;
            const int j0 = i0 + kRoundSegments, j1 = i1 + kRoundSegments;
            // Triangles that collapse at the poles are skipped.
            if (row > 0) AddOutward(g, inside, i0, i1, j1);
            // In the last band j0 and j1 both sit on a's pole, as i0 and i1 sit on b's in the
            // first. Each pole band therefore gives 16 triangles and each other band 32: 224 for a
            // sphere, 256 for a capsule.
            if (row + 2 < rows) AddOutward(g, inside, i0, j1, j0);
        }
    }
}

void AddSphere(NavGeometry& g, const engine::SphereCollider& sphere, const Placement& p) {
    // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 with scale
    // (1, 2, 3) becomes 1.5.
    const float r = sphere.Radius() * std::max({p.absScale.x, p.absScale.y, p.absScale.z});
    const Vector3 centre = p.Point(Vector3::Scale(sphere.Center(), p.scale));
    AddRound(g, centre, centre, r, p.rotation);
}

void AddCapsule(NavGeometry& g, const engine::CapsuleCollider& capsule, const Placement& p) {
    // Used directly as a vector index (0 = x, 1 = y, 2 = z), so it must be in 0..2.
    const int axis = capsule.Direction();
    const float along = p.absScale[axis];
    const float across = std::max(p.absScale[(axis + 1) % 3], p.absScale[(axis + 2) % 3]);
    const float r = capsule.Radius() * across;
    // The height includes both caps: height 2 and radius 0.5 at unit scale leave 1 between the cap
    // centres. A height below two radii is clamped to 0, and the capsule becomes a sphere.
    const float between = std::max(0.f, capsule.Height() * along - 2.f * r);
    Vector3 dir{};
    dir[axis] = 1.f;
    const Vector3 centre = p.Point(Vector3::Scale(capsule.Center(), p.scale));
    const Vector3 worldDir = p.rotation * dir;
    // The round shape's local y turned onto the capsule's axis.
    const Quaternion toAxis = axis == 1   ? Quaternion::Identity()
                              : axis == 0 ? Quaternion::AngleAxis(-90.f, Vector3::Forward())
                                          : Quaternion::AngleAxis(90.f, Vector3::Right());
    // The end towards +worldDir must be passed as b, because AddRound puts its +y half there and
    // toAxis turns +y onto that same direction. With the ends exchanged, the caps would point into
    // the capsule.
    AddRound(g, centre - worldDir * (between * 0.5f), centre + worldDir * (between * 0.5f), r,
             p.rotation * toAxis);
}

void AddMesh(NavGeometry& g, const engine::MeshCollider& collider, const Placement& p) {
    const auto& mesh = collider.Mesh();
    // A collider without a mesh yields no triangles, and CollectStaticGeometry then drops the
    // piece.
    if (!mesh) return;
    const int first = static_cast<int>(g.vertices.size());
    // The mesh keeps its own winding, which decides its walkable side. Scaling by absolute values
    // cannot flip it, whereas one negative axis would turn the fronts around.
    for (const Vector3& v : mesh->Vertices())
        g.vertices.push_back(p.Point(Vector3::Scale(v, p.absScale)));
    for (int index : mesh->Indices())
        g.indices.push_back(first + index);
}

void AddTerrain(NavGeometry& g, const engine::TerrainCollider& terrain, const Placement& p) {
    const int nx = terrain.SamplesX(), nz = terrain.SamplesZ();
    // At least one cell is needed, and a single sample would make the divisor nx - 1 or nz - 1
    // zero.
    if (nx < 2 || nz < 2) return;
    const int first = static_cast<int>(g.vertices.size());
    for (int z = 0; z < nz; ++z) {
        for (int x = 0; x < nx; ++x) {
            // The samples include both edges: 5 samples over 100 m lie at 0, 25, 50, 75 and 100.
            const float lx = terrain.SizeX() * static_cast<float>(x) / static_cast<float>(nx - 1);
            const float lz = terrain.SizeZ() * static_cast<float>(z) / static_cast<float>(nz - 1);
            g.vertices.push_back(p.Point(Vector3::Scale({lx, terrain.SampleHeight(lx, lz), lz}, p.absScale)));
        }
    }
    // Up-facing: Cross(b - a, c - a) has +y for (x, z), (x, z + 1), (x + 1, z).
    for (int z = 0; z + 1 < nz; ++z) {
        for (int x = 0; x + 1 < nx; ++x) {
            // Vertices are stored row by row with x running fastest, so i + nx is the neighbour in
            // +z. With nx = 3, the cell at x = 1, z = 0 gives the triangles 1-4-2 and 2-4-5.
            const int i = first + z * nx + x;
            g.indices.insert(g.indices.end(), {i, i + nx, i + 1, i + 1, i + nx, i + nx + 1});
        }
    }
}

// The body the collider moves with: the nearest enabled Rigidbody on its object or above.
const engine::Rigidbody* BodyOf(const engine::Collider& c) {
    // A disabled body does not end the search; an enabled one further up can still be the one that
    // counts.
    for (const engine::Transform* t = &c.transform(); t; t = t->Parent())
        if (const auto* body = t->gameObject().GetComponent<engine::Rigidbody>();
            body && body->IsActiveAndEnabled())
            return body;
    return nullptr;
}

// One collider's triangles, standalone (indices from 0).
NavGeometry TrianglesOf(const engine::Collider& c) {
    NavGeometry g;
    const Placement p = PlacementOf(c);
    if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&c)) {
        AddBox(g, *box, p);
    } else if (const auto* sphere = dynamic_cast<const engine::SphereCollider*>(&c)) {
        AddSphere(g, *sphere, p);
    } else if (const auto* capsule = dynamic_cast<const engine::CapsuleCollider*>(&c)) {
        AddCapsule(g, *capsule, p);
    } else if (const auto* mesh = dynamic_cast<const engine::MeshCollider*>(&c)) {
        AddMesh(g, *mesh, p);
    } else if (const auto* terrain = dynamic_cast<const engine::TerrainCollider*>(&c)) {
        AddTerrain(g, *terrain, p);
    }
    return g;
}

// Needs at least one point, because the first one seeds both corners.
Bounds BoundsOf(std::span<const Vector3> points) {
    Vector3 lo = points.front(), hi = points.front();
    for (const Vector3& v : points) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    return Bounds::FromMinMax(lo, hi);
}

// Meant for pieces whose indices start at 0 as well as for the joined list; a piece's hash
// therefore does not depend on where it ends up in that list.
std::uint64_t HashOf(const NavGeometry& g) {
    Digest d;
    for (const Vector3& v : g.vertices)
        d.Point(v);
    for (int i : g.indices)
        d.Word(static_cast<std::uint32_t>(i));
    return d.Value();
}

}  // namespace

void NavGeometry::Append(const NavGeometry& other) {
    // Must be read before the insert: with 8 vertices present, index 3 of the other geometry
    // becomes 11. `other` must be a different object, as the loop grows indices while reading
    // other.indices.
    const int offset = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (int i : other.indices)
        indices.push_back(offset + i);
}

NavGeometry CollectStaticGeometry(const Bounds& area, std::uint32_t layerMask) {
    struct Piece {
        std::uint64_t hash;
        NavGeometry geometry;
    };
    std::vector<Piece> pieces;
    for (const engine::Collider* c : engine::FindObjectsOfType<engine::Collider>()) {
        if (!c->IsActiveAndEnabled() || c->IsTrigger()) continue;
        // Layer 3 tests mask bit 0x8. The layer must be in 0..31 for the shift to be defined.
        if ((layerMask & (1u << c->gameObject().Layer())) == 0) continue;
        if (const auto* body = BodyOf(*c); body && !body->IsKinematic()) continue;
        NavGeometry g = TrianglesOf(*c);
        // The emptiness test comes first because BoundsOf reads the first point. A piece that
        // overlaps the area is kept whole, not clipped; BuildTile later picks triangles per tile.
        if (g.indices.empty() || !BoundsOf(g.vertices).Intersects(area)) continue;
        // A braced list is evaluated from left to right, so the hash is taken before the geometry
        // is moved from.
        pieces.push_back({HashOf(g), std::move(g)});
    }
    // Pieces with the same content have the same hash, and swapping them does not change the
    // joined triangles.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Piece& a, const Piece& b) { return a.hash < b.hash; });
    NavGeometry all;
    for (const Piece& piece : pieces)
        all.Append(piece.geometry);
    return all;
}

// The order of the fields is part of the hash. Adding or reordering one changes the value, and
// caches that carry the old value are then refused by NavMesh::Deserialize.
std::uint64_t HashBuildInput(const NavGeometry& geometry, const Bounds& area, const NavMeshSettings& s) {
    Digest d;
    d.Point(area.min());
    d.Point(area.max());
    for (float v : {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight,
                    s.minRegionArea, s.mergeRegionArea, s.maxEdgeLength, s.maxSimplificationError,
                    s.detailSampleDistance, s.detailSampleMaxError})
        d.Float(v);
    d.Word(static_cast<std::uint32_t>(s.tileSize));
    d.Word(s.layerMask);
    // The counts mark where vertices end and indices begin, which HashOf by itself does not
    // record.
    d.Word(static_cast<std::uint32_t>(geometry.vertices.size()));
    d.Word(static_cast<std::uint32_t>(geometry.indices.size()));
    d.Word(static_cast<std::uint32_t>(HashOf(geometry)));
    d.Word(static_cast<std::uint32_t>(HashOf(geometry) >> 32));
    return d.Value();
}

}  // namespace aikit
