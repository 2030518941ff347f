// Scenarios of several worlds with their network clients and a room server in one process.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/net/protocol/MessageCodec.h"
#include "platform/net/view/StateStream.h"
#include "tests/platform/net/view/ViewTestSupport.h"

namespace net {
namespace {

using msg::RpcTarget;
using testing::ManagerReceiver;
using testing::PeerWorld;
using testing::Receiver;
using testing::ViewScenario;

// Runs real network clients against a room server and checks what each peer ends up with. Tests on
// the fixture get a fresh ViewScenario for the link under test: AddWorld brings a peer to the
// lobby, and EnterArena creates or joins the room and waits for the map's manager view. The
// creating peer must enter before anyone joins. Work inside a peer goes through In, because
// NetworkClient::Current() resolves to the world in scope, and nothing is exchanged until Run,
// RunUntil or Step advances the shared clock. The later tests need no scenario: they cover offline
// mode, an embedded server over UDP, and the stream encoding.
class NetworkViewTest : public ::testing::TestWithParam<LinkConfig> {
protected:
    NetworkViewTest() : world(GetParam()) {}
    ViewScenario world;
};

// Each row sends one call under its own tag, so the calls recorded on three peers can be told
// apart afterwards by tag alone.
TEST_P(NetworkViewTest, TargetTableForSenderOtherPeerAndLateJoiner) {
    // The scenario keeps each PeerWorld behind a unique_ptr, so these references stay valid when
    // the late world is added further down.
    PeerWorld& master = world.AddWorld("master");
    PeerWorld& sender = world.AddWorld("sender");
    world.EnterArena(master, true);
    world.EnterArena(sender, false);
    const std::int32_t masterActor = master.In([] { return NetworkClient::Current().LocalActor(); });
    const std::int32_t senderActor = sender.In([] { return NetworkClient::Current().LocalActor(); });

    struct Row {
        const char* tag;
        PeerWorld* from;
        RpcTarget target;
        bool senderRuns, otherRuns, lateJoinerRuns;
    };
    // The master is the "other" peer when the sender calls, so MasterClient gives false, true.
    // When the master itself calls, the same target runs at home and gives true, false. Only the
    // buffered row expects anything on the late joiner.
    const Row rows[] = {
        {"all", &sender, RpcTarget::All, true, true, false},
        {"others", &sender, RpcTarget::Others, false, true, false},
        {"master", &sender, RpcTarget::MasterClient, false, true, false},
        {"master-from-master", &master, RpcTarget::MasterClient, true, false, false},
        {"all-buffered", &sender, RpcTarget::AllBuffered, true, true, true},
    };
    for (const Row& row : rows) {
        row.from->In([&] {
            NetworkView* view = NetworkClient::Current().FindView(testing::kManagerView);
            // A failed ASSERT leaves only this lambda, so the remaining rows are still sent. The
            // two arguments match Hit's string and float; its RpcInfo is filled in on the
            // receiving side.
            ASSERT_TRUE(view->Rpc("Hit", row.target, std::string(row.tag), 1.5f)) << row.tag;
        });
    }
    // The calls must have gone out before the late peer exists, or the unbuffered ones could reach
    // it as well. 100 steps of 0.02 s are 2 s of network time.
    world.Run(100);
    PeerWorld& late = world.AddWorld("late");
    world.EnterArena(late, false);
    world.Run(50);

    // Returns true for exactly one recorded call with the tag. None gives false; a duplicate gives
    // false and also fails the EXPECT_LE, so a row expecting false cannot hide a call that ran
    // twice.
    auto ran = [](PeerWorld& peer, const std::string& tag, std::int32_t expectedSender) {
        return peer.In([&] {
            int count = 0;
            for (const Receiver::Call& call : ManagerReceiver()->calls) {
                if (call.tag != tag) continue;
                ++count;
                EXPECT_EQ(call.sender, expectedSender) << tag;  // every call carries its sender
            }
            EXPECT_LE(count, 1) << tag;
            return count == 1;
        });
    };
    // The expected sender is the original caller on all three peers, so a buffered call replayed
    // to the late joiner must still name the actor that made it.
    for (const Row& row : rows) {
        PeerWorld& other = row.from == &sender ? master : sender;
        const std::int32_t from = row.from == &sender ? senderActor : masterActor;
        EXPECT_EQ(ran(*row.from, row.tag, from), row.senderRuns) << row.tag << " on the sender";
        EXPECT_EQ(ran(other, row.tag, from), row.otherRuns) << row.tag << " on the other peer";
        EXPECT_EQ(ran(late, row.tag, from), row.lateJoinerRuns) << row.tag << " on the late joiner";
    }
}

TEST_P(NetworkViewTest, NetworkedCreationSyncsTheTransformAndGoesWithItsCreator) {
    PeerWorld& a = world.AddWorld("a");
    PeerWorld& b = world.AddWorld("b");
    world.EnterArena(a, true);
    world.EnterArena(b, false);
    const std::int32_t id = a.In([] {
        engine::GameObject* player = NetworkClient::Current().Instantiate(
            "Player", {1, 2, 3}, engine::Quaternion::Identity(), Value(Array{std::int32_t{7}}));
        EXPECT_NE(player, nullptr);
        // LocalOnly is a registered template with a NetworkView, but RegisterContent never passes
        // it to RegisterNetworkedTemplate, so the result is null.
        EXPECT_EQ(NetworkClient::Current().Instantiate("LocalOnly", {}, {}), nullptr);  // not networked
        return player->GetComponent<NetworkView>()->ViewId();
    });
    ASSERT_TRUE(world.RunUntil(
        [&] { return b.In([&] { return NetworkClient::Current().FindView(id) != nullptr; }); }));
    b.In([&] {
        NetworkView* copy = NetworkClient::Current().FindView(id);
        EXPECT_EQ(copy->gameObject().Name(), "Player(Clone)");
        EXPECT_FALSE(copy->IsMine());
        EXPECT_EQ(copy->InstantiationData(), Value(Array{std::int32_t{7}}));
        // On the peer that does not own the object the body is kinematic, so physics does not push
        // the copy away from the synced transform. The owner's body stays dynamic.
        EXPECT_TRUE(copy->GetComponent<engine::Rigidbody>()->IsKinematic());
    });
    a.In([&] {
        NetworkView* mine = NetworkClient::Current().FindView(id);
        EXPECT_TRUE(mine->IsMine());
        EXPECT_FALSE(mine->GetComponent<engine::Rigidbody>()->IsKinematic());
    });

    // The owner moves; the copy follows within the quantization step once it settles.
    const engine::Vector3 target{10.25f, -3.5f, 42.125f};
    // Dividing by 49 makes the last pass land exactly on the target (49 / 49 = 1), and the last
    // yaw is 49 * 3 = 147 degrees, the angle expected on the copy below.
    for (int i = 0; i < 50; ++i) {
        a.In([&] {
            engine::Transform& t = NetworkClient::Current().FindView(id)->transform();
            t.SetPosition(engine::Vector3::Lerp({1, 2, 3}, target, i / 49.f));
            t.SetRotation(engine::Quaternion::Euler(0, i * 3.f, 0));
        });
        world.Step();
    }
    // The copy trails the owner, so it gets 2 s without movement before its position is compared.
    world.Run(100);
    b.In([&] {
        const engine::Transform& copy = NetworkClient::Current().FindView(id)->transform();
        EXPECT_NEAR(copy.Position().x, target.x, 0.002f);
        EXPECT_NEAR(copy.Position().y, target.y, 0.002f);
        EXPECT_NEAR(copy.Position().z, target.z, 0.002f);
        EXPECT_NEAR(copy.Rotation().EulerAngles().y, 147.f, 0.5f);
    });

    ASSERT_TRUE(a.In([] { return NetworkClient::Current().LeaveRoom(); }));
    ASSERT_TRUE(world.RunUntil(
        [&] { return b.In([&] { return NetworkClient::Current().FindView(id) == nullptr; }); }));
    // The view lookup alone could pass with the object left in the scene, so the object is looked
    // up by name too.
    EXPECT_EQ(b.In([] { return engine::GameObject::Find("Player(Clone)"); }), nullptr);
}

TEST_P(NetworkViewTest, OnlyRegisteredHandlersAndTemplatesAreReachable) {
    PeerWorld& a = world.AddWorld("a");
    PeerWorld& b = world.AddWorld("b");
    world.EnterArena(a, true);
    world.EnterArena(b, false);
    // These go straight to the RoomClient rather than through NetworkView::Rpc or Instantiate, so
    // the refusals are counted where the messages arrive, in the first world.
    b.In([] {
        RoomClient& client = NetworkClient::Current().Client();
        client.SendRpc(testing::kManagerView, RpcTarget::Others, "Destroy",
                       Value(Array{}));  // never registered
        // Both values are of types Hit takes, but in the wrong order: it expects the string first,
        // then the float.
        client.SendRpc(testing::kManagerView, RpcTarget::Others, "Hit", Value(Array{1.5f, "swapped"}));
        client.SendRpc(testing::kManagerView, RpcTarget::Others, "Poke",
                       Value(Array{std::int32_t{1}}));  // extra
        client.SendInstantiate(client.AllocateViewId(), "LocalOnly", false, msg::OwnershipPolicy::Fixed, {},
                               {}, Value());
    });
    world.Run(50);
    a.In([] {
        const NetworkStats& stats = NetworkClient::Current().Stats();
        // The three are Destroy, the swapped Hit and the Poke with an argument. The creation has
        // its own counter, and nothing may reach the receiver.
        EXPECT_EQ(stats.callsRefused, 3u);
        EXPECT_EQ(stats.callsDelivered, 0u);
        EXPECT_EQ(stats.creationsRefused, 1u);
        EXPECT_TRUE(ManagerReceiver()->calls.empty());
        EXPECT_EQ(engine::GameObject::Find("LocalOnly(Clone)"), nullptr);
    });
}

TEST_P(NetworkViewTest, MessagesWaitForTheMapWhileItLoads) {
    PeerWorld& a = world.AddWorld("a");
    world.EnterArena(a, true);
    // Both happen before the other worlds join, so those peers can learn of them only from what
    // the room has kept.
    a.In([] {
        NetworkClient& net = NetworkClient::Current();
        net.FindView(testing::kManagerView)->Rpc("Poke", RpcTarget::AllBuffered);
        net.Instantiate("Bot", {}, {}, Value(), true);
    });
    world.Run(20);

    // With the hold, the buffered call to the map's scene view finds it once the map is loaded.
    PeerWorld& held = world.AddWorld("held");
    world.EnterArena(held, false);
    world.Run(20);
    held.In([] {
        EXPECT_EQ(ManagerReceiver()->calls.size(), 1u);
        EXPECT_EQ(NetworkClient::Current().Stats().callsDropped, 0u);
        EXPECT_NE(engine::GameObject::Find("Bot(Clone)"), nullptr);
    });

    // Without it, the same call arrives before the view exists and is dropped.
    PeerWorld& eager = world.AddWorld("eager");
    // Joining without EnterArena leaves out the joinedRoom handler that calls LoadLevel, so the
    // message queue is not held.
    eager.In([] { NetworkClient::Current().JoinRoom("Arena"); });
    ASSERT_TRUE(world.RunUntil([&] { return eager.In([] { return NetworkClient::Current().InRoom(); }); }));
    world.Run(20);
    eager.In([] {
        // Loading the map now creates the view too late: the call has already been dropped, and
        // the count stays at one.
        engine::SceneManager::LoadScene("Map");
        EXPECT_EQ(NetworkClient::Current().Stats().callsDropped, 1u);
    });
}

TEST_P(NetworkViewTest, StreamsLeaveAtTheSendRate) {
    PeerWorld& a = world.AddWorld("a");
    world.EnterArena(a, true);
    a.In([] { NetworkClient::Current().Instantiate("Player", {}, {}); });
    for (std::uint32_t rate : {10u, 25u}) {
        a.In([&] { NetworkClient::Current().SetSendRateHz(rate); });
        // A few steps let the new rate take hold before the baseline is read. The counter is
        // cumulative, so only the difference is compared.
        world.Run(5);
        const std::uint64_t before = a.In([] { return NetworkClient::Current().Stats().streamsSent; });
        world.Run(100);  // 2 s
        const std::uint64_t sent = a.In([] { return NetworkClient::Current().Stats().streamsSent; }) - before;
        // 10 Hz should give 20 streams and 25 Hz should give 50, give or take one for where the
        // window starts between two sends. The player never moves, so streams are expected from an
        // object at rest too.
        EXPECT_NEAR(static_cast<double>(sent), 2.0 * rate, 1.0) << rate << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(Links, NetworkViewTest,
                         ::testing::Values(LinkConfig{}, LinkConfig{150, 0, 0.05, 0.05, 0}),
                         [](const ::testing::TestParamInfo<LinkConfig>& info) {
                             // Only latencyMs decides the name, and gtest needs unique names, so a
                             // third link would need a wider rule here.
                             return std::string(info.param.latencyMs ? "lossy" : "clean");
                         });

TEST(NetworkModesTest, OfflineModeServesOnePeerInProcess) {
    engine::World world({.name = "offline", .persistentSettings = false});
    engine::WorldScope scope(world);
    // Registration goes to the current world's client, so the scope above must already be open.
    ViewScenario::RegisterContent();
    NetworkClient& net = NetworkClient::Current();
    ASSERT_TRUE(net.StartOffline("solo"));
    for (int i = 0; i < 10 && !net.InLobby(); ++i)
        world.Tick(0.02f);
    ASSERT_TRUE(net.InLobby());
    ASSERT_TRUE(net.CreateRoom({}));
    for (int i = 0; i < 10 && !net.InRoom(); ++i)
        world.Tick(0.02f);
    ASSERT_TRUE(net.InRoom());
    EXPECT_TRUE(net.IsMasterClient());
    engine::GameObject* player = net.Instantiate("Player", {}, {});
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->GetComponent<NetworkView>()->Rpc("Poke", RpcTarget::All));
    // No tick lies between the call and this check, so the handler must have run before Rpc
    // returned.
    EXPECT_EQ(player->GetComponent<Receiver>()->calls.size(), 1u);  // inside the send
    ASSERT_TRUE(net.Destroy(player));
    net.Disconnect();
}

TEST(NetworkModesTest, WithoutAServerAddressTheClientStartsOneThatOthersCanJoinOverUdp) {
    engine::World host({.name = "host", .persistentSettings = false});
    engine::World guest({.name = "guest", .persistentSettings = false});
    std::uint16_t port = 0;
    {
        engine::WorldScope scope(host);
        NetworkSettings settings;
        settings.nickname = "host";
        settings.embeddedPort = 0;  // any free port, for the test
        ASSERT_TRUE(NetworkClient::Current().Connect(settings));
        ASSERT_NE(NetworkClient::Current().EmbeddedServer(), nullptr);
        // Port 0 lets the system choose, so the guest can learn the real port only from the
        // running server.
        port = NetworkClient::Current().EmbeddedServer()->Port();
    }
    {
        engine::WorldScope scope(guest);
        NetworkSettings settings;
        settings.nickname = "guest";
        settings.server = {"127.0.0.1", port};
        ASSERT_TRUE(NetworkClient::Current().Connect(settings));
    }
    // This goes over real sockets, so each pass also sleeps 2 ms of real time to let packets
    // arrive. The condition is tested before each pass and once more after the last.
    auto pump = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 1000; ++i) {
            if (done()) return true;
            host.Tick(0.005f);
            guest.Tick(0.005f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };
    auto in = [](engine::World& w, auto f) {
        engine::WorldScope scope(w);
        return f();
    };
    ASSERT_TRUE(pump([&] {
        return in(host, [] { return NetworkClient::Current().InLobby(); }) &&
               in(guest, [] { return NetworkClient::Current().InLobby(); });
    }));
    in(host, [] {
        CreateRoomOptions options;
        options.name = "Home";
        return NetworkClient::Current().CreateRoom(options);
    });
    // The guest joins by name, so the room has to exist first.
    ASSERT_TRUE(pump([&] { return in(host, [] { return NetworkClient::Current().InRoom(); }); }));
    in(guest, [] { return NetworkClient::Current().JoinRoom("Home"); });
    ASSERT_TRUE(pump([&] {
        return in(host, [] { return NetworkClient::Current().Client().Players().size() == 2; }) &&
               in(guest, [] { return NetworkClient::Current().Client().Players().size() == 2; });
    }));
    // The guest leaves first, while the host's client still holds the server it is connected to.
    in(guest, [] {
        NetworkClient::Current().Disconnect();
        return true;
    });
    in(host, [] {
        NetworkClient::Current().Disconnect();
        return true;
    });
}

TEST(StateStreamTest, QuantizedTransformsRoundTripWithinTheirStep) {
    const engine::Vector3 positions[] = {{0, 0, 0}, {1.2345f, -8000.f, 8388.f}, {-0.0004f, 0.0006f, 3.f}};
    const engine::Quaternion rotations[] = {
        engine::Quaternion::Identity(), engine::Quaternion::Euler(10, 200, -30),
        engine::Quaternion(0, 0, 0, -1), engine::Quaternion::Euler(89, 0, 179)};
    for (const engine::Vector3& p : positions) {
        for (const engine::Quaternion& q : rotations) {
            StreamWriter writer;
            writer.WritePosition(p);
            writer.WriteRotation(q);
            const std::vector<std::uint8_t> bytes = writer.Take();
            EXPECT_EQ(bytes.size(), 13u);
            StreamReader reader(bytes);
            engine::Vector3 p2;
            engine::Quaternion q2;
            // Values are read back in the order they were written, position and then rotation.
            ASSERT_TRUE(reader.ReadPosition(p2));
            ASSERT_TRUE(reader.ReadRotation(q2));
            EXPECT_NEAR(p2.x, p.x, 0.0005f);
            EXPECT_NEAR(p2.y, p.y, 0.0005f);
            EXPECT_NEAR(p2.z, p.z, 0.0005f);
            // Compared by angle and not by component, since q and -q describe the same rotation.
            EXPECT_LT(engine::Quaternion::Angle(q, q2), 0.3f);
            engine::Vector3 more;
            EXPECT_FALSE(reader.ReadPosition(more));  // a short stream fails, never reads garbage
        }
    }
}

}  // namespace
}  // namespace net
