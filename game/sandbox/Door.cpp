/*
 * Swings a door between two sets of angles and keeps its copies in step. One copy controls the
 * door: a press elsewhere becomes a remote call to it, and its state travels back through the
 * stream and, when a player enters, through a remote call. Every path ends in OpenDoor, which
 * toggles, so the paths that carry a state compare it with isOpen first.
 */
#include "game/sandbox/Door.h"

#include <cmath>

#include "game/sandbox/InteractableButton.h"
#include "platform/engine/anim/Tweens.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"
#include "platform/net/view/RemoteCalls.h"
#include "platform/net/view/StateStream.h"

namespace game {

void RegisterDoorVocabulary() {
    net::RemoteCalls::Register<Door>(Door::kToggleDoor, &Door::RpcToggleDoor);
    net::RemoteCalls::Register<Door>(Door::kDoorState, &Door::RpcDoorState);
}

void Door::Start() {
    if (InteractableButton* b = button.Get()) b->OnClick.Add(engine::Delegate<>::Bind<&Door::Press>(this));
    net::NetworkClient::Current().playerEntered.AddUnique(
        engine::Delegate<const net::Player&>::Bind<&Door::OnPlayerEntered>(this));
}

void Door::OnDestroy() {
    if (InteractableButton* b = button.Get()) b->OnClick.Remove(engine::Delegate<>::Bind<&Door::Press>(this));
    net::NetworkClient::Current().playerEntered.Remove(
        engine::Delegate<const net::Player&>::Bind<&Door::OnPlayerEntered>(this));
    // Stops a swing in progress, so the tween does not outlive the door component.
    doorTween.Kill();
}

bool Door::Controls() const {
    const net::NetworkView* view = GetComponent<net::NetworkView>();
    // A door without a view is purely local and controls itself.
    return !view || view->IsMine();
}

void Door::Press() {
    if (Controls()) {
        OpenDoor();
        return;
    }
    // Not null here: without a view Controls is true and Press has already returned.
    net::NetworkView* view = GetComponent<net::NetworkView>();
    const net::RoomClient& client = net::NetworkClient::Current().Client();
    // A scene view with no owner of its own is run by the master client.
    const bool master = view->Controller() == client.MasterActor();
    view->Rpc(kToggleDoor, master ? net::msg::RpcTarget::MasterClient : net::msg::RpcTarget::Others);
}

void Door::RpcToggleDoor(const net::RpcInfo& info) {
    // Only the controller acts; a press that reached another copy (the role moved on the way)
    // is dropped, and so is one from somebody who is no longer in the room.
    if (!Controls()) return;
    if (!net::NetworkClient::Current().Client().FindPlayer(info.sender)) return;
    OpenDoor();
}

void Door::OnPlayerEntered(const net::Player&) {
    if (!Controls()) return;
    // Goes to all the others, not just the newcomer; copies that already agree ignore it.
    if (net::NetworkView* view = GetComponent<net::NetworkView>())
        view->Rpc(kDoorState, net::msg::RpcTarget::Others, isOpen);
}

void Door::RpcDoorState(bool open, const net::RpcInfo& info) {
    const net::NetworkView* view = GetComponent<net::NetworkView>();
    // Accepts the state from the controller alone, and never on the controlling copy.
    if (!view || view->IsMine() || info.sender != view->Controller()) return;
    if (open != isOpen) OpenDoor();
}

void Door::OpenDoor() {
    doorTween.Kill();
    // Flips as the swing begins, so a press halfway through turns the door back.
    isOpen = !isOpen;
    engine::Transform* door = doorTransform.Get();
    if (!door) return;
    const engine::Vector3 end = isOpen ? openRot : closeRot;
    // Written as a negation so that NaN is caught too; zero, negative, NaN and infinite durations
    // set the angles at once.
    if (!(animDuration > 0.f) || !std::isfinite(animDuration)) {
        door->SetLocalEulerAngles(end);
        return;
    }
    // The callback holds a Ref, not the raw pointer, because the transform may be destroyed before
    // the swing ends.
    engine::Ref<engine::Transform> target = door;
    doorTween =
        engine::Tweens::LocalRotate(*door, end, animDuration).SetEase(easeCurve).OnComplete([target, end] {
            // The curve may end a little off 1: the door rests on its angles exactly.
            if (target) target->SetLocalEulerAngles(end);
        });
}

void Door::OnNetworkWrite(net::StreamWriter& stream) {
    stream.SendNext(net::Value(isOpen));
}

void Door::OnNetworkRead(net::StreamReader& stream, const net::StreamInfo&) {
    net::Value value;
    if (!stream.ReceiveNext(value)) return;
    const bool* open = value.TryGet<bool>();
    // Without the comparison, repeated reads of an unchanged state would keep toggling the door.
    if (open && *open != isOpen) OpenDoor();
}

}  // namespace game
