#pragma once
// ChatManager: the match's text chat, on its own scene object with a scene network view next to
// the match manager. A typed line travels as its raw text in "PostObjectMassage" to all; every
// receiver formats it with the nickname of the call's sender as the room knows it (so no peer can
// speak in another's name), escapes and caps it, admits at most chat::kMaxLinesPerWindow lines
// per sender per chat::kRateWindowSeconds, and shows it chat::kDisplayDelaySeconds later on the
// HUD. Joins and leaves are announced by each peer to itself from the room service's
// notifications, once per player; kill lines come from the score manager.
//
// "SendMessagePlayer" is local only: no peer can make another post a line.

#include <cstdint>
#include <string>

#include "game/social/ChatText.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/routine/Routine.h"
#include "platform/net/view/RemoteCalls.h"

namespace net {
struct Player;
}

namespace game {

namespace names {
inline constexpr const char* kPostObjectMassage = "PostObjectMassage";
inline constexpr const char* kPostMassage = "PostMassage";
}  // namespace names

class ChatManager : public engine::Component {
public:
    // The current world's chat, or null. Not owned.
    static ChatManager* Instance();
    // Makes "PostObjectMassage" (and the inert "PostMassage") reachable in the current world.
    static void RegisterRemoteCalls();

    // Sends a typed line (cut to chat::kMaxLineChars) to everybody in the room, this peer
    // included. False when it was not sent: no letter in it, not in a room, or the local player
    // sent too many lines just now (then a notice says so in the chat).
    bool SendMessagePlayer(const std::string& message);
    // Remote-call handler "PostObjectMassage": shows the sender's line.
    void PostObjectMassage(std::string message, const net::RpcInfo& info);
    // Remote-call handler "PostMassage": accepted and ignored.
    void PostMassage(std::string message);
    // The score manager's kill line, shown on this peer.
    void PostKillMessage(const std::string& killer, const std::string& killed);
    // Shows an already formatted line on this peer's HUD chat::kDisplayDelaySeconds (real time)
    // from now; dropped when there is no HUD by then.
    void ShowLine(std::string line);

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine DisplayLater(std::string line);
    void OnPlayerEntered(const net::Player& player);
    void OnPlayerLeft(const net::Player& player);

    chat::SenderRate rate_;  // lines shown, per sender
    chat::SenderRate sent_;  // lines this peer sent
};

}  // namespace game
