/*
 * Keeps the kill counts and scoreboard of a match. A local death reaches AnnounceKill through the
 * PlayerManager event, which sends KillMessage to all peers; each one checks the sender, credits
 * the killer and notifies its listeners. The scoreboard is rebuilt from player properties by
 * GetScorePlayers when the score button opens the list. Awake and OnDestroy pair the instance, the
 * statistic port and the event subscription.
 */
#include "game/match/ScoreManager.h"

#include <algorithm>

#include "game/combat/HudPort.h"
#include "game/combat/PlayerManager.h"
#include "game/common/BotIdentity.h"
#include "game/common/PlayerProperties.h"
#include "game/social/ChatManager.h"
#include "game/social/PlayerListPanel.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/engine/ui/Text.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"

namespace game {
namespace {

// Held per world, so Instance answers for the current world only.
struct ScoreLocals {
    engine::Ref<ScoreManager> instance;
};
engine::WorldLocal<ScoreLocals> g_score;

constexpr const char* kScoreButton = "Score";

}  // namespace

ScoreManager* ScoreManager::Instance() {
    return g_score.Get().instance.Get();
}

void ScoreManager::RegisterRemoteCalls() {
    net::RemoteCalls::Register<ScoreManager>("KillMessage", &ScoreManager::KillMessage);
}

void ScoreManager::Awake() {
    g_score.Get().instance = this;
    StatisticPort::Register(*this);
    PlayerManager::OnLocalKilled() += KillDelegate::Bind<&ScoreManager::AnnounceKill>(this);
}

void ScoreManager::OnDestroy() {
    // Cleared only if it still points here, so a newer manager that has registered itself is kept.
    if (g_score.Get().instance.Get() == this) g_score.Get().instance = nullptr;
    StatisticPort::Unregister(*this);
    PlayerManager::OnLocalKilled() -= KillDelegate::Bind<&ScoreManager::AnnounceKill>(this);
    // The rows are children of the HUD's list root, not of this object, so they have to be
    // destroyed explicitly.
    for (const auto& row : players_button_list)
        if (row) engine::Destroy(row.Get());
    players_button_list.clear();
}

void ScoreManager::Start() {
    // Counts restart with every match the player enters.
    net::NetworkClient& net = net::NetworkClient::Current();
    if (!net.InRoom()) return;
    PlayerProperties::SetKills(net.LocalActor(), 0);
    PlayerProperties::SetDeaths(net.LocalActor(), 0);
}

void ScoreManager::Update() {
    if (!engine::Input::GetButtonDown(kScoreButton)) return;
    Hud* hud = HudPort::Current();
    engine::GameObject* list = hud ? hud->PlayersList() : nullptr;
    if (!list) return;
    // The button toggles the list: a press while it is shown hides it and rebuilds nothing.
    const bool show = !list->ActiveSelf();
    list->SetActive(show);
    if (!show) return;
    // The player list takes the same middle place.
    if (SocialHud* social = SocialHudPort::Current(); social && social->StatisticPanel())
        social->StatisticPanel()->HidePanel();
    GetScorePlayers();
}

void ScoreManager::AnnounceKill(const std::string& killer, const std::string& killed) {
    // Only the registered instance sends, so one death is not announced twice when two managers
    // exist.
    if (Instance() != this) return;
    if (auto* view = GetComponent<net::NetworkView>())
        view->Rpc("KillMessage", net::msg::RpcTarget::All, killer, killed);
}

void ScoreManager::KillMessage(std::string killer, std::string killed, const net::RpcInfo& info) {
    // Only the victim's own peer reports its death: anything else could hand out kills at will.
    net::RoomClient& client = net::NetworkClient::Current().Client();
    // The sender comes from the call's info, not its arguments, and must be found in the room; a
    // player who has already left is refused too.
    const net::Player* sender = client.FindPlayer(info.sender);
    if (!sender || sender->nickname != killed) {
        engine::Log::Warning("ScoreManager: refused a kill message from actor " +
                             std::to_string(info.sender) + " that is not the killed player's");
        return;
    }
    // Copies: the property writes below may touch the player list.
    // Explosions and bots are nobody's kill, whatever name a peer gave itself.
    std::vector<std::int32_t> credited;
    // Matching is by nickname, so two players both called "Bob" are each credited when "Bob" is
    // the killer.
    for (const net::Player& p : client.Players())
        if (p.nickname == killer && killer != PlayerManager::kExplosionKiller && killer != kBotKiller)
            credited.push_back(p.actor);
    for (std::int32_t actor : credited)
        PlayerProperties::AddKills(actor, 1);
    // Raised after the credits, so listeners that read the counts find the new kill requested; it
    // is raised even when nobody was credited.
    OnNeedUpdateStatistic.Invoke();
    if (ChatManager* chat = ChatManager::Instance()) chat->PostKillMessage(killer, killed);
}

std::vector<ScoreLine> ScoreManager::OrderedScores() {
    std::vector<ScoreLine> lines;
    net::NetworkClient& net = net::NetworkClient::Current();
    if (!net.InRoom()) return lines;
    for (const net::Player& p : net.Client().Players())
        lines.push_back(
            {p.actor, p.nickname, PlayerProperties::GetKills(p.actor), PlayerProperties::GetDeaths(p.actor)});
    // For kills/deaths of A 5/3, B 5/1 and C 7/9 the order is C, B, A. The stable sort keeps room
    // order for equal lines, so rows do not swap places between rebuilds.
    std::stable_sort(lines.begin(), lines.end(), [](const ScoreLine& a, const ScoreLine& b) {
        if (a.kills != b.kills) return a.kills > b.kills;
        return a.deaths < b.deaths;
    });
    return lines;
}

// Old rows go first, so the list is left empty when there is no HUD root or no room.
void ScoreManager::GetScorePlayers() {
    for (const auto& row : players_button_list)
        if (row) engine::Destroy(row.Get());
    players_button_list.clear();

    Hud* hud = HudPort::Current();
    engine::GameObject* root = hud ? hud->PlayersListRoot() : nullptr;
    if (!root) return;
    for (const ScoreLine& line : OrderedScores()) {
        engine::GameObject* row = engine::Templates::Instantiate(player_button_prefab, &root->transform());
        if (!row) {
            engine::Log::Error("ScoreManager: no row template '" + player_button_prefab + "'");
            // Every row uses the same template, so the first failure ends the rebuild instead of
            // logging once per player.
            return;
        }
        players_button_list.push_back(row);
        row->transform().SetLocalScale({1.f, 1.f, 1.f});
        std::vector<engine::Text*> texts;
        row->GetComponentsInChildren(texts, true);
        const std::string values[] = {line.nickname, std::to_string(line.kills), std::to_string(line.deaths)};
        // Bounded by both lengths: a row with two texts shows name and kills, and texts after the
        // third keep their content.
        for (std::size_t i = 0; i < texts.size() && i < std::size(values); ++i)
            texts[i]->SetText(values[i]);
    }
}

}  // namespace game
