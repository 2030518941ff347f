#pragma once
// NavMeshQuery: paths, nearest points, walkability rays and random points on one NavMesh.
//
// Thread-safety: a query object keeps its search state between calls, so each caller (thread,
// agent, system) uses its own; any number of them may work on one mesh at once. The mesh must
// outlive its queries.
//
// Points given to a query need not lie on the mesh: they are first snapped to the nearest
// polygon within `snapExtents` (half sizes of a box around the point, metres).

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/aikit/navigation/NavMesh.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/math/Vector3.h"

namespace aikit {

enum class NavFailure : std::uint8_t {
    None,
    NoMesh,        // the query has no mesh (moved-from) or the mesh has no polygons
    InvalidPoint,  // a point or distance is not finite
    StartOffMesh,  // nothing walkable near the start
    EndOffMesh,    // nothing walkable near the destination
    Unreachable,   // the start's walkable area does not connect to the destination's
    SearchLimit,   // the search ran out of nodes or path length before it was done
};

// A short English sentence for logs and test output.
const char* Describe(NavFailure failure);

struct NavPath {
    // The straight path: start (on the mesh), each corner where it turns, destination (on the
    // mesh). Empty when there is no path.
    std::vector<engine::Vector3> corners;
    NavFailure failure = NavFailure::None;

    bool Found() const { return !corners.empty(); }
    // Metres along the corners.
    float Length() const;
};

struct NavRaycastHit {
    // True when a wall (the edge of the walkable surface) stops the ray before `to`.
    bool blocked = false;
    // Where the ray stops: at the wall, or at `to` (moved onto the mesh) when free.
    engine::Vector3 position;
    // The wall's horizontal normal, pointing back to the ray's side; zero when free.
    engine::Vector3 normal;
    // Horizontal metres from the start to `position`.
    float distance = 0.f;
    NavFailure failure = NavFailure::None;  // StartOffMesh and the like: nothing was cast
};

struct NavQueryOptions {
    // How far a point may be from the mesh (half sizes of the search box, metres). Zero picks
    // (2 * agentRadius, agentHeight, 2 * agentRadius) of the mesh's settings.
    engine::Vector3 snapExtents{};
    int maxSearchNodes = 4096;   // polygons a path search may visit (1..65535)
    int maxPathPolygons = 1024;  // polygons a path may cross
};

class NavMeshQuery {
public:
    explicit NavMeshQuery(const NavMesh& mesh, const NavQueryOptions& options = {});
    ~NavMeshQuery();
    NavMeshQuery(const NavMeshQuery&) = delete;
    NavMeshQuery& operator=(const NavMeshQuery&) = delete;

    // The shortest path over the mesh from `from` to `to`.
    NavPath FindPath(const engine::Vector3& from, const engine::Vector3& to);

    // The point of the mesh nearest to `point`, when one lies within maxDistance metres.
    std::optional<engine::Vector3> SamplePosition(const engine::Vector3& point, float maxDistance);

    // Walks a straight line over the mesh from `from` towards `to` (both snapped), in plan view:
    // whether the line stays on walkable ground, and where it leaves it.
    NavRaycastHit Raycast(const engine::Vector3& from, const engine::Vector3& to);

    // A uniformly spread point of the mesh within `radius` metres (plan view) of `centre`,
    // reachable from it; nothing when the centre is off the mesh. Draws from `rng` only, so a
    // seed gives the same points every run.
    std::optional<engine::Vector3> RandomPointAround(const engine::Vector3& centre, float radius,
                                                     engine::Random& rng);

    const NavMesh& Mesh() const { return mesh_; }

private:
    struct Impl;
    const NavMesh& mesh_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace aikit
