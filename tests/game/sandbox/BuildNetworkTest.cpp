// Building over the network: Ann is the master client and creates every piece; Bea builds and
// removes through her requests; a hostile peer's requests are refused where they land.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "game/combat/PlayerManager.h"
#include "game/common/NetworkNames.h"
#include "tests/game/sandbox/BuildFixture.h"

namespace game {
namespace {

using namespace buildtest;
using harness::IsMaster;

class BuildNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ann = &match.Join("ann", true);
        bea = &match.Join("bea", false);
        match.Settle(20);
        if (!IsMaster(*ann)) harness::ClaimMaster(match, *ann);
        Match::In(*ann, [] { ASSERT_TRUE(MakePiece("Foundation_Wood", kSite)); });
        ASSERT_TRUE(match.RunUntil([&] { return Count(*bea) == 1u; }));
        Match::In(*bea, [] { MoveCharacter(kSite + Vector3{0.f, 0.f, -5.f}); });
        match.Settle(5);
    }
    static std::size_t Count(engine::World& w) {
        return Match::In(w, [] { return BuildPrefabType::PlacedCount(); });
    }

    Match match;
    engine::World* ann = nullptr;
    engine::World* bea = nullptr;
};

// With 150 ms each way, holding "Fire" over a free socket asks the master once: the socket stays
// taken while the request is on its way, and then the piece stands there.
TEST_F(BuildNetworkTest, HoldingFireOverASlowLinkPlacesOnePiece) {
    match.Network().SetLink({.latencyMs = 150});
    const Vector3 socket = kSite + Vector3{0.f, 0.6f, -1.5f};
    Match::In(*bea, [&] {
        AimCamera(socket + Vector3{0.f, 1.5f, -5.f}, socket + Vector3{0.f, 1.5f, 0.f});
        ASSERT_TRUE(System().NewBuild("Wall_Wood"));
    });
    match.Settle(3);
    ASSERT_TRUE(Match::In(*bea, [] { return ThePreview().GetSnapped(); }));
    Match::In(*bea, [] { engine::InputFeed::SetButtonDown("Fire"); });
    match.Settle(75);  // 1.5 s: the round trip five times over
    Match::In(*bea, [] { engine::InputFeed::SetButtonUp("Fire"); });
    match.Settle(30);
    for (engine::World* w : {ann, bea})
        EXPECT_EQ(Count(*w), 2u) << w->Config().name;
    Match::In(*bea, [&] {
        EXPECT_TRUE(System().SocketTaken("Wall", socket));
        EXPECT_FALSE(ThePreview().GetSnapped());
    });
    // The piece belongs to the room, not to its builder.
    Match::In(*ann, [&] {
        for (const engine::Ref<BuildPrefabType>& piece : BuildPrefabType::Placed()) {
            if (piece) {
                EXPECT_TRUE(piece->GetComponent<net::NetworkView>()->IsMine());
            }
        }
    });
}

// "SpawnBuildObjectMaster" sent to every peer by a player who is not the master: only the master
// builds, once; requests the master refuses make nothing anywhere.
TEST_F(BuildNetworkTest, OnlyTheMasterBuildsAndItRefusesHostileRequests) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* path;
        Vector3 position;
        engine::Quaternion rotation;
        std::size_t made;
    };
    const Case cases[] = {
        {"BuildPrefabs/Wall_Stone", kSite + Vector3{0.f, 0.6f, 1.5f}, Quaternion::Identity(), 1},
        {"Crate", kSite + Vector3{0.f, 2.f, 0.f}, Quaternion::Identity(), 0},
        {"BuildPrefabs/../MyPlayer", kSite, Quaternion::Identity(), 0},
        {"BuildPrefabs/Wall_Stone", {nan, 0.f, 0.f}, Quaternion::Identity(), 0},
        {"BuildPrefabs/Wall_Stone", {0.f, 0.f, 1e6f}, Quaternion::Identity(), 0},
        {"BuildPrefabs/Wall_Stone", kSite + Vector3{9.f, 0.f, 0.f}, Quaternion(1.f, 1.f, 0.f, 0.f), 0},
    };
    for (const Case& c : cases) {
        const std::size_t before = Count(*ann);
        Match::In(*bea, [&] {
            GameManager::Instance()->GetComponent<net::NetworkView>()->Rpc(
                names::kSpawnBuildObjectMaster, net::msg::RpcTarget::All, std::string(c.path), c.position,
                c.rotation);
        });
        match.Settle(10);
        for (engine::World* w : {ann, bea})
            EXPECT_EQ(Count(*w), before + c.made) << c.path << " on " << w->Config().name;
    }
    // Above the rate: a flood of honest-looking requests makes only kMaxPlacementsPerSecond a second.
    const std::size_t before = Count(*ann);
    Match::In(*bea, [] {
        auto* view = GameManager::Instance()->GetComponent<net::NetworkView>();
        for (int i = 0; i < 40; ++i)
            view->Rpc(names::kSpawnBuildObjectMaster, net::msg::RpcTarget::MasterClient,
                      std::string("BuildPrefabs/Floor_Wood"), kSite + Vector3{-30.f + 3.f * i, 8.f, -20.f},
                      Quaternion::Identity());
    });
    match.Settle(10);
    EXPECT_EQ(Count(*ann) - before, static_cast<std::size_t>(BuildSystem::kMaxPlacementsPerSecond));
}

// Bea takes down a piece she does not own with "Remove": it asks the owner, which removes it for
// everyone; "RemoveBuildPrefab" on a copy that does not control the piece changes nothing.
TEST_F(BuildNetworkTest, RemovalGoesThroughTheOwner) {
    Match::In(*ann, [] { ASSERT_TRUE(MakePiece("Wall_Wood", kSite + Vector3{0.f, 0.6f, -1.5f})); });
    ASSERT_TRUE(match.RunUntil([&] { return Count(*bea) == 2u; }));
    // Forged on Bea's own copy: nothing, since the master controls the piece.
    Match::In(*bea, [] {
        for (const engine::Ref<BuildPrefabType>& piece : BuildPrefabType::Placed())
            if (piece && piece->Type == "Wall") piece->RemoveBuildPrefab();
    });
    match.Settle(10);
    EXPECT_EQ(Count(*bea), 2u);

    Match::In(*bea, [] {
        auto* life = Character().GetComponent<PlayerManager>();
        engine::Transform& eye = AimCamera(kSite + Vector3{0.f, 1.8f, -6.f}, kSite + Vector3{0.f, 1.8f, 0.f});
        life->look_camera = &eye;
        life->RemoveObject();
    });
    ASSERT_TRUE(match.RunUntil([&] { return Count(*ann) == 1u && Count(*bea) == 1u; }, 100));
    Match::In(*ann, [] { EXPECT_EQ(std::get<0>(*Pieces().begin()), "Foundation"); });
}

}  // namespace
}  // namespace game
