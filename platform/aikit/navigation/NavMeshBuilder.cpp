/*
 * Builds a tiled navigation mesh with the Recast and Detour libraries. Build checks the settings
 * and the area, and Prepare flattens the geometry into arrays with a walkable mark and
 * ground-plane bounds per triangle. BuildTile then runs once per grid cell: it picks the triangles
 * near the tile, voxelises and filters them, and turns the remaining surface into regions,
 * outlines and polygons. Finished tile data passes to the mesh, which owns it from then on. A
 * failure in any tile ends the build with an error and no mesh.
 */
#include "platform/aikit/navigation/NavMeshBuilder.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace aikit {
namespace {

using engine::Bounds;
using engine::Vector3;

// Flag every walkable polygon carries, so that the default query filter accepts it.
constexpr unsigned short kWalkFlag = 1;
// The same limit Detour is built with; dtCreateNavMeshData refuses polygons with more vertices.
constexpr int kMaxVertsPerPoly = 6;
// Tolerance for settings that are whole multiples of the cell size (0.4 / 0.1 is 3.9999...).
constexpr float kCellSlack = 1e-3f;
// Polygon references are 32 bits: tile bits + polygon bits, with at least 10 left for the salt.
constexpr int kRefBitsForTilesAndPolys = 22;

// The free function is part of the type, so the deleter has no state and the handles below are no
// larger than a pointer. They release their objects on each early return in BuildTile.
template <class T, void (*FreeFn)(T*)>
struct RecastFree {
    void operator()(T* p) const { FreeFn(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, RecastFree<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield =
    std::unique_ptr<rcCompactHeightfield, RecastFree<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, RecastFree<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, RecastFree<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, RecastFree<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// The number of bits needed to tell v things apart: 1 gives 0, 5 gives 3, 8 gives 3.
int Log2Ceil(int v) {
    int bits = 0;
    while ((1 << bits) < v)
        ++bits;
    return bits;
}

// Returns the first problem found, or an empty string when the settings pass. The helpers refuse
// NaN and infinity as well as wrong signs.
std::string CheckSettings(const NavMeshSettings& s) {
    auto positive = [](float v) { return std::isfinite(v) && v > 0.f; };
    auto nonNegative = [](float v) { return std::isfinite(v) && v >= 0.f; };
    if (!positive(s.cellSize) || !positive(s.cellHeight)) return "cell size and height must be positive";
    if (!positive(s.agentHeight) || !nonNegative(s.agentRadius) || !nonNegative(s.agentMaxClimb))
        return "agent height must be positive, radius and climb not negative";
    if (!(s.agentMaxSlope >= 0.f && s.agentMaxSlope < 90.f)) return "max slope must be in [0, 90) degrees";
    if (s.tileSize < 16 || s.tileSize > 1024) return "tile size must be 16..1024 cells";
    if (!nonNegative(s.minRegionArea) || !nonNegative(s.mergeRegionArea) || !nonNegative(s.maxEdgeLength) ||
        !nonNegative(s.maxSimplificationError) || !nonNegative(s.detailSampleDistance) ||
        !nonNegative(s.detailSampleMaxError))
        return "region, edge and detail settings must not be negative";
    return {};
}

// The parts of a build every tile shares.
struct Input {
    // A reference, so the caller's settings must outlive this struct.
    const NavMeshSettings& settings;
    rcConfig config{};
    std::vector<float> vertices;  // x, y, z per vertex
    std::vector<int> triangles;
    std::vector<unsigned char> areas;  // walkable or not, per triangle
    std::vector<float> triBounds;      // min x, min z, max x, max z per triangle
    Vector3 origin;
    float tileWorld = 0.f;  // metres a tile spans
};

rcConfig ConfigFor(const NavMeshSettings& s) {
    rcConfig c{};
    c.cs = s.cellSize;
    c.ch = s.cellHeight;
    c.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so the agent in cells is no smaller or
    // nimbler than the real one, apart from the slack. Height 1.8 / 0.25 = 7.2 becomes 8, climb
    // 0.4 / 0.25 = 1.6 becomes 1, radius 0.5 / 0.2 = 2.5 becomes 3. The slack keeps a rounding
    // error in an exact multiple from costing a whole cell.
    c.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight - kCellSlack));
    c.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight + kCellSlack));
    c.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize - kCellSlack));
    // Cut down to whole cells; a length below one cell becomes 0, which Recast takes as no limit.
    c.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
    c.maxSimplificationError = s.maxSimplificationError;
    // Square metres become a number of cells: 2 m² at a cell size of 0.5 is 2 / 0.25 = 8.
    c.minRegionArea = static_cast<int>(s.minRegionArea / (s.cellSize * s.cellSize));
    c.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (s.cellSize * s.cellSize));
    c.maxVertsPerPoly = kMaxVertsPerPoly;
    c.tileSize = s.tileSize;
    c.borderSize = c.walkableRadius + 3;  // the erosion and the region borders need these cells
    // The grid covers the tile plus a border on both sides: with a radius of 3 cells the border is
    // 6, and a tile of 64 cells gets a grid of 76.
    c.width = c.height = c.tileSize + 2 * c.borderSize;
    // The setting counts cells, so 6 at a cell size of 0.2 samples every 1.2 m. Below 0.9 the
    // value becomes 0, which turns height sampling off.
    c.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.f : s.cellSize * s.detailSampleDistance;
    c.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
    return c;
}

