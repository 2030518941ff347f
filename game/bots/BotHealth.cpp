#include "game/bots/BotHealth.h"

#include <cmath>

#include "game/bots/BotCalls.h"
#include "game/bots/BotNames.h"
#include "game/combat/HPCanvas.h"
#include "game/combat/PlayerManager.h"
#include "platform/aikit/character/Actor.h"
#include "platform/aikit/character/CharacterHealth.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/system/Log.h"

namespace game::bots {

void BotHealth::Awake() {
    if (!_health) _health = GetComponent<aikit::CharacterHealth>();
}

void BotHealth::OnEnable() {
    if (subscribed_ || !_health) return;
    _health->Died += engine::Delegate<>::Bind<&BotHealth::OnKitDied>(this);
    _health->HealthChanged += engine::Delegate<float>::Bind<&BotHealth::OnHealthChanged>(this);
    subscribed_ = true;
}

void BotHealth::OnDisable() {
    if (!subscribed_) return;
    subscribed_ = false;
    if (!_health) return;
    _health->Died -= engine::Delegate<>::Bind<&BotHealth::OnKitDied>(this);
    _health->HealthChanged -= engine::Delegate<float>::Bind<&BotHealth::OnHealthChanged>(this);
}

void BotHealth::Start() {
    // The kit raises its own OnInitHP at its start; the bar takes the maximum here so that it does
    // not depend on which of the two starts first.
    if (_hpCanvas && _health) {
        _hpCanvas->OnInit(_health->MaxHealth());
        _hpCanvas->OnChange(_health->Health());
    }
}

namespace {

bool ValidAmount(float amount) {
    return std::isfinite(amount) && amount >= 0.f && amount <= PlayerManager::DamageCap();
}

}  // namespace

bool BotHealth::ApplyDamage(float amount) {
    if (!ValidAmount(amount)) return false;
    if (!_health || !_health->TakeDamage(amount)) return false;
    net::NetworkView* view = GetComponent<net::NetworkView>();
    if (view && view->IsMine() && net::NetworkClient::Current().InRoom())
        SendToAll(*view, names::kSyncHealth, net::msg::RpcTarget::AllBuffered, _health->Health());
    return true;
}

void BotHealth::RpcSyncHealth(float health, const net::RpcInfo& info) {
    const net::NetworkView* view = GetComponent<net::NetworkView>();
    const std::int32_t master = MasterActor();
    const bool trusted = FromSelf(info) || (view && info.sender == view->Controller()) ||
                         (master != 0 && info.sender == master);
    if (!trusted || !_health || !std::isfinite(health) || health >= _health->Health()) return;
    _health->SetHealth(health);
}

void BotHealth::RpcTakeDamage(float amount, const net::RpcInfo& info) {
    // Any player may shoot a bot; a sender the room does not know is nobody's shot.
    net::NetworkClient& client = net::NetworkClient::Current();
    if (client.InRoom() && !client.Client().FindPlayer(info.sender)) return;
    if (!ValidAmount(amount)) {
        engine::Log::Warning("BotHealth: refused damage " + std::to_string(amount) + " from actor " +
                             std::to_string(info.sender));
        return;
    }
    ApplyDamage(amount);
}

void BotHealth::OnHealthChanged(float health) {
    if (_hpCanvas) _hpCanvas->OnChange(health);
}

void BotHealth::OnKitDied() {
    if (destroySent_) return;
    destroySent_ = true;
    // A routine of this component: it ends with the bot, so a bot destroyed first sends nothing.
    StartRoutine(SendDestroyLater());
}

engine::Routine BotHealth::SendDestroyLater() {
    co_yield engine::Wait::Realtime(kDestroyDelay);
    if (auto* view = GetComponent<net::NetworkView>())
        SendToAll(*view, names::kDestroyEnemy, net::msg::RpcTarget::AllBuffered);
}

void BotHealth::RpcDestroyEnemy(const net::RpcInfo& info) {
    // Dead here: this copy's health reached 0, or its actor was marked dead by a trusted "SetAlive"
    // (a copy made for a peer that joined after the damage has its full health).
    const auto* actor = GetComponent<aikit::Actor>();
    const bool deadHere = (_health && _health->Health() <= 0.f) || (actor && !actor->IsAlive());
    const std::int32_t master = MasterActor();
    const bool fromMaster = master != 0 ? info.sender == master : FromSelf(info);
    if (!deadHere && !fromMaster) return;
    const net::NetworkView* view = GetComponent<net::NetworkView>();
    if (!removing_) {
        removing_ = true;
        engine::Ref<BotHealth> self(this);
        Died.Invoke();
        if (!self) return;
    }
    if (destroyed_) return;

    net::NetworkClient& client = net::NetworkClient::Current();
    if (!client.InRoom() || !view || view->ViewId() == 0) {
        destroyed_ = true;
        engine::Destroy(&gameObject());
        return;
    }
    if (client.IsMasterClient()) {
        destroyed_ = true;
        client.Destroy(&gameObject());
        return;
    }
    // Its controller hands it to the master client once more; the master destroys it on the first
    // call it accepts (a peer that becomes master later does so on the next one).
    if (view->IsMine() && master != 0) GetComponent<net::NetworkView>()->TransferOwnership(master);
}

}  // namespace game::bots
