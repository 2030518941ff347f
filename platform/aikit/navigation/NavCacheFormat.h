#pragma once
// The byte layout of a cached navigation mesh (NavMesh::Serialize / NavMesh::Deserialize), and
// nothing else. Integers are little-endian; floats are IEEE-754 binary32, little-endian.
//
//   offset  size  field
//   0       4     magic "NAVM"
//   4       4     u32 format version (kNavCacheVersion)
//   8       8     u64 input hash: HashBuildInput(geometry, area, settings) of the build
//   16      56    settings, in NavMeshSettings order: 12 f32 (agentRadius ... detailSampleMaxError
//                 without tileSize), then i32 tileSize, u32 layerMask
//   72      24    area: f32 min x, y, z, max x, y, z
//   96      28    mesh layout: f32 origin x, y, z, f32 tile width, f32 tile depth (metres),
//                 i32 max tiles, i32 max polygons per tile
//   124     4     u32 tile count
//   128     8     u64 payload digest: 64-bit FNV-1a of every byte from offset 136 to the end, so
//                 that a damaged file is refused before its tiles are read
//   136     ...   per tile: i32 tile x, i32 tile z, u32 byte count, then the tile's bytes as the
//                 navigation library lays them out (its own header and magic, in the byte order
//                 of the machine that built it; a mesh built on a machine of the other order is
//                 refused when its tiles are added)
//
// Change kNavCacheVersion whenever this layout or the meaning of a field changes: old caches are
// then refused and rebuilt.

#include <cstddef>
#include <cstdint>

namespace aikit::navcache {

inline constexpr char kMagic[4] = {'N', 'A', 'V', 'M'};
inline constexpr std::uint32_t kNavCacheVersion = 1;
inline constexpr std::size_t kHeaderSize = 136;
inline constexpr std::size_t kTileHeaderSize = 12;
inline constexpr std::size_t kDigestOffset = 128;
// A tile above this is refused as damaged: a tile of 128 x 128 cells holds far less.
inline constexpr std::uint32_t kMaxTileBytes = 64u << 20;

}  // namespace aikit::navcache
