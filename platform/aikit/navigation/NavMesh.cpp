/*
 * Writes a navigation mesh to a flat byte buffer and rebuilds it from one. Serialize puts out a
 * header with the input hash, settings, area, mesh layout, tile count and payload digest, followed
 * by the tiles as raw library data. Deserialize reads the fields in the same order, so a change to
 * one side needs the same change on the other. It checks format, input hash, digest and layout
 * before it allocates a mesh, and a failed check returns a reason in place of a mesh.
 */
#include "platform/aikit/navigation/NavMesh.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>

#include <bit>
#include <cstring>
#include <string>

#include "platform/aikit/navigation/NavCacheFormat.h"

namespace aikit {
namespace {

// Appends values lowest byte first, whatever the machine's byte order. It holds a reference to the
// buffer, which must outlive it.
class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void U64(std::uint64_t v) {
        U32(static_cast<std::uint32_t>(v));
        U32(static_cast<std::uint32_t>(v >> 32));
    }
    void I32(int v) { U32(static_cast<std::uint32_t>(v)); }
    void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
    void Point(const engine::Vector3& v) {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
    void Bytes(const void* data, std::size_t size) {
        // An empty source may come with a null pointer, which memcpy does not allow even for zero
        // bytes.
        if (size == 0) return;
        const std::size_t at = out_.size();
        out_.resize(at + size);
        std::memcpy(out_.data() + at, data, size);
    }

private:
    std::vector<std::uint8_t>& out_;
};

// Reads with bounds checks: past the end, every read gives 0 and Ok() turns false.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}
    bool Ok() const { return ok_; }
    std::size_t Left() const { return in_.size() - at_; }
    std::uint32_t U32() {
        if (!Need(4)) return 0;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(in_[at_ + i]) << (8 * i);
        at_ += 4;
        return v;
    }
    std::uint64_t U64() {
        // The low word is read in a statement of its own: the operands of | have no fixed
        // evaluation order, and two reads in one expression could swap the halves.
        const std::uint64_t lo = U32();
        return lo | (static_cast<std::uint64_t>(U32()) << 32);
    }
    int I32() { return static_cast<int>(U32()); }
    float F32() { return std::bit_cast<float>(U32()); }
    engine::Vector3 Point() {
        // Separate declarators and a braced list both run from left to right, so the floats are
        // consumed as x, y, z.
        const float x = F32(), y = F32();
        return {x, y, F32()};
    }
    std::span<const std::uint8_t> Bytes(std::size_t size) {
        if (!Need(size)) return {};
        const auto span = in_.subspan(at_, size);
        at_ += size;
        return span;
    }

private:
    // Failure sticks: after one read that does not fit, later reads fail too, even short ones that
    // would fit. A caller can thus read many fields and check Ok() once. at_ never passes the end,
    // so Left() cannot wrap around.
    bool Need(std::size_t size) {
        if (!ok_ || Left() < size) ok_ = false;
        return ok_;
    }
    std::span<const std::uint8_t> in_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// FNV-1a over the bytes after the header. The digest itself is stored in the header, outside the
// range it covers.
std::uint64_t PayloadDigest(std::span<const std::uint8_t> payload) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::uint8_t b : payload) {
        hash ^= b;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::string Hex(std::uint64_t v) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s(16, '0');
    // Fills from the right, so leading zeros stay: 0x1f gives 000000000000001f.
    for (int i = 15; i >= 0; --i, v >>= 4)
        s[static_cast<std::size_t>(i)] = kDigits[v & 15];
    return s;
}

NavMeshLoad Refuse(std::string why) {
    return {std::nullopt, "navigation mesh cache refused: " + std::move(why)};
}

}  // namespace

// Pairs with dtAllocNavMesh, whose memory comes from the library's allocator, so a plain delete
// would not match. It also releases the tiles added with DT_TILE_FREE_DATA.
void NavMesh::Free::operator()(dtNavMesh* mesh) const {
    dtFreeNavMesh(mesh);
}

