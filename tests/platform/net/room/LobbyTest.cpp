// The lobby: room lists per application version, pushes on change, random join, failed joins.

#include <gtest/gtest.h>

#include "tests/platform/net/room/RoomTestSupport.h"

namespace net {
namespace {

using testing::Peer;
using testing::RoomScenario;

// GameMode is a property but no lobby key, so it must stay out of the list. "pass" is the reverse:
// a lobby key without a property, which shows up in the list only when the room has a password.
CreateRoomOptions Room(const std::string& name, std::uint16_t maxPlayers, const std::string& password = "") {
    CreateRoomOptions options;
    options.name = name;
    options.maxPlayers = maxPlayers;
    options.properties = Table{{"Map", "mansion"}, {"GameMode", std::int32_t{0}}};
    options.lobbyKeys = {"Map", "pass"};
    options.password = password;
    return options;
}

TEST(LobbyTest, ListsRoomsOfItsVersionInOrderWithListedKeysOnlyAndPushesChanges) {
    RoomScenario world;
    Peer& watcher = world.AddPeer("watcher");
    // Connects with another application version and must therefore see none of the rooms created
    // below.
    Peer& other = world.AddPeer("other", "2.0");
    Peer& a = world.AddPeer("a");
    Peer& b = world.AddPeer("b");
    ASSERT_TRUE(world.Create(a, Room("Duel", 1)));
    ASSERT_TRUE(world.Create(b, Room("Locked", 4, "pw")));
    CreateRoomOptions hidden = Room("Hidden", 4);
    hidden.visible = false;
    Peer& c = world.AddPeer("c");
    ASSERT_TRUE(world.Create(c, hidden));

    ASSERT_TRUE(world.RunUntil([&] { return watcher.client.Rooms().size() == 2; }));
    // Two rooms are already listed; the extra time would let a wrongly listed hidden room arrive
    // as a third.
    world.Run(1500);
    const auto& rooms = watcher.client.Rooms();
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_EQ(rooms[0].name, "Duel");
    EXPECT_EQ(rooms[0].playerCount, 1u);  // full rooms stay listed
    EXPECT_EQ(rooms[0].maxPlayers, 1u);
    EXPECT_FALSE(rooms[0].HasPassword());  // no "pass" at all, not an empty one
    EXPECT_EQ(rooms[0].listed, (Table{{"Map", "mansion"}}));
    EXPECT_EQ(rooms[1].name, "Locked");
    EXPECT_TRUE(rooms[1].HasPassword());
    EXPECT_TRUE(other.client.Rooms().empty());  // another version's lobby

    // Pushes come at most once a second however often the lobby changes.
    const std::size_t before = watcher.Count<event::RoomListUpdated>();
    // b was alone in "Locked", so leaving closes the room and the watcher's list drops from two to
    // one.
    ASSERT_TRUE(b.client.LeaveRoom());
    ASSERT_TRUE(world.RunUntil([&] { return watcher.client.Rooms().size() == 1; }));
    // Just short of the one-second interval, so no second push is due within it.
    world.Run(990);
    EXPECT_LE(watcher.Count<event::RoomListUpdated>() - before, 1u);
    EXPECT_TRUE(b.client.InLobby());
    // A client returning to the lobby gets the current list again, now with "Duel" alone.
    EXPECT_TRUE(world.RunUntil([&] { return b.client.Rooms().size() == 1; }));
}

TEST(LobbyTest, FailedJoinsAnswerACodeAndLeaveTheClientInTheLobby) {
    RoomScenario world;
    Peer& a = world.AddPeer("a");
    Peer& b = world.AddPeer("b");
    ASSERT_TRUE(world.Create(a, Room("Duel", 1)));
    ASSERT_TRUE(world.Create(b, Room("Locked", 4, "pw")));
    Peer& joiner = world.AddPeer("joiner");

    struct Case {
        const char* name;
        std::function<bool()> join;
        msg::ErrorCode code;
    };
    // "Duel" has its single place taken and "Locked" needs a password, so a random join finds
    // nothing even though two rooms exist. Creating a second "Duel" fails on the name, whatever
    // its size.
    const Case cases[] = {
        {"missing", [&] { return joiner.client.JoinRoom("Nope"); }, msg::ErrorCode::RoomNotFound},
        {"full", [&] { return joiner.client.JoinRoom("Duel"); }, msg::ErrorCode::RoomFull},
        {"random skips full and locked rooms", [&] { return joiner.client.JoinRandomRoom(); },
         msg::ErrorCode::NoRoomAvailable},
        {"name taken", [&] { return joiner.client.CreateRoom(Room("Duel", 2)); }, msg::ErrorCode::NameTaken},
    };
    for (const Case& c : cases) {
        // Events pile up over the cases; clearing them makes the count of one, and the code at
        // index 0, belong to this attempt.
        joiner.events.clear();
        ASSERT_TRUE(c.join()) << c.name;
        ASSERT_TRUE(world.RunUntil([&] { return joiner.Count<event::JoinFailed>() == 1; })) << c.name;
        EXPECT_EQ(joiner.All<event::JoinFailed>()[0].code, c.code) << c.name;
        EXPECT_EQ(joiner.client.State(), ClientState::InLobby) << c.name;
    }

    // Adds the only room a random join may choose, so the result is certain. It also shows that
    // four failures did not spoil the client for a later join.
    Peer& host = world.AddPeer("host");
    ASSERT_TRUE(world.Create(host, Room("Open", 4)));
    ASSERT_TRUE(joiner.client.JoinRandomRoom());
    ASSERT_TRUE(world.RunUntil([&] { return joiner.client.InRoom(); }));
    EXPECT_EQ(joiner.client.Room().name, "Open");
    EXPECT_EQ(joiner.client.Players().size(), 2u);
}

}  // namespace
}  // namespace net
