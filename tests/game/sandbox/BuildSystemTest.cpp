// The build system of one player alone in a room (the master client) on the Desert map: the
// preview's colours and placement, placing while "Fire" is held, the master client's checks and
// the construction gun.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "game/combat/Weapon.h"
#include "game/common/FindObject.h"
#include "game/social/GameInputChat.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/ui/Text.h"
#include "tests/game/sandbox/BuildFixture.h"

namespace game {
namespace {

using namespace buildtest;

class BuildSystemTest : public ::testing::Test {
protected:
    BuildSystemTest() : ann(match.Join("ann", true)), scope(ann) {
        match.Settle(10);
        MoveCharacter(kSite + Vector3{0.f, 0.f, -5.f});
        match.Settle(5);
    }

    void Frames(int n) {
        engine::WorldScope outside(ann);
        match.Settle(n);
    }

    Match match;
    engine::World& ann;
    engine::WorldScope scope;
};

// The foundation test, with the preview put in place by hand: the ground below it, what lies
// below, and the placed pieces it overlaps.
TEST_F(BuildSystemTest, FoundationTestTable) {
    ASSERT_TRUE(engine::Physics::Raycast(kSite + Vector3{0.f, 5.f, 0.f}, Vector3::Down(), 6.f));
    struct Case {
        const char* what;
        const char* below;  // a piece placed under the site first, or null
        Vector3 piecePosition;
        Vector3 previewPosition;
        bool green;
        bool intersects;
    };
    const Vector3 s = kSite;
    const Case cases[] = {
        {"ground 0.2 m below", nullptr, {}, s + Vector3{0.f, 0.2f, 0.f}, true, false},
        {"on the ground", nullptr, {}, s, true, false},
        {"ground 0.5 m below", nullptr, {}, s + Vector3{0.f, 0.5f, 0.f}, false, false},
        {"nothing below (under the ground)", nullptr, {}, s + Vector3{0.f, -3.f, 0.f}, false, false},
        // A floor is on the pieces' layer, not the ground's: standing 1 m over it is allowed.
        {"another layer below", "Floor_Wood", s + Vector3{0.f, 0.f, 0.f}, s + Vector3{0.f, 1.2f, 0.f}, true,
         false},
        {"overlaps a foundation", "Foundation_Stone", s, s + Vector3{1.f, 0.f, 0.f}, false, true},
        {"overlaps a wall", "Wall_Wood", s + Vector3{0.f, 0.f, 0.5f}, s, true, true},
        {"next to a foundation", "Foundation_Wood", s, s + Vector3{3.f, 0.f, 0.f}, true, false},
    };
    for (const Case& c : cases) {
        engine::Ref<engine::GameObject> piece;
        if (c.below) {
            piece = MakePiece(c.below, c.piecePosition);
            ASSERT_TRUE(piece) << c.what;
        }
        ASSERT_TRUE(System().NewBuild("Foundation_Wood")) << c.what;
        Preview& preview = ThePreview();
        preview.transform().SetPosition(c.previewPosition);
        preview.ChangeColor();
        EXPECT_EQ(preview.GetSnapped(), c.green) << c.what;
        EXPECT_EQ(static_cast<bool>(preview.buildPrefabIntersectedWith), c.intersects) << c.what;
        EXPECT_EQ(preview.myRend.front()->SharedMaterial(), c.green ? preview.goodMat : preview.badMat)
            << c.what;
        // Moved clear, the next test forgets what it overlapped.
        preview.transform().SetPosition(s + Vector3{-6.f, 0.f, 0.f});
        preview.ChangeColor();
        EXPECT_FALSE(preview.buildPrefabIntersectedWith) << c.what;
        System().CancelBuild();
        if (piece) engine::Destroy(piece.Get());
        Frames(1);
    }
}

// Aimed at open ground a foundation rests on it, green; aimed at the sky it floats red 4 m in front
// of the camera, 1 m lower, like a wall aimed at nothing.
TEST_F(BuildSystemTest, PreviewsFollowTheAim) {
    struct Case {
        const char* piece;
        Vector3 target;
        bool green;
        bool onGround;
        float lower;  // below the camera's point 4 m ahead when not on the ground
    };
    const Vector3 eye = kSite + Vector3{0.f, 2.f, -6.f};
    const Case cases[] = {
        {"Foundation_Wood", kSite, true, true, 0.f},
        {"Foundation_Wood", kSite + Vector3{0.f, 40.f, 0.f}, false, false, 1.f},
        {"Wall_Wood", kSite, false, false, 1.f},
        {"Roof_Stone", kSite + Vector3{0.f, 40.f, 0.f}, false, false, 1.f},
    };
    for (const Case& c : cases) {
        engine::Transform& cam = AimCamera(eye, c.target);
        ASSERT_TRUE(System().NewBuild(c.piece)) << c.piece;
        Frames(3);
        Preview& preview = ThePreview();
        EXPECT_EQ(preview.GetSnapped(), c.green) << c.piece;
        const Vector3 at = preview.transform().Position();
        if (c.onGround) {
            EXPECT_NEAR(at.y, 0.f, 0.05f) << c.piece;
        } else {
            const Vector3 expected = cam.TransformPoint({0.f, 0.f, 4.f}) - Vector3::Up() * c.lower;
            EXPECT_LT(Vector3::Distance(at, expected), 1e-3f) << c.piece;
            EXPECT_NEAR(preview.transform().EulerAngles().y, 270.f, 1e-2f) << c.piece;
        }
        System().CancelBuild();
    }
}

// A socket 9 m or more from the character is red even when free; nearer it is green.
TEST_F(BuildSystemTest, SocketsBeyondNineMetresAreRed) {
    struct Case {
        float characterDistance;  // from the foundation's wall socket
        bool green;
    };
    const Vector3 socket = kSite + Vector3{0.f, 0.6f, -1.5f};  // the south edge of the foundation
    ASSERT_TRUE(MakePiece("Foundation_Wood", kSite));
    for (const Case& c : {Case{5.f, true}, Case{8.5f, true}, Case{9.5f, false}, Case{15.f, false}}) {
        MoveCharacter(socket + Vector3{0.f, -0.6f, -c.characterDistance});
        AimCamera(socket + Vector3{0.f, 1.5f, -5.f}, socket + Vector3{0.f, 1.5f, 0.f});
        ASSERT_TRUE(System().NewBuild("Wall_Stone"));
        Frames(3);
        EXPECT_EQ(ThePreview().GetSnapped(), c.green) << c.characterDistance;
        if (c.green) {
            EXPECT_LT(Vector3::Distance(ThePreview().transform().Position(), socket), 1e-3f);
        }
        System().CancelBuild();
    }
}

// Holding "Fire" over a free socket places one piece, at most one per cooldown; the socket is then
// red because a piece of its kind stands there, and stays with one piece however long the hold.
TEST_F(BuildSystemTest, HoldingFireOverASocketPlacesOnePiece) {
    ASSERT_TRUE(MakePiece("Foundation_Wood", kSite));
    const Vector3 socket = kSite + Vector3{0.f, 0.6f, -1.5f};
    AimCamera(socket + Vector3{0.f, 1.5f, -5.f}, socket + Vector3{0.f, 1.5f, 0.f});
    ASSERT_TRUE(System().NewBuild("Wall_Wood"));
    Frames(3);
    ASSERT_TRUE(ThePreview().GetSnapped());
    const std::size_t before = BuildPrefabType::PlacedCount();
    engine::InputFeed::SetButtonDown("Fire");
    Frames(60);
    engine::InputFeed::SetButtonUp("Fire");
    Frames(2);
    EXPECT_EQ(BuildPrefabType::PlacedCount(), before + 1);
    EXPECT_FALSE(ThePreview().GetSnapped());
    EXPECT_TRUE(System().SocketTaken("Wall", socket));
    // The same piece in the next socket is green again.
    const Vector3 east = kSite + Vector3{1.5f, 0.6f, 0.f};
    AimCamera(east + Vector3{5.f, 1.5f, 0.f}, east + Vector3{0.f, 1.5f, 0.f});
    Frames(3);
    EXPECT_TRUE(ThePreview().GetSnapped());
}

// A preview sitting on a socket pauses the foundation ray; the pause ends when the stick is pushed
// all the way (a tolerance above 1 could never be reached), when the socket ray misses, on a new
// preview and on cancel.
TEST_F(BuildSystemTest, SocketPauseEnds) {
    ASSERT_TRUE(MakePiece("Foundation_Wood", kSite));
    const Vector3 neighbour = kSite + Vector3{3.f, 0.f, 0.f};
    auto snapped = [&] {
        AimCamera(neighbour + Vector3{0.f, 3.f, -5.f}, neighbour + Vector3{0.f, 0.3f, 0.f});
        EXPECT_TRUE(System().NewBuild("Foundation_Stone"));
        Frames(3);
        EXPECT_TRUE(System().pauseBuilding);
    };
    System().stickTolerance = 1.5f;
    snapped();
    engine::InputFeed::SetAxis("Horizontal", 1.f);
    Frames(1);
    engine::InputFeed::SetAxisZero("Horizontal");
    EXPECT_FALSE(System().pauseBuilding) << "the stick at full deflection ends the pause";

    snapped();
    AimCamera(kSite + Vector3{0.f, 2.f, -20.f}, kSite + Vector3{0.f, 40.f, -30.f});
    Frames(2);
    EXPECT_FALSE(System().pauseBuilding) << "off every socket";

    snapped();
    System().CancelBuild();
    EXPECT_FALSE(System().pauseBuilding) << "cancel";
    snapped();
    System().NewBuild("Wall_Wood");
    EXPECT_FALSE(System().pauseBuilding) << "a new preview";
}

// A name without "_", or with a preview that does not exist, is refused and leaves the build
// system as it was, and the HUD says so.
TEST_F(BuildSystemTest, PiecesWithoutAPreviewAreRefused) {
    for (const char* name : {"Wall", "Tower_Wood", "_Wood", ""}) {
        EXPECT_FALSE(System().NewBuild(name)) << name;
        EXPECT_FALSE(System().isBuilding) << name;
        EXPECT_FALSE(System().preview) << name;
    }
    ASSERT_TRUE(System().NewBuild("Wall_Wood"));
    EXPECT_FALSE(System().NewBuild("Tower_Wood"));
    EXPECT_TRUE(System().isBuilding);
    EXPECT_EQ(ThePreview().buildPrefabString, "Wall_Wood");
    engine::GameObject* notice = FindObject::FindHud(BuildSystem::kNoticeObject);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->ActiveInHierarchy());
    EXPECT_EQ(notice->GetComponentInChildren<engine::Text>(true)->GetText(), BuildSystem::kNoPreviewText);
}

// R turns the preview and G cancels it; while it is shown neither reloads nor freezes.
TEST_F(BuildSystemTest, RAndGBelongToThePreview) {
    auto* weapons = Character().GetComponent<WeaponManager>();
    Weapon* rifle = weapons->CurrentWeapon();
    ASSERT_NE(rifle, nullptr);
    rifle->AMMO_IN_CLIP = 1;
    AimCamera(kSite + Vector3{0.f, 2.f, -6.f}, kSite);
    ASSERT_TRUE(System().NewBuild("Foundation_Wood"));
    Frames(2);
    const float yaw = ThePreview().transform().EulerAngles().y;
    engine::InputFeed::KeyDown(engine::KeyCode::R);
    Frames(1);
    engine::InputFeed::KeyUp(engine::KeyCode::R);
    Frames(1);
    EXPECT_NEAR(std::fmod(ThePreview().transform().EulerAngles().y - yaw + 360.f, 360.f), 90.f, 0.1f);
    EXPECT_FALSE(weapons->IS_RELOADING());
    EXPECT_EQ(rifle->AMMO_IN_CLIP, 1);

    // Typed into the chat, R and G are letters: the preview neither turns nor goes.
    const auto tap = [this](engine::KeyCode key) {
        engine::InputFeed::KeyDown(key);
        Frames(1);
        engine::InputFeed::KeyUp(key);
        Frames(1);
    };
    tap(engine::KeyCode::T);  // opens the chat's field
    ASSERT_TRUE(GameInputChat::AnyFieldTyping());
    tap(engine::KeyCode::R);
    tap(engine::KeyCode::G);
    EXPECT_TRUE(System().isBuilding);
    EXPECT_NEAR(std::fmod(ThePreview().transform().EulerAngles().y - yaw + 360.f, 360.f), 90.f, 0.1f);
    tap(engine::KeyCode::Escape);
    ASSERT_FALSE(GameInputChat::AnyFieldTyping());

    engine::InputFeed::KeyDown(engine::KeyCode::G);
    Frames(1);
    engine::InputFeed::KeyUp(engine::KeyCode::G);
    EXPECT_FALSE(System().isBuilding);
    EXPECT_FALSE(System().preview);
    EXPECT_TRUE(engine::GameObject::FindGameObjectsWithTag(build::kPreviewTag).empty());
    // With no preview R is "Reload" again.
    engine::InputFeed::KeyDown(engine::KeyCode::R);
    Frames(1);
    engine::InputFeed::KeyUp(engine::KeyCode::R);
    EXPECT_TRUE(weapons->IS_RELOADING());
}

// What the master client refuses to build, whoever asks: only "BuildPrefabs/" + a known piece, at
// a finite position inside the building area, with a unit rotation, not where a piece of the same
// kind stands, and at most so many a second from one sender.
TEST_F(BuildSystemTest, MasterChecksEveryRequest) {
    std::size_t refusals = 0;
    const auto token = engine::CurrentLogSink()->Subscribe([&](const engine::LogLine& line) {
        if (line.text.find("refused to build") != std::string::npos) ++refusals;
    });
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float half = std::sqrt(0.5f);
    struct Case {
        const char* name;
        Vector3 position;
        Quaternion rotation;
        bool built;
    };
    const Vector3 a = kSite;
    const Vector3 b = kSite + Vector3{6.f, 0.f, 0.f};
    const Case cases[] = {
        {"BuildPrefabs/Wall_Wood", a, Quaternion::Identity(), true},
        {"BuildPrefabs/Wall_Stone", b, Quaternion(0.f, half, 0.f, half), true},
        // The same kind at the same place (within a millimetre), in either finish.
        {"BuildPrefabs/Wall_Wood", a + Vector3{0.0005f, 0.f, 0.f}, Quaternion::Identity(), false},
        {"BuildPrefabs/WallDoor_Stone", a, Quaternion::Identity(), false},
        // Another kind at the same place is a different piece.
        {"BuildPrefabs/Foundation_Wood", a, Quaternion::Identity(), true},
        {"Wall_Wood", a, Quaternion::Identity(), false},
        {"BuildPrefabs/", a, Quaternion::Identity(), false},
        {"BuildPrefabs/Crate", a, Quaternion::Identity(), false},
        {"Crate", a, Quaternion::Identity(), false},
        {"BuildPrefabs/../Crate", a, Quaternion::Identity(), false},
        {"BuildPrefabs/BuildPreviews/Wall_Preview", a, Quaternion::Identity(), false},
        {"BuildPrefabs/Wall_Wood", {nan, 0.f, 1.f}, Quaternion::Identity(), false},
        {"BuildPrefabs/Wall_Wood", {1.f, inf, 1.f}, Quaternion::Identity(), false},
        {"BuildPrefabs/Wall_Wood", {1.f, 0.f, 5000.f}, Quaternion::Identity(), false},
        {"BuildPrefabs/Wall_Wood", {1.f, -400.f, 1.f}, Quaternion::Identity(), false},
        {"BuildPrefabs/Wall_Wood", b + Vector3{0.f, 0.f, 3.f}, Quaternion(0.f, 0.f, 0.f, 2.f), false},
        {"BuildPrefabs/Wall_Wood", b + Vector3{0.f, 0.f, 3.f}, Quaternion(0.f, 0.f, 0.f, 0.f), false},
        {"BuildPrefabs/Wall_Wood", b + Vector3{0.f, 0.f, 3.f}, Quaternion(nan, 0.f, 0.f, 1.f), false},
    };
    std::int32_t sender = 10;
    std::size_t expectedRefusals = 0;
    for (const Case& c : cases) {
        const std::size_t before = BuildPrefabType::PlacedCount();
        System().RpcSpawnBuildObjectMaster(c.name, c.position, c.rotation, net::RpcInfo{sender++, 1});
        EXPECT_EQ(BuildPrefabType::PlacedCount() - before, c.built ? 1u : 0u)
            << c.name << " at " << c.position.x << " " << c.position.y << " " << c.position.z;
        expectedRefusals += c.built ? 0 : 1;
    }
    EXPECT_EQ(refusals, expectedRefusals);

    // One sender at most kMaxPlacementsPerSecond a second, whatever it asks for.
    const std::size_t before = BuildPrefabType::PlacedCount();
    for (int i = 0; i < BuildSystem::kMaxPlacementsPerSecond + 5; ++i)
        System().RpcSpawnBuildObjectMaster("BuildPrefabs/Floor_Wood",
                                           kSite + Vector3{-30.f + 3.f * i, 5.f, 20.f},
                                           Quaternion::Identity(), net::RpcInfo{99, 1});
    EXPECT_EQ(BuildPrefabType::PlacedCount() - before,
              static_cast<std::size_t>(BuildSystem::kMaxPlacementsPerSecond));
    engine::CurrentLogSink()->Unsubscribe(token);
}

// A room holds at most kMaxPieces pieces: the master refuses more, and a player placing one is
// told so on the HUD.
TEST_F(BuildSystemTest, ARoomFullOfPiecesSaysSo) {
    // Made a few at a time: the network hands out view ids in blocks.
    std::int32_t sender = 1000;
    for (std::size_t i = 0; BuildPrefabType::PlacedCount() < BuildSystem::kMaxPieces; ++i) {
        const Vector3 at{-40.f + 3.f * static_cast<float>(i % 27),
                         20.f + 3.f * static_cast<float>(i / 27 % 20),
                         -40.f + 3.f * static_cast<float>(i / 540)};
        System().RpcSpawnBuildObjectMaster("BuildPrefabs/Floor_Wood", at, Quaternion::Identity(),
                                           net::RpcInfo{sender++, 1});
        if (i % 50 == 49) Frames(2);
        ASSERT_LT(i, 2 * BuildSystem::kMaxPieces);
    }
    EXPECT_EQ(MakePiece("Foundation_Wood", kSite), nullptr);
    ASSERT_TRUE(MakePiece("Foundation_Wood", kSite) == nullptr);
    AimCamera(kSite + Vector3{0.f, 2.f, -6.f}, kSite);
    ASSERT_TRUE(System().NewBuild("Foundation_Wood"));
    Frames(3);
    ASSERT_TRUE(ThePreview().GetSnapped());
    System().PlaceBuild();
    EXPECT_EQ(BuildPrefabType::PlacedCount(), BuildSystem::kMaxPieces);
    engine::GameObject* notice = FindObject::FindHud(BuildSystem::kNoticeObject);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->ActiveInHierarchy());
    EXPECT_EQ(notice->GetComponentInChildren<engine::Text>(true)->GetText(), BuildSystem::kRoomFullText);
}