Input Prepare(const NavGeometry& g, const Bounds& area, const NavMeshSettings& s) {
    Input in{s};
    in.config = ConfigFor(s);
    in.origin = area.min();
    in.tileWorld = static_cast<float>(s.tileSize) * s.cellSize;
    in.vertices.reserve(g.vertices.size() * 3);
    for (const Vector3& v : g.vertices)
        in.vertices.insert(in.vertices.end(), {v.x, v.y, v.z});
    // The slope limit as the smallest upward part of a unit normal: 45 degrees gives about 0.707.
    const float walkableCos = std::cos(s.agentMaxSlope * std::numbers::pi_v<float> / 180.f);
    const int n = g.TriangleCount();
    in.triangles.reserve(static_cast<std::size_t>(n) * 3);
    in.areas.reserve(static_cast<std::size_t>(n));
    in.triBounds.reserve(static_cast<std::size_t>(n) * 4);
    const int vertexCount = static_cast<int>(g.vertices.size());
    for (int t = 0; t < n; ++t) {
        const int ia = g.indices[3 * t], ib = g.indices[3 * t + 1], ic = g.indices[3 * t + 2];
        // Triangles with a bad index or a non-finite corner are left out of all the per-triangle
        // arrays, so entry t means the same triangle in each of them.
        if (ia < 0 || ib < 0 || ic < 0 || ia >= vertexCount || ib >= vertexCount || ic >= vertexCount)
            continue;
        const Vector3 &a = g.vertices[ia], &b = g.vertices[ib], &c = g.vertices[ic];
        if (!a.IsFinite() || !b.IsFinite() || !c.IsFinite()) continue;
        // Walkable when the front faces up within the slope; the library's own test assumes the
        // other winding, so the triangles are marked here.
        const Vector3 normal = Vector3::Cross(b - a, c - a);
        const float length = normal.Magnitude();
        // The length test guards the division: a triangle without area counts as not walkable.
        const bool walkable = length > 0.f && normal.y / length > walkableCos;
        in.triangles.insert(in.triangles.end(), {ia, ib, ic});
        // Triangles that are not walkable stay in the list, since walls and ceilings must still
        // fill voxels to block the agent.
        in.areas.push_back(walkable ? RC_WALKABLE_AREA : RC_NULL_AREA);
        in.triBounds.insert(in.triBounds.end(), {std::min({a.x, b.x, c.x}), std::min({a.z, b.z, c.z}),
                                                 std::max({a.x, b.x, c.x}), std::max({a.z, b.z, c.z})});
    }
    return in;
}

struct TileData {
    // Memory from the library's allocator, not released by this struct: Build must hand it to the
    // mesh or free it.
    unsigned char* data = nullptr;
    int size = 0;
    int polygons = 0;
};

