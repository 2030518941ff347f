/*
 * Carries chat lines between peers and hands them to the HUD. A typed line leaves through
 * SendMessagePlayer and arrives in PostObjectMassage on every peer, the sender's own included, so
 * the local player sees it by the same route as the others. Player lines, kill lines, join and
 * leave lines and the local notice all end in ShowLine, which delays them by a routine. Two
 * separate counters limit the rate: sent_ before sending and rate_ on arrival.
 */
#include "game/social/ChatManager.h"

#include "game/social/SocialHudPort.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"

namespace game {
namespace {

struct ChatLocals {
    engine::Ref<ChatManager> instance;
};
engine::WorldLocal<ChatLocals> g_chat;

using PlayerDelegate = engine::Delegate<const net::Player&>;

}  // namespace

ChatManager* ChatManager::Instance() {
    return g_chat.Get().instance.Get();
}

void ChatManager::RegisterRemoteCalls() {
    net::RemoteCalls::Register<ChatManager>(names::kPostObjectMassage, &ChatManager::PostObjectMassage);
    net::RemoteCalls::Register<ChatManager>(names::kPostMassage, &ChatManager::PostMassage);
}

void ChatManager::Awake() {
    g_chat.Get().instance = this;
    net::NetworkClient& net = net::NetworkClient::Current();
    net.playerEntered += PlayerDelegate::Bind<&ChatManager::OnPlayerEntered>(this);
    net.playerLeft += PlayerDelegate::Bind<&ChatManager::OnPlayerLeft>(this);
}

void ChatManager::OnDestroy() {
    net::NetworkClient& net = net::NetworkClient::Current();
    net.playerEntered -= PlayerDelegate::Bind<&ChatManager::OnPlayerEntered>(this);
    net.playerLeft -= PlayerDelegate::Bind<&ChatManager::OnPlayerLeft>(this);
    // Cleared only when it still points here: another ChatManager whose Awake ran in the meantime
    // has put itself there and must stay reachable through Instance().
    if (g_chat.Get().instance.Get() == this) g_chat.Get().instance = nullptr;
}

bool ChatManager::SendMessagePlayer(const std::string& message) {
    if (!chat::HasLetter(message)) return false;
    net::NetworkClient& net = net::NetworkClient::Current();
    auto* view = GetComponent<net::NetworkView>();
    // Tested before the rate, because Admit counts the line: one that cannot be sent at all must
    // not use up the player's allowance.
    if (!net.InRoom() || !view) return false;
    // Every receiver drops lines past the rate; say so here instead of sending them for nothing.
    // Counted as they leave: they reach the receivers no sooner, so none of them is dropped there.
    if (!sent_.Admit(net.LocalActor(), engine::Time::UnscaledTime())) {
        // With 5 lines per 5 seconds, after lines at 0, 1, 2, 3 and 4 s a sixth at 4.5 s ends
        // here; at 5 s the first has left the window and the line is admitted. The notice is shown
        // on this peer only.
        ShowLine(chat::kTooFastNotice);
        return false;
    }
    // Cut here too: the wire refuses strings past its own cap, and the line would be lost whole.
    return view->Rpc(names::kPostObjectMassage, net::msg::RpcTarget::All, chat::Cap(message));
}

void ChatManager::PostObjectMassage(std::string message, const net::RpcInfo& info) {
    // The lookup comes before the rate check because Admit makes an entry for whatever number it
    // is given: a line arriving after its sender left would bring back the entry OnPlayerLeft has
    // erased.
    const net::Player* sender = net::NetworkClient::Current().Client().FindPlayer(info.sender);
    if (!sender) {
        engine::Log::Info("ChatManager: line from actor " + std::to_string(info.sender) +
                          " who is not in the room dropped");
        return;
    }
    if (!rate_.Admit(info.sender, engine::Time::UnscaledTime())) {
        engine::Log::Info("ChatManager: line from actor " + std::to_string(info.sender) +
                          " over the rate dropped");
        return;
    }
    ShowLine(chat::PlayerLine(sender->nickname, message));
}

void ChatManager::PostMassage(std::string) {}

void ChatManager::PostKillMessage(const std::string& killer, const std::string& killed) {
    ShowLine(chat::KillLine(killer, killed));
}

void ChatManager::ShowLine(std::string line) {
    StartRoutine(DisplayLater(std::move(line)));
}

// The line is taken by value so that the routine owns it during the wait; a reference would
// outlive the caller's string.
engine::Routine ChatManager::DisplayLater(std::string line) {
    co_yield engine::Wait::Realtime(chat::kDisplayDelaySeconds);
    // Asked for after the wait, since the HUD may have come, gone or changed meanwhile.
    if (SocialHud* hud = SocialHudPort::Current()) hud->SendMessageChat(line);
}

void ChatManager::OnPlayerEntered(const net::Player& player) {
    ShowLine(chat::JoinLine(player.nickname));
}

void ChatManager::OnPlayerLeft(const net::Player& player) {
    // Nothing else erases a sender's entry, so without this the map would keep one for every
    // player who ever wrote.
    rate_.Forget(player.actor);
    ShowLine(chat::LeaveLine(player.nickname));
}

}  // namespace game