// Drawing the construction gun shows the build-menu button and starts the foundation preview at
// once; switching to another weapon hides the button and the menu and ends the preview.
TEST_F(BuildSystemTest, ConstructionGunDrawAndHolster) {
    auto* weapons = Character().GetComponent<WeaponManager>();
    int index = -1;
    for (std::size_t i = 0; i < weapons->weapons.size(); ++i)
        if (weapons->weapons[i]->gameObject().Name() == "ConstructionGun") index = static_cast<int>(i);
    ASSERT_GE(index, 0);
    engine::GameObject* button = FindObject::FindHud("BuildMenuButton");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->ActiveSelf());

    weapons->ChangeWeapon(index);
    EXPECT_TRUE(System().isBuilding);
    EXPECT_EQ(ThePreview().buildPrefabString, "Foundation_Wood");
    EXPECT_TRUE(button->ActiveSelf());

    engine::GameObject* menu = FindObject::FindHud("BuildMenu");
    ASSERT_NE(menu, nullptr);
    menu->SetActive(true);
    weapons->ChangeWeapon(WeaponManager::kStartWeapon);
    EXPECT_FALSE(System().isBuilding);
    EXPECT_FALSE(System().preview);
    EXPECT_FALSE(button->ActiveSelf());
    EXPECT_FALSE(menu->ActiveSelf());
    Frames(1);
    EXPECT_TRUE(engine::GameObject::FindGameObjectsWithTag(build::kPreviewTag).empty());
}

}  // namespace
}  // namespace game
