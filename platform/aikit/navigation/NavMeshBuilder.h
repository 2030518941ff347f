#pragma once
// NavMeshBuilder: turns static geometry into a NavMesh. The area is cut into square tiles of
// settings.tileSize cells; each tile is voxelised on its own (with a border of cells from its
// neighbours, so the tiles join seamlessly), its walkable surface found for the agent of the
// settings (clearance, climb, slope, walls kept agentRadius away) and turned into polygons.
//
// Deterministic: the same geometry, area and settings give the same mesh, byte for byte.
// Runs on the calling thread; Build touches no world and may run on any thread.

#include <optional>
#include <string>

#include "platform/aikit/navigation/NavGeometry.h"
#include "platform/aikit/navigation/NavMesh.h"
#include "platform/aikit/navigation/NavMeshSettings.h"
#include "platform/engine/math/Bounds.h"

namespace aikit {

struct NavMeshBuild {
    std::optional<NavMesh> mesh;
    std::string error;  // why there is no mesh

    explicit operator bool() const { return mesh.has_value(); }
};

class NavMeshBuilder {
public:
    // A mesh of the triangles within `area` (world space; its height range bounds where surfaces
    // are looked for). Geometry without a walkable surface gives a mesh with no polygons, not an
    // error; bad settings, an empty area or a tile the navigation library refuses are errors.
    static NavMeshBuild Build(const NavGeometry& geometry, const engine::Bounds& area,
                              const NavMeshSettings& settings = {});

    // CollectStaticGeometry(area, settings.layerMask) of the current world, then Build.
    static NavMeshBuild BuildFromWorld(const engine::Bounds& area, const NavMeshSettings& settings = {});
};

}  // namespace aikit
