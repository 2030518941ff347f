/*
 * Writes built navigation meshes to bytes, reads them back and checks that a stale or damaged
 * cache is turned down. The bytes carry a hash of the build's input, and Deserialize compares it
 * with the hash the caller computes from the current map and settings. A mismatch or altered bytes
 * give a load that tests false and carries an error text.
 */
#include <cstring>
#include <vector>

#include "platform/aikit/navigation/NavCacheFormat.h"
#include "platform/aikit/navigation/NavGeometry.h"
#include "tests/platform/aikit/navigation/NavScene.h"

namespace nav_test {
namespace {

class Cache : public NavScene {
protected:
    // Hashes the colliders as they stand at the moment of the call, so moving a wall after a build
    // gives another value. The layer mask takes part because it decides which colliders are
    // gathered.
    std::uint64_t MapHash(const NavMeshSettings& settings = {}) {
        return HashBuildInput(CollectStaticGeometry(MapArea(), settings.layerMask), MapArea(), settings);
    }
};

TEST_F(Cache, ALoadedMeshGivesTheSamePaths) {
    Floor();
    WallBetween();
    ClosedRoom();
    const NavMesh built = BuildOrFail();
    const std::vector<std::uint8_t> bytes = built.Serialize();
    NavMeshLoad load = NavMesh::Deserialize(bytes, MapHash());
    ASSERT_TRUE(load) << load.error;
    const NavMesh& loaded = *load.mesh;
    EXPECT_EQ(loaded.InputHash(), built.InputHash());
    EXPECT_EQ(loaded.PolygonCount(), built.PolygonCount());
    EXPECT_EQ(loaded.Area(), built.Area());
    EXPECT_EQ(loaded.Settings().agentRadius, built.Settings().agentRadius);
    EXPECT_EQ(loaded.Serialize(), bytes);

    NavMeshQuery a(built), b(loaded);
    // All 25 ordered pairs are compared, including a point with itself. The last point lies inside
    // the closed room, so failed searches have to match too.
    const Vector3 points[] = {{0, 0, -5}, {0, 0, 5}, {-10, 0, 12}, {11, 0, -13}, {0, 0, 8}};
    for (const Vector3& from : points) {
        for (const Vector3& to : points) {
            const NavPath expected = a.FindPath(from, to);
            const NavPath actual = b.FindPath(from, to);
            EXPECT_EQ(actual.failure, expected.failure);
            EXPECT_EQ(actual.corners, expected.corners);
        }
    }
}

TEST_F(Cache, AChangedMapIsRefused) {
    Floor();
    GameObject* wall = WallBetween();
    const std::vector<std::uint8_t> bytes = BuildOrFail().Serialize();
    // The bytes hold the hash taken with the wall at x = 0; MapHash() now sees it at x = 1.
    wall->transform().SetPosition({1, 1.5f, 0});
    const NavMeshLoad load = NavMesh::Deserialize(bytes, MapHash());
    EXPECT_FALSE(load);
    EXPECT_NE(load.error.find("other geometry"), std::string::npos) << load.error;
}

TEST_F(Cache, OtherSettingsAreRefused) {
    Floor();
    const std::vector<std::uint8_t> bytes = BuildOrFail().Serialize();
    NavMeshSettings wider;
    wider.agentRadius = 0.6f;
    EXPECT_FALSE(NavMesh::Deserialize(bytes, MapHash(wider)));
}

struct Damage {
    const char* name;
    void (*apply)(std::vector<std::uint8_t>&);
    const char* reason;  // part of the error
};

class DamagedCaches : public Cache, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedCaches, AreRefusedWithTheReason) {
    Floor();
    WallBetween();
    std::vector<std::uint8_t> bytes = BuildOrFail().Serialize();
    GetParam().apply(bytes);
    const NavMeshLoad load = NavMesh::Deserialize(bytes, MapHash());
    EXPECT_FALSE(load);
    EXPECT_NE(load.error.find(GetParam().reason), std::string::npos) << load.error;
}

// The cases that write to bytes 0 and 4 expect a reason of their own instead of the digest's. The
// last three flip one bit, drop 7 bytes and add one, and the digest has to catch them.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedCaches,
    testing::Values(
        Damage{"Empty", [](std::vector<std::uint8_t>& b) { b.clear(); }, "too short"},
        Damage{"WrongMagic", [](std::vector<std::uint8_t>& b) { b[0] = 'X'; }, "not a navigation mesh"},
        Damage{"OtherVersion", [](std::vector<std::uint8_t>& b) { b[4] = navcache::kNavCacheVersion + 1; },
               "format version"},
        Damage{"FlippedTileByte", [](std::vector<std::uint8_t>& b) { b[b.size() / 2] ^= 0x40; }, "digest"},
        Damage{"Truncated", [](std::vector<std::uint8_t>& b) { b.resize(b.size() - 7); }, "digest"},
        Damage{"TrailingBytes", [](std::vector<std::uint8_t>& b) { b.push_back(0); }, "digest"}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST_F(Cache, AnEmptyMeshRoundTrips) {
    const NavMeshBuild build = NavMeshBuilder::Build({}, MapArea());
    // A map without geometry is a valid build with zero polygons, not an error. The hash to
    // compare with comes from the mesh itself, which was built from empty geometry and not from
    // the world.
    ASSERT_TRUE(build) << build.error;
    EXPECT_EQ(build.mesh->PolygonCount(), 0);
    const NavMeshLoad load = NavMesh::Deserialize(build.mesh->Serialize(), build.mesh->InputHash());
    ASSERT_TRUE(load) << load.error;
    EXPECT_EQ(load.mesh->PolygonCount(), 0);
}

}  // namespace
}  // namespace nav_test
