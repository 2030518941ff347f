/*
 * Answers path, nearest-point, ray and random-point questions on one NavMesh through a Detour
 * query object. The constructor sizes the buffers and decides whether the query is ready; a query
 * that is not ready reports failure before any search. FindPath, Raycast and RandomPointAround
 * first snap their starting point to a polygon, because Detour searches begin from a polygon
 * reference, while SamplePosition searches a box of its own. FindPath and Raycast share one path
 * buffer, so calls on the same object must not overlap. The plan-view helpers at the top serve the
 * random sampling and the ray's distance.
 */
#include "platform/aikit/navigation/NavMeshQuery.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace aikit {
namespace {

using engine::Vector3;

// The most corners one straight path can hold; the corner buffer takes three floats for each, 768
// in all.
constexpr int kMaxCorners = 256;
// The most polygons one random draw chooses from; those found beyond this number are not sampled.
constexpr int kMaxAroundPolygons = 256;
// Draws before RandomPointAround gives up. A draw lies in the circle's square; it misses the
// circle itself at most about a fifth of the time when the mesh covers the square, and more
// only when the reachable pieces sit in the square's corners.
constexpr int kRandomTries = 64;

// Bridges Vector3 and the plain float[3] in x, y, z order that Detour reads and writes.
struct Pos {
    float v[3];
    explicit Pos(const Vector3& p) : v{p.x, p.y, p.z} {}
    Pos() : v{0.f, 0.f, 0.f} {}
    Vector3 Get() const { return {v[0], v[1], v[2]}; }
};

float PlanDistance(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Half the cross product of two edges in the xz plane; fabs makes the winding irrelevant. Corners
// (0,0), (4,0) and (0,2) give 0.5 * |4 * 2 - 0 * 0| = 4.
float TriangleArea(const Vector3& a, const Vector3& b, const Vector3& c) {
    return 0.5f * std::fabs((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z));
}

// Sums the triangle fan from the first corner, which is right only for convex outlines. Fewer than
// three corners give 0.
float PlanArea(const std::vector<Vector3>& outline) {
    float area = 0.f;
    for (std::size_t j = 2; j < outline.size(); ++j)
        area += TriangleArea(outline[0], outline[j - 1], outline[j]);
    return area;
}

// A convex outline cut to the square of half size `half` around `centre` (plan view), one side
// at a time; heights follow the cut edges.
std::vector<Vector3> ClipToSquare(std::vector<Vector3> outline, const Vector3& centre, float half) {
    // One boundary line of the square; sign turns "inside" into the same test for the upper and
    // lower limits. With centre.x 10 and half 3, x = 6 against the lower limit 7 gives -1 * (6 -
    // 7) = 1, so it is outside.
    struct Side {
        int axis;  // 0 = x, 2 = z
        float limit;
        float sign;  // inside where sign * (p[axis] - limit) <= 0
    };
    const Side sides[4] = {{0, centre.x + half, 1.f},
                           {0, centre.x - half, -1.f},
                           {2, centre.z + half, 1.f},
                           {2, centre.z - half, -1.f}};
    for (const Side& side : sides) {
        std::vector<Vector3> kept;
        const std::size_t n = outline.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Vector3& a = outline[i];
            const Vector3& b = outline[(i + 1) % n];
            const float da = side.sign * (a[side.axis] - side.limit);
            const float db = side.sign * (b[side.axis] - side.limit);
            // A corner exactly on the limit is kept here, and the strict comparisons below then
            // add no second copy of it. For da = -1 and db = 3 the cut lies at -1 / (-1 - 3) =
            // 0.25 of the way from a to b.
            if (da <= 0.f) kept.push_back(a);
            if ((da < 0.f && db > 0.f) || (da > 0.f && db < 0.f))
                kept.push_back(Vector3::Lerp(a, b, da / (da - db)));
        }
        outline = std::move(kept);
        // Fewer than three corners enclose no area, so the remaining sides need not be tried.
        if (outline.size() < 3) return {};
    }
    return outline;
}

}  // namespace

// Returns string literals, so the caller frees nothing. The switch has no default; a value outside
// the enumeration falls through to the last return.
const char* Describe(NavFailure failure) {
    switch (failure) {
        case NavFailure::None:
            return "no failure";
        case NavFailure::NoMesh:
            return "there is no navigation mesh to search";
        case NavFailure::InvalidPoint:
            return "a point or distance is not a finite number";
        case NavFailure::StartOffMesh:
            return "the start is not near walkable ground";
        case NavFailure::EndOffMesh:
            return "the destination is not near walkable ground";
        case NavFailure::Unreachable:
            return "no walkable connection leads from the start to the destination";
        case NavFailure::SearchLimit:
            return "the search reached its node or length limit";
    }
    return "unknown failure";
}