// Builds one tile; an empty TileData when it has no walkable surface, false on failure.
bool BuildTile(const Input& in, const Bounds& area, int tx, int tz, rcContext& ctx, TileData& out,
               std::string& error) {
    rcConfig cfg = in.config;
    // Neighbouring tiles overlap by their borders, so erosion and regions see the same
    // surroundings on both sides of a seam. With 12.8 m tiles and a 1.2 m border, tile 1 covers
    // 11.6 to 26.8 m from the origin.
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] = in.origin.x + static_cast<float>(tx) * in.tileWorld - border;
    cfg.bmin[1] = area.min().y;
    cfg.bmin[2] = in.origin.z + static_cast<float>(tz) * in.tileWorld - border;
    cfg.bmax[0] = in.origin.x + static_cast<float>(tx + 1) * in.tileWorld + border;
    cfg.bmax[1] = area.max().y;
    cfg.bmax[2] = in.origin.z + static_cast<float>(tz + 1) * in.tileWorld + border;

    std::vector<int> tris;
    std::vector<unsigned char> areas;
    const std::size_t triCount = in.areas.size();
    for (std::size_t t = 0; t < triCount; ++t) {
        const float* b = &in.triBounds[4 * t];
        // Compares bounds on the ground plane only, since each tile spans the full height of the
        // area. A triangle near a seam is picked up by several tiles.
        if (b[2] < cfg.bmin[0] || b[0] > cfg.bmax[0] || b[3] < cfg.bmin[2] || b[1] > cfg.bmax[2]) continue;
        tris.insert(tris.end(), in.triangles.begin() + static_cast<std::ptrdiff_t>(3 * t),
                    in.triangles.begin() + static_cast<std::ptrdiff_t>(3 * t + 3));
        areas.push_back(in.areas[t]);
    }
    if (areas.empty()) return true;

    Heightfield solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "out of memory for a tile's voxels";
        return false;
    }
    // The whole vertex array is passed and tris keeps its original indices, so nothing has to be
    // renumbered per tile.
    if (!rcRasterizeTriangles(&ctx, in.vertices.data(), static_cast<int>(in.vertices.size() / 3), tris.data(),
                              areas.data(), static_cast<int>(areas.size()), *solid, cfg.walkableClimb)) {
        error = "rasterising a tile failed";
        return false;
    }
    // Curbs and steps within the climb stay walkable; ledges and spans without head room do not.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    // Must follow the filter above, which can turn spans walkable. Run after the other two, it
    // could bring back spans they had cleared.
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactHeightfield open(rcAllocCompactHeightfield());
    if (!open || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *open)) {
        error = "building a tile's open spaces failed";
        return false;
    }
    // The later stages read only the compact form, so the voxels are released early to keep peak
    // memory down.
    solid.reset();
    // The || chain also fixes the order: erosion first pulls the surface back from walls by the
    // agent's radius, then the distance field is computed, from which the regions are grown.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *open) || !rcBuildDistanceField(&ctx, *open) ||
        !rcBuildRegions(&ctx, *open, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "finding a tile's regions failed";
        return false;
    }
    ContourSet contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *open, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        error = "tracing a tile's outlines failed";
        return false;
    }
    // No outline means no walkable surface: this is a success with out.data still null, and Build
    // skips the tile.
    if (contours->nconts == 0) return true;
    PolyMesh polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys)) {
        error = "building a tile's polygons failed";
        return false;
    }
    PolyMeshDetail detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *open, cfg.detailSampleDist, cfg.detailSampleMaxError,
                                          *detail)) {
        error = "building a tile's surface detail failed";
        return false;
    }
    if (polys->npolys == 0) return true;
    // Recast and Detour store vertex indices in 16 bits and reserve 0xffff as a marker. Detour
    // would refuse the tile as well, but without saying why.
    if (polys->nverts >= 0xffff) {
        error = "a tile has too many vertices: use a smaller tile size";
        return false;
    }
    for (int i = 0; i < polys->npolys; ++i)
        polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // These three are in metres, taken from the settings, not the cell counts in cfg.
    params.walkableHeight = in.settings.agentHeight;
    params.walkableRadius = in.settings.agentRadius;
    params.walkableClimb = in.settings.agentMaxClimb;
    params.tileX = tx;
    // Detour's second tile coordinate runs along world z.
    params.tileY = tz;
    params.tileLayer = 0;
    // Recast takes the border off these bounds while tracing outlines, and the vertices count from
    // this corner. cfg.bmin still lies a border's width outside the tile.
    std::copy(polys->bmin, polys->bmin + 3, params.bmin);
    std::copy(polys->bmax, polys->bmax + 3, params.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, &out.data, &out.size)) {
        error = "the navigation library refused a tile";
        return false;
    }
    out.polygons = polys->npolys;
    return true;
}

}  // namespace

