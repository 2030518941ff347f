#pragma once
// NetworkView: the network identity of a scene object. A scene view has an id fixed by the scene
// (1..999, the same on every peer); a created view gets its id from the network client when the
// object is created over the network. The view knows its owner, whether the local player
// controls it, the components it observes (their state streams, in order), and sends remote calls
// by handler name.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/net/protocol/Messages.h"
#include "platform/net/protocol/MessageTally.h"
#include "platform/net/view/NetworkObserved.h"
#include "platform/net/view/RemoteCalls.h"

namespace net {

class NetworkView : public engine::Component {
public:
    // sceneViewId: 1..999 for a view placed by the scene; 0 for one made by networked creation.
    explicit NetworkView(std::int32_t sceneViewId = 0,
                         msg::OwnershipPolicy policy = msg::OwnershipPolicy::Fixed);

    void Awake() override;
    void OnDestroy() override;

    std::int32_t ViewId() const { return viewId_; }
    bool IsSceneView() const { return scene_; }
    msg::OwnershipPolicy Policy() const { return policy_; }
    // Before the object is created over the network or registered (templates set it here).
    void SetPolicy(msg::OwnershipPolicy policy) { policy_ = policy; }

    // The owning actor; 0 when nobody in particular owns it (the master client controls it).
    std::int32_t Owner() const { return owner_; }
    std::int32_t Creator() const { return creator_; }
    bool IsRoomView() const { return scene_ || roomOwned_; }
    // The actor who runs it: the owner while in the room, else the master client.
    std::int32_t Controller() const;
    // Whether the local player controls the view; true when not in a room (local play).
    bool IsMine() const;
    // The creation data of a networked creation (null when none, and for scene views).
    const Value& InstantiationData() const { return data_; }
    const std::string& TemplateName() const { return templateName_; }

    // Observed components, written and read in this order at the send rate. Each must implement
    // INetworkObserved.
    void Observe(engine::Component& component);
    const std::vector<engine::Ref<engine::Component>>& Observed() const { return observed_; }

    // Sends a remote call to the handler `name` on this view's copies. With All and AllBuffered the
    // local copy runs it at once, inside this call. Arguments: see RemoteCalls.h.
    template <class... A>
    bool Rpc(const std::string& name, msg::RpcTarget target, const A&... args) {
        return SendRpc(name, target, RemoteCalls::Pack(args...));
    }
    bool SendRpc(const std::string& name, msg::RpcTarget target, const Array& args);

    // Ownership (see docs/protocol.md, "Rights"). The local view changes at once where the policy
    // allows it; the server confirms.
    bool TransferOwnership(std::int32_t actor);
    bool RequestOwnership();
    // Decides ownership requests for a view the local player controls (Request policy). Default:
    // grant.
    void SetOwnershipRequestHandler(std::function<bool(std::int32_t requester)> handler) {
        requestHandler_ = std::move(handler);
    }

    // ----- for the network client -----

    struct Setup {
        std::int32_t viewId = 0;
        std::int32_t creator = 0;
        std::int32_t owner = 0;
        bool roomOwned = false;
        std::string templateName;
        Value data;
    };
    void ApplySetup(const Setup& setup);
    void SetOwnerFromNetwork(std::int32_t owner) { owner_ = owner; }
    bool DecideOwnershipRequest(std::int32_t requester) const {
        return !requestHandler_ || requestHandler_(requester);
    }
    void WriteStream(StreamWriter& writer);
    // `tally` (when given) gets the bytes each observed component read, under its type's name.
    void ReadStream(StreamReader& reader, const StreamInfo& info, SourceTally* tally = nullptr);

private:
    std::int32_t viewId_ = 0;
    bool scene_ = false;
    msg::OwnershipPolicy policy_;
    std::int32_t owner_ = 0;
    std::int32_t creator_ = 0;
    bool roomOwned_ = false;
    bool registered_ = false;
    std::string templateName_;
    Value data_;
    std::vector<engine::Ref<engine::Component>> observed_;
    std::function<bool(std::int32_t)> requestHandler_;
};

}  // namespace net
