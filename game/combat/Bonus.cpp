/*
 * Turns the creation data of a networked pick-up into a type and a claimed spawn point, then
 * handles its collection. Start validates the data and reserves the point with BonusManager, and
 * OnDestroy gives the point back. A touch applies the effect on the peer that owns the character,
 * and PickUp then hides the models on each peer it reaches and lets the master client destroy the
 * object.
 */
#include "game/combat/Bonus.h"

#include "game/combat/BonusManager.h"
#include "game/combat/PlayerManager.h"
#include "game/common/NetworkNames.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"

namespace game {
namespace {

// [int type, int point] with the type a BonusType and the point one of the manager's.
bool ReadData(const net::Value& data, const BonusManager* manager, std::int32_t& type, std::int32_t& point) {
    const net::Array* items = data.TryGet<net::Array>();
    if (!items || items->size() != 2) return false;
    const std::int32_t* t = (*items)[0].TryGet<std::int32_t>();
    const std::int32_t* p = (*items)[1].TryGet<std::int32_t>();
    if (!t || !p || *t < 0 || *t >= kBonusTypeCount) return false;
    if (!manager || *p < 0 || static_cast<std::size_t>(*p) >= manager->spawn_points.size()) return false;
    // The outputs are written only after every check has passed, so on failure the caller's
    // defaults stay as they were.
    type = *t;
    point = *p;
    return true;
}

}  // namespace

void Bonus::Start() {
    const net::NetworkView* view = GetComponent<net::NetworkView>();
    BonusManager* manager = BonusManager::Instance();
    std::int32_t t = 0;
    std::int32_t p = -1;
    // AddBonus comes last in the chain because it reserves the point: bad data must not take one.
    // Without a view or a manager the bonus is invalid too.
    valid_ = view && ReadData(view->InstantiationData(), manager, t, p) && manager->AddBonus(p);
    // Remembers that this bonus holds a reservation. A duplicate rejected by AddBonus must not
    // free the point of the bonus already there when it is destroyed.
    counted_ = valid_;
    if (valid_) {
        type = static_cast<BonusType>(t);
        spawn_point = p;
    }
    for (std::size_t i = 0; i < visual_objects.size(); ++i)
        if (visual_objects[i]) visual_objects[i]->SetActive(valid_ && static_cast<std::int32_t>(i) == t);
    // Data that does not fit (or a point already taken) never becomes a bonus.
    if (!valid_ && net::NetworkClient::Current().IsMasterClient())
        net::NetworkClient::Current().Destroy(&gameObject());
}

void Bonus::OnDestroy() {
    if (!counted_) return;
    counted_ = false;
    if (BonusManager* manager = BonusManager::Instance()) manager->DeleteBonus(spawn_point);
}

void Bonus::OnTriggerEnter(engine::Collider& other) {
    Touch(other.gameObject());
}

void Bonus::Touch(engine::GameObject& other) {
    if (got || !valid_ || other.Tag() != names::kPlayerTag) return;
    PlayerManager* character = other.GetComponentInParent<PlayerManager>();
    // Each peer may see the same character enter the trigger; the ownership test leaves the effect
    // to the character's owner.
    if (!character || !character->IsOwner() || character->death || character->IsDead()) return;
    // Set before the remote call goes out, so a second collider of the same character cannot apply
    // the effect again.
    got = true;
    BonusManager::ApplyBonus(*character, static_cast<int>(type));
    net::NetworkView* view = GetComponent<net::NetworkView>();
    if (!view || !net::NetworkClient::Current().InRoom() || !view->Rpc("PickUp", net::msg::RpcTarget::All))
        PickUp(net::RpcInfo{});
}

void Bonus::PickUp(const net::RpcInfo&) {
    got = true;
    for (const auto& visual : visual_objects)
        if (visual) visual->SetActive(false);
    // A separate flag is needed because Touch has already set got by the time PickUp runs on the
    // collecting peer. Testing got here would keep a master client from destroying a bonus it
    // collected itself.
    if (destroying_) return;
    net::NetworkClient& client = net::NetworkClient::Current();
    if (client.InRoom() && client.IsMasterClient()) {
        destroying_ = true;
        client.Destroy(&gameObject());
    }
}

}  // namespace game