NavMeshBuild NavMeshBuilder::Build(const NavGeometry& geometry, const Bounds& area,
                                   const NavMeshSettings& settings) {
    if (std::string bad = CheckSettings(settings); !bad.empty())
        return {std::nullopt, "bad settings: " + bad};
    const Vector3 size = area.size();
    // The negated comparisons refuse NaN along with zero and negative sizes.
    if (!area.center.IsFinite() || !size.IsFinite() || !(size.x > 0.f) || !(size.y > 0.f) || !(size.z > 0.f))
        return {std::nullopt, "the area must be a finite box of positive size"};

    const Input in = Prepare(geometry, area, settings);
    // Rounded up, so the last tiles can reach past the area: 30 m with 12.8 m tiles needs 3 tiles,
    // which span 38.4 m.
    const int tilesX = std::max(1, static_cast<int>(std::ceil(size.x / in.tileWorld)));
    const int tilesZ = std::max(1, static_cast<int>(std::ceil(size.z / in.tileWorld)));
    const int tileBits = Log2Ceil(tilesX * tilesZ);
    if (tileBits > 14) return {std::nullopt, "the area needs too many tiles: use a larger tile size"};
    // Tiles and polygons share the 22 bits: 9 tiles take 4 bits and leave the full 16 for
    // polygons, 200 tiles take 8 and leave 14 (16384 per tile), and the limit of 14 tile bits
    // leaves 8 (256 per tile).
    const int polyBits = std::min(16, kRefBitsForTilesAndPolys - tileBits);

    dtNavMeshParams params{};
    params.orig[0] = in.origin.x;
    params.orig[1] = in.origin.y;
    params.orig[2] = in.origin.z;
    params.tileWidth = in.tileWorld;
    params.tileHeight = in.tileWorld;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;
    NavMesh::Handle mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&params)))
        return {std::nullopt, "the navigation library refused the mesh layout"};

    // false turns off the library's logging and timers.
    rcContext ctx(false);
    for (int tz = 0; tz < tilesZ; ++tz) {
        for (int tx = 0; tx < tilesX; ++tx) {
            TileData tile;
            std::string error;
            if (!BuildTile(in, area, tx, tz, ctx, tile, error))
                return {std::nullopt,
                        "tile (" + std::to_string(tx) + ", " + std::to_string(tz) + "): " + error};
            if (!tile.data) continue;
            // The count is tested first, so a tile with too many polygons never reaches addTile.
            // In both failing cases the mesh has not taken the data, which is why it is freed
            // here.
            if (tile.polygons > params.maxPolys ||
                dtStatusFailed(mesh->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(tile.data);
                return {std::nullopt, "tile (" + std::to_string(tx) + ", " + std::to_string(tz) +
                                          ") has too many polygons: use a smaller tile size"};
            }
        }
    }
    // Stores the hash of exactly the input used, the value a caller has to compute again and pass
    // to NavMesh::Deserialize.
    return {NavMesh(std::move(mesh), HashBuildInput(geometry, area, settings), settings, area), {}};
}

// The layer mask comes from the settings and is hashed with them, so collecting with the same area
// and mask later gives a comparable hash.
NavMeshBuild NavMeshBuilder::BuildFromWorld(const Bounds& area, const NavMeshSettings& settings) {
    return Build(CollectStaticGeometry(area, settings.layerMask), area, settings);
}

}  // namespace aikit
