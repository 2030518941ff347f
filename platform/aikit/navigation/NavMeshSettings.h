#pragma once
// NavMeshSettings: every tunable of a navigation mesh build, with its unit. The defaults fit the
// game's characters (a capsule 1.8 m tall, 0.4 m in radius) on its maps.

#include <cstdint>

namespace aikit {

struct NavMeshSettings {
    // The agent the mesh is built for.
    float agentRadius = 0.4f;    // metres: walls are kept this far from the walkable area
    float agentHeight = 1.8f;    // metres: the clearance a walkable surface needs above it
    float agentMaxClimb = 0.4f;  // metres: the highest step walked up or down without a ramp
    float agentMaxSlope = 45.f;  // degrees from the horizontal: steeper surfaces are not walkable

    // The voxel grid the geometry is rasterised into.
    float cellSize = 0.2f;    // metres, horizontal (x and z)
    float cellHeight = 0.1f;  // metres, vertical; climb and height are rounded to it
    int tileSize = 128;       // cells along x and z per tile (one tile spans tileSize * cellSize metres)

    // Shaping of the polygons.
    float minRegionArea = 2.f;            // square metres: smaller islands are dropped
    float mergeRegionArea = 8.f;          // square metres: smaller regions merge into neighbours
    float maxEdgeLength = 12.f;           // metres along a wall before it is split
    float maxSimplificationError = 1.3f;  // cells: how far a simplified wall may stray from the voxels
    float detailSampleDistance = 6.f;     // cells between height samples of the detail mesh (0 = none)
    float detailSampleMaxError = 1.f;     // cell heights: the detail mesh's allowed height error

    // Which objects' colliders count as geometry (bit n = layer n).
    std::uint32_t layerMask = 0xFFFFFFFFu;
};

}  // namespace aikit
