#pragma once
// NavMesh: an immutable navigation mesh: the walkable surface of a map for one kind of agent,
// as convex polygons in tiles. Built by NavMeshBuilder or loaded from a cache; queried through
// NavMeshQuery objects (one per caller). Movable, not copyable; moving keeps every query made
// on it valid (they refer to the mesh data, which does not move).
//
// Several threads may query one mesh at once, each through its own NavMeshQuery: nothing
// changes the mesh after it is made.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/aikit/navigation/NavMeshSettings.h"
#include "platform/engine/math/Bounds.h"

class dtNavMesh;

namespace aikit {

struct NavMeshLoad;

class NavMesh {
public:
    NavMesh(NavMesh&& other) noexcept;
    NavMesh& operator=(NavMesh&& other) noexcept;
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;
    ~NavMesh();

    // HashBuildInput of the geometry, area and settings the mesh was built from.
    std::uint64_t InputHash() const { return inputHash_; }
    const NavMeshSettings& Settings() const { return settings_; }
    // The world-space box the mesh was built in.
    const engine::Bounds& Area() const { return area_; }

    // Tiles that hold polygons, and the polygons in them; 0 for a moved-from mesh.
    int TileCount() const;
    int PolygonCount() const;

    // The mesh as bytes (NavCacheFormat.h).
    std::vector<std::uint8_t> Serialize() const;
    // Reads a mesh written by Serialize. Refused, with the reason, when the bytes are not a
    // mesh cache, come from another format version, are damaged, or were built from input whose
    // hash is not `expectedInputHash` (the map changed since: rebuild).
    static NavMeshLoad Deserialize(std::span<const std::uint8_t> bytes, std::uint64_t expectedInputHash);

    // The navigation library's mesh, for NavMeshQuery; null for a moved-from mesh.
    const dtNavMesh* Detour() const { return mesh_.get(); }

private:
    friend class NavMeshBuilder;
    struct Free {
        void operator()(dtNavMesh* mesh) const;
    };
    using Handle = std::unique_ptr<dtNavMesh, Free>;

    NavMesh(Handle mesh, std::uint64_t inputHash, const NavMeshSettings& settings,
            const engine::Bounds& area);

    Handle mesh_;
    std::uint64_t inputHash_ = 0;
    NavMeshSettings settings_;
    engine::Bounds area_;
};

// What Deserialize gives: a mesh, or why there is none.
struct NavMeshLoad {
    std::optional<NavMesh> mesh;
    std::string error;

    explicit operator bool() const { return mesh.has_value(); }
};

}  // namespace aikit
