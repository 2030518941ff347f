#pragma once
// NetworkClient: the current world's connection to the room service, the engine face of
// RoomClient. One per world (WorldLocal); it plugs into the frame itself on first use:
//   - FrameStage::Input: services the transport (and an embedded server), then dispatches what
//     arrived, in arrival order: notifications, creations and destructions, ownership, remote
//     calls, stream reads. While the message queue is held (a map scene loading) nothing is
//     dispatched; held messages are released in order.
//   - FrameStage::NetworkSend: at the send rate (10 Hz by default), the views the local player
//     controls write their observed components' streams.
// It lives as long as its world.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/scene/Scene.h"
#include "platform/net/client/RoomClient.h"
#include "platform/net/server/RoomServer.h"
#include "platform/net/transport/LoopbackNetwork.h"
#include "platform/net/view/NetworkView.h"

namespace engine {
class GameObject;
}

namespace net {

struct NetworkSettings {
    std::string appVersion = "1";
    std::string nickname;
    // The room server. Empty host: the embedded default, a room server started in this process
    // on `embeddedPort` of every interface (another free port if taken), which other players can
    // join.
    Address server;
    std::uint16_t embeddedPort = tunables::kDefaultServerPort;
    // Transport settings of the client (and of the embedded server): set host.loopback to run
    // over an in-process network.
    HostConfig host;
    std::uint32_t sendRateHz = tunables::kDefaultSendRateHz;
};

struct NetworkStats {
    std::uint64_t callsDelivered = 0;
    std::uint64_t callsRefused = 0;      // handler not registered, or arguments that do not fit
    std::uint64_t callsDropped = 0;      // the view does not exist here
    std::uint64_t creationsRefused = 0;  // a template not registered as networked
    std::uint64_t streamsRead = 0;
    std::uint64_t streamsSent = 0;
    // Bytes of the streams read, by the observed component that read them; what is left over in
    // a stream (written by a newer build, or not read) counts as "unread".
    SourceTally streamBytesByComponent;
};

class NetworkClient {
public:
    NetworkClient();
    ~NetworkClient();
    NetworkClient(const NetworkClient&) = delete;
    NetworkClient& operator=(const NetworkClient&) = delete;

    // The current world's client.
    static NetworkClient& Current();

    // ----- connection -----

    // Connects (idempotent while connected to the same server). With no server address, starts
    // the embedded room server first. False when nothing could be started.
    bool Connect(const NetworkSettings& settings);
    // One peer served in-process over a private link: the same interfaces, nobody else.
    bool StartOffline(const std::string& nickname, const std::string& appVersion = "1");
    void Disconnect();
    bool IsOffline() const { return offlineNetwork_ != nullptr; }
    // The embedded or offline server, or null.
    RoomServer* EmbeddedServer() const { return server_.get(); }
    RoomClient& Client() { return *client_; }
    const RoomClient& Client() const { return *client_; }

    std::uint32_t SendRateHz() const { return sendRateHz_; }
    void SetSendRateHz(std::uint32_t hz) { sendRateHz_ = hz == 0 ? 1 : hz; }

    // ----- lobby and room (see RoomClient for the details) -----

    bool CreateRoom(const CreateRoomOptions& options) { return client_->CreateRoom(options); }
    bool JoinRoom(const std::string& name, const std::string& password = "") {
        return client_->JoinRoom(name, password);
    }
    bool JoinRandomRoom() { return client_->JoinRandomRoom(); }
    bool LeaveRoom() { return client_->LeaveRoom(); }
    bool InRoom() const { return client_->InRoom(); }
    bool InLobby() const { return client_->InLobby(); }
    std::int32_t LocalActor() const { return client_->LocalActor(); }
    bool IsMasterClient() const { return client_->IsMasterClient(); }

    // Loads the room's map scene for the local player, holding incoming messages until the scene
    // is loaded and its views are registered; then releases them in order.
    bool LoadLevel(std::string_view sceneName);
    // Holds (false) or releases (true) incoming messages.
    void SetMessageQueueRunning(bool running) { queueRunning_ = running; }
    bool MessageQueueRunning() const { return queueRunning_; }

    // ----- networked objects -----

    // Registers a template (Templates.h) as creatable over the network in the current world. Only
    // registered names are created, locally and when another peer asks.
    void RegisterNetworkedTemplate(std::string path) { networkedTemplates_.insert(std::move(path)); }
    bool IsNetworkedTemplate(std::string_view path) const;

    // Networked creation: a copy of the template, whose root must carry a NetworkView, created
    // here at once and on every peer. Player-owned unless `roomOwned`. Null (and an error line)
    // when not in a room, the template is not networked, or it has no view.
    engine::GameObject* Instantiate(std::string_view templateName, const engine::Vector3& position,
                                    const engine::Quaternion& rotation, const Value& data = {},
                                    bool roomOwned = false);
    // Networked destruction; false when the local player may not destroy it.
    bool Destroy(engine::GameObject* object);

    // The registered view with that id, or null.
    NetworkView* FindView(std::int32_t viewId) const;

    const NetworkStats& Stats() const { return stats_; }

    // ----- notifications (main thread, arrival order) -----

    engine::Event<> joinedLobby;
    engine::Event<> joinedRoom;
    engine::Event<const event::JoinFailed&> joinFailed;
    engine::Event<> leftRoom;
    engine::Event<const Player&> playerEntered;
    engine::Event<const Player&> playerLeft;
    engine::Event<std::int32_t> masterSwitched;  // the new master's actor number
    engine::Event<const event::PlayerPropertiesChanged&> playerPropertiesChanged;
    engine::Event<const event::OwnershipChanged&> ownershipChanged;
    engine::Event<const event::OwnershipRequested&> ownershipRequested;
    engine::Event<const event::OwnershipRefused&> ownershipRefused;
    engine::Event<const event::VoiceReceived&> voiceReceived;
    engine::Event<DisconnectReason> disconnected;

    // ----- for NetworkView -----

    void RegisterView(NetworkView& view);
    void UnregisterView(NetworkView& view);
    // The setup a view being created over the network takes in its Awake.
    bool TakePendingSetup(NetworkView& view);
    bool SendRpc(NetworkView& view, const std::string& name, msg::RpcTarget target, const Array& args);
    bool TransferOwnership(NetworkView& view, std::int32_t actor);
    bool RequestOwnership(NetworkView& view);

private:
    void Install();
    void Pump();
    void SendStreams();
    void Dispatch(ClientEvent& event);
    void Deliver(NetworkView& view, const std::string& handler, const Array& args, const RpcInfo& info);
    void CreateRemote(const msg::Instantiated& creation);
    void DestroyCreatedViews();
    void RegisterSceneViewsWithServer();
    engine::GameObject* CreateCopy(std::string_view templateName, const engine::Vector3& position,
                                   const engine::Quaternion& rotation, NetworkView::Setup setup);

    std::unique_ptr<LoopbackNetwork> offlineNetwork_;
    std::unique_ptr<RoomServer> server_;
    std::unique_ptr<RoomClient> client_;
    bool installed_ = false;
    bool queueRunning_ = true;
    std::uint32_t sendRateHz_ = tunables::kDefaultSendRateHz;
    double sendAccumulator_ = 0.0;
    std::map<std::int32_t, engine::Ref<NetworkView>> views_;
    std::set<std::string, std::less<>> networkedTemplates_;
    std::optional<NetworkView::Setup> pendingSetup_;
    std::optional<engine::Scene> pendingLevel_;
    NetworkStats stats_;
    std::set<std::string, std::less<>> refusedHandlersLogged_;
};

}  // namespace net
