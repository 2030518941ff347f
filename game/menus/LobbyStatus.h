#pragma once
// LobbyStatus: the lobby's connection as the player sees it. A status line says whether the
// lobby is connecting, connected, or waiting to reconnect; the controls that need the server are
// usable only while the lobby is connected; an empty room list says how to start one. A lost or
// unreachable server is said once in the message panel, then retried for as long as the lobby is
// open, with back-off (1, 2, 4, 8, then every 15 s), until the rooms are listed again.

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/net/transport/Transport.h"

namespace engine {
class GameObject;
class Selectable;
class Text;
}  // namespace engine

namespace game {

class LobbyStatus : public engine::Component {
public:
    // Seconds before the first reconnect of an outage; each failure doubles it up to the cap.
    static constexpr double kFirstRetrySeconds = 1.0;
    static constexpr double kMaxRetrySeconds = 15.0;

    static constexpr const char* kConnectingText = "Connecting...";
    static constexpr const char* kJoiningText = "Joining the room...";
    static constexpr const char* kEmptyListText = "No rooms yet: create one";

    // ----- scene fields -----
    engine::Ref<engine::Text> _statusText;
    engine::Ref<engine::GameObject> _emptyHint;
    // Controls that only work inside the lobby (create, quick join, join by name).
    std::vector<engine::Ref<engine::Selectable>> _needsLobby;

    // The status line for the current state.
    std::string StatusText() const;
    // Seconds until the next reconnect; none while connected or connecting.
    std::optional<double> RetryIn() const { return retryIn_; }
    // The wait after the next failure.
    double NextRetrySeconds() const { return nextDelay_; }

    void Update() override;

private:
    void OnLoss(net::DisconnectReason reason);
    void Schedule();
    void Refresh();

    std::optional<double> retryIn_;
    double nextDelay_ = kFirstRetrySeconds;
    // An outage is running: its first failure was said; the next ones only count down.
    bool outage_ = false;
    // The connection had been up when the outage began (lost), or never came up (unreachable).
    bool lost_ = false;
    std::string outageMessage_;
};

}  // namespace game