NavMesh::NavMesh(Handle mesh, std::uint64_t inputHash, const NavMeshSettings& settings,
                 const engine::Bounds& area)
    : mesh_(std::move(mesh)), inputHash_(inputHash), settings_(settings), area_(area) {}

// The source is left with a null mesh_, which is why the methods below test it before use.
NavMesh::NavMesh(NavMesh&& other) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&& other) noexcept = default;
NavMesh::~NavMesh() = default;

int NavMesh::TileCount() const {
    if (!mesh_) return 0;
    // The const reference selects the public overload of getTile; the non-const one is private to
    // dtNavMesh.
    const dtNavMesh& m = *mesh_;
    int count = 0;
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* tile = m.getTile(i);
        count += tile && tile->header && tile->header->polyCount > 0;
    }
    return count;
}

int NavMesh::PolygonCount() const {
    if (!mesh_) return 0;
    const dtNavMesh& m = *mesh_;
    int count = 0;
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* tile = m.getTile(i);
        // The loop visits every slot up to the layout's capacity, and a slot without a header
        // holds no tile.
        if (tile && tile->header) count += tile->header->polyCount;
    }
    return count;
}

std::vector<std::uint8_t> NavMesh::Serialize() const {
    std::vector<std::uint8_t> out;
    out.reserve(navcache::kHeaderSize);
    Writer w(out);
    w.Bytes(navcache::kMagic, sizeof navcache::kMagic);
    w.U32(navcache::kNavCacheVersion);
    w.U64(inputHash_);
    const NavMeshSettings& s = settings_;
    for (float v : {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight,
                    s.minRegionArea, s.mergeRegionArea, s.maxEdgeLength, s.maxSimplificationError,
                    s.detailSampleDistance, s.detailSampleMaxError})
        w.F32(v);
    w.I32(s.tileSize);
    w.U32(s.layerMask);
    w.Point(area_.min());
    w.Point(area_.max());

    // Gathered before anything about them is written, because their number stands in the header
    // ahead of the tiles.
    std::vector<const dtMeshTile*> tiles;
    if (mesh_) {
        const dtNavMesh& m = *mesh_;
        const dtNavMeshParams& p = *m.getParams();
        w.Point({p.orig[0], p.orig[1], p.orig[2]});
        w.F32(p.tileWidth);
        w.F32(p.tileHeight);
        w.I32(p.maxTiles);
        w.I32(p.maxPolys);
        for (int i = 0; i < m.getMaxTiles(); ++i) {
            const dtMeshTile* tile = m.getTile(i);
            if (tile && tile->header && tile->dataSize > 0) tiles.push_back(tile);
        }
    } else {
        // Seven zero words stand in for the origin (3), tile width, tile height, maxTiles and
        // maxPolys, so the header keeps its size. Deserialize refuses such a layout because
        // maxTiles is 0.
        for (int i = 0; i < 7; ++i)
            w.U32(0);
    }
    w.U32(static_cast<std::uint32_t>(tiles.size()));
    w.U64(0);  // the payload digest, filled in below
    for (const dtMeshTile* tile : tiles) {
        w.I32(tile->header->x);
        w.I32(tile->header->y);
        w.U32(static_cast<std::uint32_t>(tile->dataSize));
        // The tile data is copied as it lies in memory, in the machine's own byte order, unlike
        // the fields written through U32.
        w.Bytes(tile->data, static_cast<std::size_t>(tile->dataSize));
    }
    // Relies on the fields above adding up to exactly kHeaderSize bytes. The digest goes in lowest
    // byte first, as Deserialize reads it with U64.
    const std::uint64_t digest = PayloadDigest(std::span(out).subspan(navcache::kHeaderSize));
    for (int i = 0; i < 8; ++i)
        out[navcache::kDigestOffset + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(digest >> (8 * i));
    return out;
}

NavMeshLoad NavMesh::Deserialize(std::span<const std::uint8_t> bytes, std::uint64_t expectedInputHash) {
    // Comes first so that the magic comparison and the header reads below stay inside the buffer.
    if (bytes.size() < navcache::kHeaderSize) return Refuse("too short for a header");
    if (std::memcmp(bytes.data(), navcache::kMagic, sizeof navcache::kMagic) != 0)
        return Refuse("not a navigation mesh");
    Reader r(bytes.subspan(sizeof navcache::kMagic));
    const std::uint32_t version = r.U32();
    if (version != navcache::kNavCacheVersion)
        return Refuse("format version " + std::to_string(version) + ", this build reads " +
                      std::to_string(navcache::kNavCacheVersion));
    const std::uint64_t hash = r.U64();
    // Tested before the payload is digested, so a cache from an older map is turned away without
    // going through all its tiles.
    if (hash != expectedInputHash)
        return Refuse("built from other geometry or settings (cache input " + Hex(hash) + ", map " +
                      Hex(expectedInputHash) + ")");

    NavMeshSettings s;
    for (float* v : {&s.agentRadius, &s.agentHeight, &s.agentMaxClimb, &s.agentMaxSlope, &s.cellSize,
                     &s.cellHeight, &s.minRegionArea, &s.mergeRegionArea, &s.maxEdgeLength,
                     &s.maxSimplificationError, &s.detailSampleDistance, &s.detailSampleMaxError})
        *v = r.F32();
    s.tileSize = r.I32();
    s.layerMask = r.U32();
    // Read ahead of the call below, because the order in which function arguments are evaluated is
    // not fixed.
    const engine::Vector3 lo = r.Point();
    const engine::Bounds area = engine::Bounds::FromMinMax(lo, r.Point());

    dtNavMeshParams params{};
    const engine::Vector3 origin = r.Point();
    params.orig[0] = origin.x;
    params.orig[1] = origin.y;
    params.orig[2] = origin.z;
    params.tileWidth = r.F32();
    params.tileHeight = r.F32();
    params.maxTiles = r.I32();
    params.maxPolys = r.I32();
    const std::uint32_t tileCount = r.U32();
    // The digest runs over everything after the header, so bytes missing from or added to the end
    // normally show up here already.
    if (r.U64() != PayloadDigest(bytes.subspan(navcache::kHeaderSize)))
        return Refuse("damaged (digest mismatch)");
    // The negated comparisons also refuse NaN, which a plain <= 0 test would let through.
    if (params.maxTiles <= 0 || params.maxPolys <= 0 || !(params.tileWidth > 0.f) ||
        !(params.tileHeight > 0.f))
        return Refuse("damaged mesh layout");
    if (tileCount > static_cast<std::uint32_t>(params.maxTiles))
        return Refuse("more tiles than the layout holds");

    Handle mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&params))) return Refuse("the mesh layout was not accepted");
    for (std::uint32_t i = 0; i < tileCount; ++i) {
        r.I32();  // tile x and z: the tile's own header says the same; kept for readers of the file
        r.I32();
        const std::uint32_t size = r.U32();
        // The size is limited before it is used for an allocation, and a tile of zero bytes is
        // refused as damage.
        if (size == 0 || size > navcache::kMaxTileBytes) return Refuse("damaged tile " + std::to_string(i));
        const auto data = r.Bytes(size);
        if (!r.Ok()) return Refuse("truncated at tile " + std::to_string(i));
        // The mesh needs a copy of its own, since `bytes` belongs to the caller. It must come from
        // dtAlloc, because DT_TILE_FREE_DATA makes the mesh release it with the library's free
        // function.
        auto* copy = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        if (!copy) return Refuse("out of memory");
        std::memcpy(copy, data.data(), size);
        if (dtStatusFailed(mesh->addTile(copy, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
            // A refused tile stays with the caller, so it is freed here; the tiles already added
            // go with the mesh handle.
            dtFree(copy);
            return Refuse("tile " + std::to_string(i) + " was not accepted (damaged, or another byte order)");
        }
    }
    if (!r.Ok()) return Refuse("truncated");
    if (r.Left() != 0) return Refuse("trailing bytes after the last tile");
    return {NavMesh(std::move(mesh), hash, s, area), {}};
}

}  // namespace aikit
