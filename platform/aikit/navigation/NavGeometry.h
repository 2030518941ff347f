#pragma once
// NavGeometry: the triangles a navigation mesh is built from, in world space (metres), and how
// they are gathered from a world's static colliders.
//
// What counts: every collider that is enabled on an active object, is not a trigger, is on a
// layer of the mask, and does not move with a dynamic (non-kinematic) Rigidbody. Kinematic
// bodies count: they are moved by code (doors, lifts) and stand where they are at build time;
// keep moving characters on a layer outside the mask. Boxes, spheres, capsules, meshes and
// terrains are turned into triangles; a convex mesh collider gives its mesh's own triangles,
// not its hull.
//
// The colliders are put in a canonical order (by content, not by creation), so that the same map
// gives the same triangles, the same mesh and the same hash whatever order it was built in.

#include <cstdint>
#include <vector>

#include "platform/aikit/navigation/NavMeshSettings.h"
#include "platform/engine/math/Bounds.h"
#include "platform/engine/math/Vector3.h"

namespace aikit {

struct NavGeometry {
    std::vector<engine::Vector3> vertices;
    // Three vertex indices per triangle; its walkable side is where Cross(b - a, c - a) points.
    std::vector<int> indices;

    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    // Appends another geometry's triangles.
    void Append(const NavGeometry& other);
};

// The current world's static geometry whose colliders' bounds overlap `area` (world space).
// Needs a current world; cheap next to a build, so a cached mesh can be checked by hashing it.
NavGeometry CollectStaticGeometry(const engine::Bounds& area, std::uint32_t layerMask = 0xFFFFFFFFu);

// A 64-bit digest of everything a build depends on: the triangles (bit for bit), the area and
// the settings. Equal inputs give equal hashes on every run and machine of the same build.
std::uint64_t HashBuildInput(const NavGeometry& geometry, const engine::Bounds& area,
                             const NavMeshSettings& settings);

}  // namespace aikit
