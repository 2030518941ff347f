// Three players and a house: Ann (the master client) builds a foundation, four walls and a roof
// through the preview; Bea and Cid, who joins later, see the same house; Bea throws a barrel at it
// with the gravity gun; Ann takes a wall down.

#include <gtest/gtest.h>

#include <string>

#include "game/combat/PlayerManager.h"
#include "tests/game/sandbox/BuildFixture.h"

namespace game {
namespace {

using namespace buildtest;
using harness::IsMaster;

// Places `piece` the way a player does: aims from `eye` at `target`, waits for the preview to turn
// green and presses "Fire" for one frame.
void PlaceWithPreview(Match& match, engine::World& w, const std::string& piece, Vector3 eye, Vector3 target) {
    Match::In(w, [&] {
        AimCamera(eye, target);
        ASSERT_TRUE(System().NewBuild(piece)) << piece;
    });
    match.Settle(3);
    ASSERT_TRUE(Match::In(w, [] { return ThePreview().GetSnapped(); })) << piece;
    Match::In(w, [] { engine::InputFeed::SetButtonDown("Fire"); });
    match.Step();
    Match::In(w, [] {
        engine::InputFeed::SetButtonUp("Fire");
        System().CancelBuild();
    });
    match.Settle(5);
}

TEST(BuildHouseScenario, BuildSeeThrowAndRemove) {
    Match match;
    engine::World& ann = match.Join("ann", true);
    engine::World& bea = match.Join("bea", false);
    match.Settle(20);
    if (!IsMaster(ann)) harness::ClaimMaster(match, ann);
    Match::In(ann, [] { MoveCharacter(kSite + Vector3{-5.f, 0.f, -5.f}); });
    match.Settle(5);

    const Vector3 s = kSite;
    const float top = 0.6f;  // the foundation's top
    PlaceWithPreview(match, ann, "Foundation_Wood", s + Vector3{-4.f, 3.f, -6.f}, s);
    // The four edges, each aimed at from outside the house.
    struct Edge {
        Vector3 socket;
        Vector3 outward;
        const char* piece;
    };
    const Edge edges[] = {
        {{0.f, top, -1.5f}, {0.f, 0.f, -1.f}, "WallDoor_Wood"},
        {{0.f, top, 1.5f}, {0.f, 0.f, 1.f}, "Wall_Stone"},
        {{1.5f, top, 0.f}, {1.f, 0.f, 0.f}, "WallWindow_Wood"},
        {{-1.5f, top, 0.f}, {-1.f, 0.f, 0.f}, "Wall_Wood"},
    };
    for (const Edge& e : edges) {
        const Vector3 mid = s + e.socket + Vector3{0.f, 1.5f, 0.f};
        PlaceWithPreview(match, ann, e.piece, mid + e.outward * 5.f, mid);
    }
    PlaceWithPreview(match, ann, "Roof_Stone", s + Vector3{-5.f, 6.f, -5.f},
                     s + Vector3{0.f, top + 3.2f, 0.f});
    const PieceSet house = Match::In(ann, [] { return Pieces(); });
    ASSERT_EQ(house.size(), 6u);

    engine::World& cid = match.Join("cid", false);
    match.Settle(30);
    for (engine::World* w : {&ann, &bea, &cid})
        EXPECT_EQ(Match::In(*w, [] { return Pieces(); }), house) << w->Config().name;

    // Bea pushes a barrel into the south wall beside its door and lets go: the wall stops it outside
    // the house.
    const std::int32_t barrel = Match::In(ann, [&] {
        return net::NetworkClient::Current()
            .Instantiate("Barrel", s + Vector3{1.f, 0.f, -7.f}, Quaternion::Identity(), {}, true)
            ->GetComponent<net::NetworkView>()
            ->ViewId();
    });
    auto barrelAt = [barrel](engine::World& w) {
        return Match::In(w, [barrel] {
            net::NetworkView* view = net::NetworkClient::Current().FindView(barrel);
            return view ? view->transform().Position() : Vector3{1e9f, 1e9f, 1e9f};
        });
    };
    ASSERT_TRUE(match.RunUntil([&] { return barrelAt(bea).x < 1e8f; }));
    match.Settle(40);
    Match::In(bea, [&] {
        MoveCharacter(s + Vector3{1.f, 0.f, -12.f});
        Character().GetComponent<WeaponManager>()->ChangeWeapon(WeaponManager::kGravityGun);
        AimCamera(s + Vector3{1.f, 1.2f, -11.f}, s + Vector3{1.f, 0.6f, -7.f});
        engine::InputFeed::SetButtonDown("Fire");
    });
    match.Step();
    Match::In(bea, [] { engine::InputFeed::SetButtonUp("Fire"); });
    ASSERT_TRUE(match.RunUntil(
        [&] {
            return Match::In(bea, [] {
                return Character().GetComponent<WeaponManager>()->weapons[0]->GetComponent<GraviGun>()->take;
            });
        },
        100));
    Match::In(bea, [&] { AimCamera(s + Vector3{1.f, 1.5f, -11.f}, s + Vector3{1.f, 1.5f, 0.f}); });
    Match::In(bea, [] { engine::InputFeed::SetButtonDown("Plus"); });
    match.Settle(60);
    Match::In(bea, [] {
        engine::InputFeed::SetButtonUp("Plus");
        engine::InputFeed::SetButtonDown("Fire");
    });
    match.Step();
    Match::In(bea, [] { engine::InputFeed::SetButtonUp("Fire"); });
    match.Settle(100);
    const Vector3 rest = barrelAt(bea);
    EXPECT_GT(rest.z, s.z - 7.f + 1.f) << "thrown towards the house";
    EXPECT_LT(rest.z, s.z - 1.5f) << "stopped by the wall";
    for (engine::World* w : {&ann, &cid})
        EXPECT_LT(Vector3::Distance(barrelAt(*w), rest), 0.3f) << w->Config().name;
    for (engine::World* w : {&ann, &bea, &cid})
        EXPECT_EQ(Match::In(*w, [] { return Pieces(); }), house) << "the house stands, " << w->Config().name;

    // Ann takes down the east wall (aimed below its window): gone for everyone, the rest stands.
    Match::In(ann, [&] {
        MoveCharacter(s + Vector3{7.f, 0.f, 0.f});
        auto* life = Character().GetComponent<PlayerManager>();
        life->look_camera = &AimCamera(s + Vector3{6.f, 1.f, 0.f}, s + Vector3{0.f, 1.f, 0.f});
        life->RemoveObject();
    });
    match.Settle(20);
    PieceSet without = house;
    without.erase(without.find({"Wall", 245, 6, 60}));
    for (engine::World* w : {&ann, &bea, &cid})
        EXPECT_EQ(Match::In(*w, [] { return Pieces(); }), without) << w->Config().name;
}

}  // namespace
}  // namespace game
