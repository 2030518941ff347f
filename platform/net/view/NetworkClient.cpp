/*
 * Turns the events queued by a RoomClient into changes on the world's views, and the views' calls
 * and state into client requests. The Input hook runs Pump, which services the hosts and hands the
 * waiting events to Dispatch; the NetworkSend hook runs SendStreams. The two directions meet in
 * views_, which views enter in Awake and leave in OnDestroy. A creation hands its identity over
 * through pendingSetup_, which the new view's Awake has to take before Templates::Instantiate
 * returns. queueRunning_ gates dispatch only, so the connection is still serviced while a level
 * loads.
 */
#include "platform/net/view/NetworkClient.h"

#include <chrono>
#include <cmath>
#include <vector>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/World.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"

namespace net {

namespace {

engine::WorldLocal<NetworkClient> g_client;

// Offline mode turns the in-process link over this many times per frame, so that a request made
// in one frame is answered in the next.
constexpr int kOfflineTurns = 4;

}  // namespace

NetworkClient& NetworkClient::Current() {
    // Hooks are added here and not in the constructor, so a client constructed on its own is not
    // driven by the frame.
    NetworkClient& client = g_client.Get();
    client.Install();
    return client;
}

NetworkClient::NetworkClient() : client_(std::make_unique<RoomClient>()) {}

NetworkClient::~NetworkClient() = default;

void NetworkClient::Install() {
    // Current() comes through here on every call; without the flag each call would add another
    // pair of hooks and the world would pump several times a frame.
    if (installed_) return;
    installed_ = true;
    engine::World& world = engine::CurrentWorld();
    world.AddStageHook(engine::FrameStage::Input, [this] { Pump(); });
    world.AddStageHook(engine::FrameStage::NetworkSend, [this] { SendStreams(); });
}

bool NetworkClient::Connect(const NetworkSettings& settings) {
    // SendStreams divides by the rate, so zero becomes 1.
    sendRateHz_ = settings.sendRateHz == 0 ? 1 : settings.sendRateHz;
    // Leaving offline mode also drops its server, so the embedded branch below starts a fresh one
    // instead of reusing one bound to the private link.
    if (IsOffline()) Disconnect();
    Address address = settings.server;
    if (address.host.empty()) {
        // An embedded server outlives an online Disconnect() and is reused by the next Connect,
        // whose host settings and port then do not apply to it.
        if (!server_) {
            ServerConfig config;
            config.host = settings.host;
            config.host.bind = {"", settings.embeddedPort};
            server_ = RoomServer::Create(config);
            if (!server_) {
                // Port 0 lets the system pick a free port. The retry follows any failure of the
                // first attempt, not only a taken port.
                config.host.bind.port = 0;
                server_ = RoomServer::Create(config);
            }
            if (!server_) return false;
            engine::Log::Info("network: started the embedded room server on port " +
                              std::to_string(server_->Port()));
        }
        // The client dials the port the server really got, which differs from embeddedPort after
        // the retry.
        address = {"127.0.0.1", server_->Port()};
    }
    // Only a disconnected client is replaced, to take up the new host settings; a live one is
    // kept, so that a repeated Connect does not cut its connection.
    if (client_->State() == ClientState::Disconnected) {
        ClientConfig config;
        config.host = settings.host;
        client_ = std::make_unique<RoomClient>(config);
    }
    return client_->Connect(address, settings.appVersion, settings.nickname);
}

bool NetworkClient::StartOffline(const std::string& nickname, const std::string& appVersion) {
    Disconnect();
    LoopbackNetworkConfig linkConfig;
    // The steady clock does not jump when the system time is set, so intervals measured on the
    // link stay true.
    linkConfig.clockMs = [] {
        using namespace std::chrono;
        return static_cast<std::uint64_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
    offlineNetwork_ = std::make_unique<LoopbackNetwork>(linkConfig);
    ServerConfig config;
    // The server and the client hold a raw pointer to the network, which is why Disconnect()
    // destroys it last.
    config.host.loopback = offlineNetwork_.get();
    server_ = RoomServer::Create(config);
    if (!server_) {
        // IsOffline() tests this pointer, and Pump uses server_ unchecked when it is set, so the
        // two must be dropped together.
        offlineNetwork_.reset();
        return false;
    }
    ClientConfig clientConfig;
    clientConfig.host.loopback = offlineNetwork_.get();
    client_ = std::make_unique<RoomClient>(clientConfig);
    return client_->Connect({"", server_->Port()}, appVersion, nickname);
}

// Created objects go at once, without waiting for a Disconnected event. In offline mode client_
// gets a fresh, unconnected client, never null, because the other methods dereference it without a
// check.
void NetworkClient::Disconnect() {
    client_->Disconnect();
    DestroyCreatedViews();
    if (IsOffline()) {
        // Hosts first: they must go before the network they are attached to.
        client_ = std::make_unique<RoomClient>();
        server_.reset();
        offlineNetwork_.reset();
    }
}

bool NetworkClient::IsNetworkedTemplate(std::string_view path) const {
    // The set's std::less<> comparator lets the string_view be looked up without building a
    // std::string.
    return networkedTemplates_.count(path) > 0;
}

bool NetworkClient::LoadLevel(std::string_view sceneName) {
    // The queue is held before the load starts and stays held after this returns; Pump releases it
    // once the scene is ready. A second call before then replaces pendingLevel_, so only the
    // latest scene is waited for.
    queueRunning_ = false;
    const engine::Scene scene = engine::SceneManager::LoadScene(sceneName);
    if (!scene.IsValid()) {
        queueRunning_ = true;
        return false;
    }
    pendingLevel_ = scene;
    return true;
}

void NetworkClient::Pump() {
    // The server goes first, so that what it sends in this poll can reach the client in the same
    // frame.
    if (server_) server_->Poll(0);
    client_->Service();
    if (IsOffline()) {
        // With the pair above, offline mode makes five server and client turns a frame.
        for (int i = 0; i < kOfflineTurns; ++i) {
            server_->Poll(0);
            client_->Service();
        }
    }
    // A scene that is no longer valid also ends the wait; otherwise the queue would stay held for
    // good.
    if (pendingLevel_ && (pendingLevel_->IsLoaded() || !pendingLevel_->IsValid())) {
        // The map's views registered in their Awake; held messages can find them now.
        pendingLevel_.reset();
        RegisterSceneViewsWithServer();
        queueRunning_ = true;
    }
    ClientEvent event;
    // The flag is read again before each event, because a handler run by Dispatch may call
    // LoadLevel; the remaining events then stay in the client until the new scene is in.
    while (queueRunning_ && client_->Poll(event))
        Dispatch(event);
}

void NetworkClient::SendStreams() {
    if (!client_->InRoom()) return;
    sendAccumulator_ += engine::Time::UnscaledDeltaTime();
    const double interval = 1.0 / sendRateHz_;
    if (sendAccumulator_ < interval) return;
    // Keeping the remainder holds the average rate steady, while whole missed intervals are
    // dropped: at 10 Hz, an accumulated 0.25 s gives one send and leaves 0.05 s, not two sends in
    // a row.
    sendAccumulator_ = std::fmod(sendAccumulator_, interval);

    constexpr std::size_t kPacketBudget = 1200;
    std::vector<msg::StreamEntry> entries;
    std::size_t bytes = 3;
    auto flush = [&] {
        if (entries.empty()) return;
        // Counted before the move, which leaves the vector's contents unspecified; the clear()
        // afterwards makes it usable again.
        stats_.streamsSent += entries.size();
        client_->SendStreams(std::move(entries));
        entries.clear();
        bytes = 3;
    };
    for (const auto& [id, ref] : views_) {
        NetworkView* view = ref.Get();
        if (!view || view->Observed().empty() || !view->IsMine()) continue;
        StreamWriter writer;
        view->WriteStream(writer);
        // A view whose writer failed is left out whole for this tick, so no half-written state
        // goes out.
        if (writer.Failed() || writer.Empty()) continue;
        msg::StreamEntry entry{id, writer.Take()};
        // The batch is flushed before the entry that would overflow it. With 400-byte streams, two
        // entries give 3 + 406 + 406 = 815, and a third would make 1221, so it opens the next
        // batch. An entry over the budget by itself is still sent, alone.
        if (bytes + 6 + entry.data.size() > kPacketBudget || entries.size() >= tunables::kMaxStreamEntries)
            flush();
        bytes += 6 + entry.data.size();
        entries.push_back(std::move(entry));
    }
    flush();
}

NetworkView* NetworkClient::FindView(std::int32_t viewId) const {
    auto it = views_.find(viewId);
    // Null covers both an unknown id and an entry whose view has since been destroyed.
    return it == views_.end() ? nullptr : it->second.Get();
}

void NetworkClient::RegisterView(NetworkView& view) {
    const std::int32_t id = view.ViewId();
    NetworkView* existing = FindView(id);
    // The first live holder keeps the id. An entry whose view is gone does not count, so its id
    // can be taken over, and registering the same view twice is harmless.
    if (existing && existing != &view) {
        engine::Log::Error("network: two views share the id " + std::to_string(id) +
                           "; the second is not networked");
        return;
    }
    views_[id] = engine::Ref<NetworkView>(&view);
    // Views created at run time are not declared here; their policy travels with SendInstantiate.
    if (view.IsSceneView()) client_->DeclareSceneView(id, view.Policy());
}

void NetworkClient::UnregisterView(NetworkView& view) {
    auto it = views_.find(view.ViewId());
    // A view refused as a duplicate also unregisters when destroyed; the comparison keeps it from
    // removing the entry of the view that holds the id.
    if (it != views_.end() && (!it->second || it->second.Get() == &view)) views_.erase(it);
}

bool NetworkClient::TakePendingSetup(NetworkView& view) {
    // The setup can be taken once. The first view without a scene id to wake gets it, and a
    // further one in the same template finds nothing and keeps id 0.
    if (!pendingSetup_) return false;
    view.ApplySetup(*pendingSetup_);
    pendingSetup_.reset();
    return true;
}

engine::GameObject* NetworkClient::CreateCopy(std::string_view templateName, const engine::Vector3& position,
                                              const engine::Quaternion& rotation, NetworkView::Setup setup) {
    const std::int32_t id = setup.viewId;
    pendingSetup_ = std::move(setup);
    // Awake must run inside this call: it is where the view takes pendingSetup_ and registers.
    engine::GameObject* object = engine::Templates::Instantiate(templateName, position, rotation);
    const bool taken = !pendingSetup_;
    // Cleared even when nobody took it, or the next view created locally would pick up this
    // identity.
    pendingSetup_.reset();
    if (!object) return nullptr;
    NetworkView* view = object->GetComponent<NetworkView>();
    // Three failures end here: no view woke to take the setup, the root has no view, or a view
    // elsewhere in the template took it and the root's id differs.
    if (!taken || !view || view->ViewId() != id) {
        engine::Log::Error("network: template '" + std::string(templateName) +
                           "' has no active NetworkView on its root; it cannot be created over the network");
        engine::Destroy(object);
        return nullptr;
    }
    return object;
}

engine::GameObject* NetworkClient::Instantiate(std::string_view templateName, const engine::Vector3& position,
                                               const engine::Quaternion& rotation, const Value& data,
                                               bool roomOwned) {
    const std::string name(templateName);
    if (!client_->InRoom()) {
        engine::Log::Error("network: cannot create '" + name + "' over the network outside a room");
        return nullptr;
    }
    if (!IsNetworkedTemplate(name)) {
        engine::Log::Error("network: '" + name + "' is not registered as a networked template");
        return nullptr;
    }
    const std::int32_t id = client_->AllocateViewId();
    if (id == 0) {
        engine::Log::Error("network: no view id left for '" + name + "'");
        return nullptr;
    }
    const std::int32_t local = client_->LocalActor();
    // Owner 0 hands control to the master client. For local actor 3, a player-owned object gets
    // creator 3 and owner 3, a room-owned one creator 3 and owner 0.
    engine::GameObject* object =
        CreateCopy(name, position, rotation,
                   NetworkView::Setup{id, local, roomOwned ? 0 : local, roomOwned, name, data});
    if (!object) return nullptr;
    NetworkView* view = object->GetComponent<NetworkView>();
    // Announced only after the local copy exists, so a template that cannot be created is never
    // sent, and the policy can be read from its view.
    client_->SendInstantiate(id, name, roomOwned, view->Policy(), position, rotation, data);
    return object;
}

void NetworkClient::CreateRemote(const msg::Instantiated& creation) {
    // An id already present here makes no second copy.
    if (FindView(creation.viewId)) return;
    if (!IsNetworkedTemplate(creation.templateName)) {
        ++stats_.creationsRefused;
        engine::Log::Warning("network: refused a creation of '" + creation.templateName + "' by actor " +
                             std::to_string(creation.creator) + ": not a networked template");
        return;
    }
    engine::GameObject* object =
        CreateCopy(creation.templateName, creation.position, creation.rotation,
                   NetworkView::Setup{creation.viewId, creation.creator, creation.owner, creation.roomOwned,
                                      creation.templateName, creation.data});
    // The creator's policy replaces the one in the local template, so both sides judge ownership
    // requests by the same rule.
    if (object) object->GetComponent<NetworkView>()->SetPolicy(creation.policy);
}

bool NetworkClient::Destroy(engine::GameObject* object) {
    NetworkView* view = object ? object->GetComponent<NetworkView>() : nullptr;
    if (!view || view->ViewId() == 0 || !client_->InRoom()) return false;
    // The client is asked first, so a refusal leaves the local object in place.
    if (!client_->Destroy(view->ViewId())) {
        engine::Log::Warning("network: the local player may not destroy view " +
                             std::to_string(view->ViewId()));
        return false;
    }
    engine::Destroy(object);
    return true;
}

void NetworkClient::DestroyCreatedViews() {
    // Objects are collected first and destroyed after the loop, because destroying a view leads to
    // UnregisterView, which erases from views_.
    std::vector<engine::GameObject*> created;
    for (const auto& [id, ref] : views_) {
        NetworkView* view = ref.Get();
        if (!view) continue;
        if (view->IsSceneView()) {
            // Scene views belong to the map and stay; they only lose their player owner.
            view->SetOwnerFromNetwork(0);
        } else {
            created.push_back(&view->gameObject());
        }
    }
    for (engine::GameObject* object : created)
        engine::Destroy(object);
}

void NetworkClient::RegisterSceneViewsWithServer() {
    // Called on joining, on a master switch and after a level load, since either the role or the
    // set of views may have changed. Each call sends the full list.
    if (!client_->IsMasterClient()) return;
    std::vector<msg::SceneViewDecl> declarations;
    for (const auto& [id, ref] : views_) {
        if (const NetworkView* view = ref.Get(); view && view->IsSceneView())
            declarations.push_back({id, view->Policy()});
    }
    if (!declarations.empty()) client_->RegisterSceneViews(declarations);
}

bool NetworkClient::SendRpc(NetworkView& view, const std::string& name, msg::RpcTarget target,
                            const Array& args) {
    if (!client_->InRoom() || view.ViewId() == 0) return false;
    if (!client_->SendRpc(view.ViewId(), target, name, Value(args))) return false;
    // The local run happens inside this call, with no round trip, and only if the client accepted
    // the send. The other targets run nothing here.
    if (target == msg::RpcTarget::All || target == msg::RpcTarget::AllBuffered)
        Deliver(view, name, args, RpcInfo{client_->LocalActor(), view.ViewId()});
    return true;
}

bool NetworkClient::TransferOwnership(NetworkView& view, std::int32_t actor) {
    if (view.ViewId() == 0 || !client_->TransferOwnership(view.ViewId(), actor)) return false;
    // Applied without waiting for the server; an OwnershipRefused event later puts back the owner
    // it names. An actor not in the room becomes 0, which means master control.
    view.SetOwnerFromNetwork(client_->FindPlayer(actor) ? actor : 0);
    return true;
}

bool NetworkClient::RequestOwnership(NetworkView& view) {
    return view.ViewId() != 0 && client_->RequestOwnership(view.ViewId());
}

void NetworkClient::Deliver(NetworkView& view, const std::string& handler, const Array& args,
                            const RpcInfo& info) {
    bool ran = false;
    if (RemoteCalls::IsRegistered(handler)) {
        // A snapshot of references, because a handler may add or destroy components while the
        // calls run; destroyed ones read as null and are skipped. Every component that accepts the
        // call runs it, and one is enough to count it as delivered.
        std::vector<engine::Ref<engine::Component>> targets;
        for (const auto& component : view.gameObject().Components())
            targets.emplace_back(component.get());
        for (const auto& ref : targets) {
            engine::Component* component = ref.Get();
            if (!component) continue;
            const RemoteCalls::Invoker* invoker = RemoteCalls::Find(*component, handler);
            if (invoker && (*invoker)(*component, args, info)) ran = true;
        }
    }
    if (ran) {
        ++stats_.callsDelivered;
        return;
    }
    ++stats_.callsRefused;
    // One line per handler name, for the first names only: a peer may send any number of names.
    constexpr std::size_t kLoggedHandlerNames = 64;
    if (refusedHandlersLogged_.size() < kLoggedHandlerNames &&
        refusedHandlersLogged_.insert(handler).second) {
        engine::Log::Warning("network: refused a remote call '" + handler + "' from actor " +
                             std::to_string(info.sender) + " on view " + std::to_string(info.viewId) +
                             ": no registered handler takes these arguments");
    }
}

// Built-in handling comes before the public notification, so subscribers see views and owners
// already updated. A return inside the lambda ends only the current event.
void NetworkClient::Dispatch(ClientEvent& event) {
    std::visit(
        [&](auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, event::JoinedLobby>) {
                joinedLobby();
            } else if constexpr (std::is_same_v<E, event::JoinedRoom>) {
                RegisterSceneViewsWithServer();
                joinedRoom();
            } else if constexpr (std::is_same_v<E, event::JoinFailed>) {
                joinFailed(e);
            } else if constexpr (std::is_same_v<E, event::LeftRoom>) {
                DestroyCreatedViews();
                leftRoom();
            } else if constexpr (std::is_same_v<E, event::PlayerEntered>) {
                playerEntered(e.player);
            } else if constexpr (std::is_same_v<E, event::PlayerLeft>) {
                playerLeft(e.player);
            } else if constexpr (std::is_same_v<E, event::MasterSwitched>) {
                RegisterSceneViewsWithServer();
                masterSwitched(e.master);
            } else if constexpr (std::is_same_v<E, event::PlayerPropertiesChanged>) {
                playerPropertiesChanged(e);
            } else if constexpr (std::is_same_v<E, event::ViewCreated>) {
                CreateRemote(e.creation);
            } else if constexpr (std::is_same_v<E, event::ViewDestroyed>) {
                if (NetworkView* view = FindView(e.viewId)) engine::Destroy(&view->gameObject());
            } else if constexpr (std::is_same_v<E, event::OwnershipChanged>) {
                if (NetworkView* view = FindView(e.viewId)) view->SetOwnerFromNetwork(e.owner);
                ownershipChanged(e);
            } else if constexpr (std::is_same_v<E, event::OwnershipRequested>) {
                NetworkView* view = FindView(e.viewId);
                // The requester gets an answer in every case; a view that does not exist here
                // counts as a no.
                client_->AnswerOwnership(e.viewId, e.requester,
                                         view && view->DecideOwnershipRequest(e.requester));
                ownershipRequested(e);
            } else if constexpr (std::is_same_v<E, event::OwnershipRefused>) {
                if (NetworkView* view = FindView(e.viewId)) view->SetOwnerFromNetwork(e.owner);
                ownershipRefused(e);
            } else if constexpr (std::is_same_v<E, event::RpcReceived>) {
                NetworkView* view = FindView(e.viewId);
                if (!view) {
                    ++stats_.callsDropped;
                    return;
                }
                Deliver(*view, e.handler, e.args, RpcInfo{e.sender, e.viewId});
            } else if constexpr (std::is_same_v<E, event::StreamReceived>) {
                NetworkView* view = FindView(e.viewId);
                if (!view || view->IsMine()) return;  // a write from before an ownership change
                StreamReader reader(e.data);
                // Stamped at dispatch, so a stream held back during a level load carries the time
                // of its release.
                view->ReadStream(reader, StreamInfo{e.viewId, engine::Time::UnscaledTime()},
                                 &stats_.streamBytesByComponent);
                ++stats_.streamsRead;
            } else if constexpr (std::is_same_v<E, event::VoiceReceived>) {
                voiceReceived(e);
            } else if constexpr (std::is_same_v<E, event::ServerError>) {
                engine::Log::Warning("network: the server refused a request: " + e.text);
            } else if constexpr (std::is_same_v<E, event::Disconnected>) {
                // Covers a connection that ended without a local Disconnect() call.
                DestroyCreatedViews();
                disconnected(e.reason);
            }
        },
        event);
}

}  // namespace net