float NavPath::Length() const {
    float length = 0.f;
    // Starting at 1 makes an empty or one-corner path 0 long. Height differences count here,
    // unlike in the ray's plan-view distance.
    for (std::size_t i = 1; i < corners.size(); ++i)
        length += Vector3::Distance(corners[i - 1], corners[i]);
    return length;
}

// The Detour state and the buffers reused between calls. Their contents are valid only within the
// call that filled them.
struct NavMeshQuery::Impl {
    dtNavMeshQuery query;
    dtQueryFilter filter;
    bool ready = false;
    float extents[3] = {};
    std::vector<dtPolyRef> path;
    std::vector<float> corners;
    std::vector<dtPolyRef> around;

    // The polygon nearest to `point` within the snap box, and the nearest point on it.
    dtPolyRef Snap(const Vector3& point, Vector3& onMesh) const {
        const Pos p(point);
        Pos nearest;
        dtPolyRef ref = 0;
        // The search can succeed and still find nothing, leaving ref 0. In both cases onMesh stays
        // untouched, which Raycast relies on for its end point.
        if (dtStatusFailed(query.findNearestPoly(p.v, extents, &filter, &ref, nearest.v))) return 0;
        if (ref) onMesh = nearest.Get();
        return ref;
    }
};

NavMeshQuery::NavMeshQuery(const NavMesh& mesh, const NavQueryOptions& options)
    : mesh_(mesh), impl_(std::make_unique<Impl>()) {
    const NavMeshSettings& s = mesh.Settings();
    // Only an all-zero snapExtents selects the default box. With a radius of 0.4 and a height of
    // 1.8 that is (0.8, 1.8, 0.8).
    const Vector3 snap = options.snapExtents == Vector3::Zero()
                             ? Vector3{2.f * s.agentRadius, s.agentHeight, 2.f * s.agentRadius}
                             : options.snapExtents;
    impl_->extents[0] = snap.x;
    impl_->extents[1] = snap.y;
    impl_->extents[2] = snap.z;
    // At least one entry: a negative option cast to size_t would become a huge size.
    impl_->path.resize(static_cast<std::size_t>(std::max(1, options.maxPathPolygons)));
    impl_->corners.resize(3 * kMaxCorners);
    impl_->around.resize(kMaxAroundPolygons);
    // Detour indexes its search nodes with 16 bits and refuses a larger pool, hence the upper
    // bound.
    const int nodes = std::clamp(options.maxSearchNodes, 1, 65535);
    // The order matters: a null Detour mesh must stop the chain before init is reached. A failed
    // init also leaves ready false, so later calls report no mesh.
    impl_->ready =
        mesh.Detour() && mesh.PolygonCount() > 0 && dtStatusSucceed(impl_->query.init(mesh.Detour(), nodes));
}

// Defaulted here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
NavMeshQuery::~NavMeshQuery() = default;

// Works in two passes: findPath yields the chain of polygons from start to destination, then
// findStraightPath pulls a line taut through that chain and returns its corners.
NavPath NavMeshQuery::FindPath(const Vector3& from, const Vector3& to) {
    NavPath result;
    if (!impl_->ready) {
        result.failure = NavFailure::NoMesh;
        return result;
    }
    if (!from.IsFinite() || !to.IsFinite()) {
        result.failure = NavFailure::InvalidPoint;
        return result;
    }
    Impl& q = *impl_;
    Vector3 start, end;
    // The start is checked first, so when both points are off the mesh the failure is
    // StartOffMesh.
    const dtPolyRef startRef = q.Snap(from, start);
    if (!startRef) {
        result.failure = NavFailure::StartOffMesh;
        return result;
    }
    const dtPolyRef endRef = q.Snap(to, end);
    if (!endRef) {
        result.failure = NavFailure::EndOffMesh;
        return result;
    }
    const Pos s(start), e(end);
    int count = 0;
    const dtStatus status = q.query.findPath(startRef, endRef, s.v, e.v, &q.filter, q.path.data(), &count,
                                             static_cast<int>(q.path.size()));
    if (dtStatusFailed(status) || count == 0) {
        result.failure = NavFailure::Unreachable;
        return result;
    }
    // A successful status alone does not prove arrival: Detour also succeeds with a chain that
    // ends at the polygon it got closest to the destination. Only the last reference tells the two
    // apart.
    if (q.path[static_cast<std::size_t>(count - 1)] != endRef) {
        // A partial path: the search gave up, or the destination lies in another island.
        result.failure =
            dtStatusDetail(status, DT_OUT_OF_NODES) || dtStatusDetail(status, DT_BUFFER_TOO_SMALL)
                ? NavFailure::SearchLimit
                : NavFailure::Unreachable;
        return result;
    }
    int cornerCount = 0;
    if (dtStatusFailed(q.query.findStraightPath(s.v, e.v, q.path.data(), count, q.corners.data(), nullptr,
                                                nullptr, &cornerCount, kMaxCorners)) ||
        cornerCount == 0) {
        result.failure = NavFailure::SearchLimit;
        return result;
    }
    result.corners.reserve(static_cast<std::size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i) {
        const float* c = &q.corners[static_cast<std::size_t>(3 * i)];
        result.corners.push_back({c[0], c[1], c[2]});
    }
    return result;
}

