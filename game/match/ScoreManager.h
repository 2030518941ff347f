#pragma once
// ScoreManager: kills and the scoreboard of a match, on the map's match-manager object next to
// its own scene network view. Every peer registers a kill from one "KillMessage"(killer, killed)
// call that the victim's owner sends to all; deaths are counted by the dying owner itself.
//
// A "KillMessage" is accepted only from the peer whose nickname is the killed player's: a peer
// cannot credit kills for a death that is not its own.

#include <cstdint>
#include <string>
#include <vector>

#include "game/social/SocialHudPort.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Delegate.h"
#include "platform/engine/core/Ref.h"
#include "platform/net/view/RemoteCalls.h"

namespace engine {
class GameObject;
}

namespace game {

// One scoreboard line, as GetScorePlayers orders them.
struct ScoreLine {
    std::int32_t actor = 0;
    std::string nickname;
    int kills = 0;
    int deaths = 0;
};

class ScoreManager : public engine::Component, public StatisticSource {
public:
    // The current world's score manager, or null. Not owned.
    static ScoreManager* Instance();
    // Makes "KillMessage" reachable in the current world (RegisterMatchVocabulary's companion).
    static void RegisterRemoteCalls();

    // Raised after every registered kill.
    engine::Event<> OnNeedUpdateStatistic;
    engine::Event<>& NeedUpdateStatistic() override { return OnNeedUpdateStatistic; }

    // Resource path of the row template: a button whose first three text descendants are name,
    // kills and deaths.
    std::string player_button_prefab = "ScoreRow";
    std::vector<engine::Ref<engine::GameObject>> players_button_list;

    // Remote-call handler "KillMessage": one kill for every room player named `killer`, then
    // OnNeedUpdateStatistic and the chat's kill line. Refused (warning line, nothing counted) unless the sender's
    // nickname is `killed`.
    void KillMessage(std::string killer, std::string killed, const net::RpcInfo& info);
    // Rebuilds the scoreboard rows under the HUD's list root.
    void GetScorePlayers();
    // The room's players by kills descending, then deaths ascending, ties in room order.
    static std::vector<ScoreLine> OrderedScores();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    using KillDelegate = engine::Delegate<const std::string&, const std::string&>;
    // The local character's death of damage: every peer hears of the kill.
    void AnnounceKill(const std::string& killer, const std::string& killed);
};

}  // namespace game
