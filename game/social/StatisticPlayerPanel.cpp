/*
 * Shows one player's name and counts and links the row's mute switch to the voice mute. Init must
 * run first, since the counts and the mute calls use the actor number it stores. A switch change
 * then travels from MuteToggle through IsMutePlayer to MutePlayerVoice while the row is enabled.
 */
#include "game/social/StatisticPlayerPanel.h"

#include "game/common/PlayerProperties.h"
#include "game/social/MuteToggle.h"
#include "game/social/PlayerMute.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/net/view/NetworkClient.h"

namespace game {

void StatisticPlayerPanel::Init(const net::Player& player) {
    _id = player.actor;
    _nickname = player.nickname;
    if (_nameText) _nameText->SetText(_nickname);
    UpdateStatistic();
    if (!_toggle) return;
    if (_id == net::NetworkClient::Current().LocalActor()) {
        _toggle->gameObject().SetActive(false);
    } else if (_toggle->_myToogle) {
        // A player muted before (an earlier row, mute-everybody) shows as muted.
        _toggle->_myToogle->SetIsOnWithoutNotify(IsPlayerVoiceMuted(_id));
        // OnChageToggle did not run for that silent change, so the stored value is copied by hand.
        _toggle->_isMute = _toggle->_myToogle->IsOn();
    }
}

void StatisticPlayerPanel::UpdateStatistic() {
    _killsCount = PlayerProperties::GetKills(_id);
    _deadCount = PlayerProperties::GetDeaths(_id);
    if (_killText) _killText->SetText(std::to_string(_killsCount));
    if (_deadText) _deadText->SetText(std::to_string(_deadCount));
}

void StatisticPlayerPanel::IsMutePlayer(bool mute) {
    MutePlayerVoice(_id, mute);
}

void StatisticPlayerPanel::OnEnable() {
    if (_toggle)
        _toggle->OnChangeMuteValue.AddUnique(
            engine::Delegate<bool>::Bind<&StatisticPlayerPanel::IsMutePlayer>(this));
}

void StatisticPlayerPanel::OnDisable() {
    if (_toggle)
        _toggle->OnChangeMuteValue.Remove(
            engine::Delegate<bool>::Bind<&StatisticPlayerPanel::IsMutePlayer>(this));
}

}  // namespace game