std::optional<Vector3> NavMeshQuery::SamplePosition(const Vector3& point, float maxDistance) {
    if (!impl_->ready || !point.IsFinite() || !std::isfinite(maxDistance) || maxDistance < 0.f)
        return std::nullopt;
    const Pos p(point);
    // Half sizes of a cube, whose corners lie farther away than maxDistance; the distance check
    // below cuts it to a sphere. With maxDistance 1, a mesh point offset by (0.9, 0.9, 0) is
    // inside the cube but about 1.27 away, so it is rejected.
    const float box[3] = {maxDistance, maxDistance, maxDistance};
    Pos nearest;
    dtPolyRef ref = 0;
    if (dtStatusFailed(impl_->query.findNearestPoly(p.v, box, &impl_->filter, &ref, nearest.v)) || !ref)
        return std::nullopt;
    if (Vector3::Distance(nearest.Get(), point) > maxDistance) return std::nullopt;
    return nearest.Get();
}

NavRaycastHit NavMeshQuery::Raycast(const Vector3& from, const Vector3& to) {
    NavRaycastHit hit;
    if (!impl_->ready) {
        hit.failure = NavFailure::NoMesh;
        return hit;
    }
    if (!from.IsFinite() || !to.IsFinite()) {
        hit.failure = NavFailure::InvalidPoint;
        return hit;
    }
    Impl& q = *impl_;
    Vector3 start;
    const dtPolyRef startRef = q.Snap(from, start);
    if (!startRef) {
        hit.failure = NavFailure::StartOffMesh;
        return hit;
    }
    const Pos s(start), e(to);
    dtRaycastHit ray{};
    // Detour writes the crossed polygons into the caller's buffer; the last of them is needed
    // below to find the wall.
    ray.path = q.path.data();
    ray.maxPath = static_cast<int>(q.path.size());
    if (dtStatusFailed(q.query.raycast(startRef, s.v, e.v, &q.filter, 0, &ray))) {
        hit.failure = NavFailure::StartOffMesh;
        return hit;
    }
    // Detour sets t to FLT_MAX when the ray reaches its end unhindered; otherwise t is the
    // fraction travelled from start to `to`, so 0.3 on a 10 m ray means 3 m.
    if (ray.t == FLT_MAX) {
        // Preset to `to`, so the position is still filled in when the end has no polygon within
        // the snap box.
        Vector3 end = to;
        q.Snap(to, end);
        hit.position = end;
    } else {
        hit.blocked = true;
        hit.position = Vector3::LerpUnclamped(start, to, ray.t);
        // The wall is the hit edge of the last polygon crossed; its normal in plan view, turned
        // towards the ray's start.
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        // When the edge cannot be looked up, the hit still counts as blocked and only its normal
        // keeps the default.
        if (ray.pathCount > 0 && ray.hitEdgeIndex >= 0 &&
            dtStatusSucceed(mesh_.Detour()->getTileAndPolyByRef(
                q.path[static_cast<std::size_t>(ray.pathCount - 1)], &tile, &poly)) &&
            ray.hitEdgeIndex < poly->vertCount) {
            const float* a = &tile->verts[poly->verts[ray.hitEdgeIndex] * 3];
            // The modulo closes the outline: the last edge runs from the last vertex back to the
            // first.
            const float* b = &tile->verts[poly->verts[(ray.hitEdgeIndex + 1) % poly->vertCount] * 3];
            // The edge turned by 90 degrees in plan view. An edge from (0,0) to (2,0) gives (0, 0,
            // -2), normalised to (0, 0, -1); the next line flips it if it points away from the
            // start.
            Vector3 normal = Vector3{b[2] - a[2], 0.f, a[0] - b[0]}.Normalized();
            if (Vector3::Dot(normal, start - hit.position) < 0.f) normal = -normal;
            hit.normal = normal;
        }
    }
    hit.distance = PlanDistance(start, hit.position);
    return hit;
}

