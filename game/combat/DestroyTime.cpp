/*
 * Schedules the removal of its object: a plain delayed destroy locally, or a routine that waits
 * and then decides by room state and ownership.
 */
#include "game/combat/DestroyTime.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/routine/Routine.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"

namespace game {
namespace {

engine::Routine DestroyOverNetworkAfter(engine::GameObject* object, float seconds) {
    // The object can be destroyed by something else during the wait, so a reference is held and
    // checked again afterwards.
    engine::Ref<engine::GameObject> target = object;
    co_yield engine::Wait::Seconds(seconds);
    engine::GameObject* o = target.Get();
    if (!o) co_return;
    net::NetworkClient& client = net::NetworkClient::Current();
    // Outside a room there is no peer to inform, so the object is destroyed locally.
    if (!client.InRoom()) {
        engine::Destroy(o);
        co_return;
    }
    // Only the peer that may destroy it does; the others wait for its destruction to arrive.
    const net::NetworkView* view = o->GetComponent<net::NetworkView>();
    if (view && view->IsMine()) client.Destroy(o);
}

}  // namespace

void DestroyTime::Start() {
    // Keeps a repeated Start from scheduling a second removal.
    if (started_) return;
    started_ = true;
    if (NetworkDestroy) {
        StartRoutine(DestroyOverNetworkAfter(&gameObject(), time));
    } else {
        engine::Destroy(&gameObject(), time);
    }
}

}  // namespace game