std::optional<Vector3> NavMeshQuery::RandomPointAround(const Vector3& centre, float radius,
                                                       engine::Random& rng) {
    if (!impl_->ready || !centre.IsFinite() || !std::isfinite(radius) || radius < 0.f) return std::nullopt;
    Impl& q = *impl_;
    Vector3 start;
    const dtPolyRef startRef = q.Snap(centre, start);
    if (!startRef) return std::nullopt;
    const Pos c(start);
    int count = 0;
    // The search spreads from the start polygon through linked neighbours touching the circle, so
    // a nearby island without a connection is not among the results.
    if (dtStatusFailed(q.query.findPolysAroundCircle(startRef, c.v, radius, &q.filter, q.around.data(),
                                                     nullptr, nullptr, &count,
                                                     static_cast<int>(q.around.size()))) ||
        count == 0)
        return std::nullopt;

    // Rejection sampling: a point uniform over the found polygons clipped to the circle's
    // square, kept when it falls inside the circle. The clipped pieces, by plan area.
    const dtNavMesh& mesh = *mesh_.Detour();
    struct Piece {
        dtPolyRef ref;
        std::vector<Vector3> outline;
        float area;
    };
    std::vector<Piece> pieces;
    float total = 0.f;
    for (int i = 0; i < count; ++i) {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        const dtPolyRef ref = q.around[static_cast<std::size_t>(i)];
        mesh.getTileAndPolyByRefUnsafe(ref, &tile, &poly);
        // Off-mesh connections are links rather than surfaces, so no point may be drawn from them.
        if (poly->getType() != DT_POLYTYPE_GROUND) continue;
        std::vector<Vector3> outline;
        for (int j = 0; j < poly->vertCount; ++j) {
            const float* v = &tile->verts[poly->verts[j] * 3];
            outline.push_back({v[0], v[1], v[2]});
        }
        outline = ClipToSquare(std::move(outline), start, radius);
        const float area = PlanArea(outline);
        // Keeps total above zero and ensures that each stored outline has at least three corners,
        // as the fan selection below needs.
        if (area <= 0.f) continue;
        total += area;
        pieces.push_back({ref, std::move(outline), area});
    }
    if (pieces.empty()) return std::nullopt;

    for (int attempt = 0; attempt < kRandomTries; ++attempt) {
        // Picks a piece with a chance proportional to its area. With areas 3 and 1, a draw of 0.8
        // gives 3.2; subtracting 3 leaves 0.2, so the second piece is chosen. The last piece is
        // the fallback if rounding leaves a remainder. Each attempt takes four values from rng,
        // and their order determines the points a seed yields.
        float pick = rng.Value() * total;
        const Piece* chosen = &pieces.back();
        for (const Piece& piece : pieces) {
            pick -= piece.area;
            if (pick <= 0.f) {
                chosen = &piece;
                break;
            }
        }
        // A triangle of the piece's fan by area, then a uniform point in it.
        const std::vector<Vector3>& o = chosen->outline;
        float fan = rng.Value() * chosen->area;
        // j names the triangle (0, j - 1, j). The loop ends at the last triangle without testing
        // it, so a rounding remainder lands there.
        std::size_t j = 2;
        for (; j + 1 < o.size(); ++j) {
            fan -= TriangleArea(o[0], o[j - 1], o[j]);
            if (fan <= 0.f) break;
        }
        float u = rng.Value(), v = rng.Value();
        // Folds the far half of the parallelogram back onto the triangle, keeping the spread
        // uniform: (0.8, 0.5) becomes (0.2, 0.5).
        if (u + v > 1.f) {
            u = 1.f - u;
            v = 1.f - v;
        }
        Vector3 point = o[0] + (o[j - 1] - o[0]) * u + (o[j] - o[0]) * v;
        if (PlanDistance(point, start) > radius) continue;
        const Pos p(point);
        float height = point.y;
        // Takes the height from the mesh's surface detail; if that lookup fails, the height
        // interpolated from the outline stays.
        if (dtStatusSucceed(q.query.getPolyHeight(chosen->ref, p.v, &height))) point.y = height;
        return point;
    }
    return std::nullopt;
}

}  // namespace aikit
