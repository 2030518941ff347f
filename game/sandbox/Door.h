#pragma once
// Door: a door of the map on a scene network view, worked by an InteractableButton. The view's
// controller (the master client for a scene view) owns the door's state: it toggles isOpen and
// streams it; every other copy that reads a different value toggles its own door the same way.
// A press on a peer that does not control the door is sent to the controller ("ToggleDoor"),
// which toggles it for everybody. When a player enters the room the controller tells it the
// door's state at once ("DoorState"): the newcomer may take the master client's role, and with
// it the door, before any stream reached it, and would otherwise shut an open door for all.
//
// Toggling stops a running swing and turns doorTransform to the local Euler angles openRot (now
// open) or closeRot (now closed) over animDuration seconds, shaped by easeCurve; the swing ends
// exactly on those angles.

#include "platform/engine/anim/AnimationCurve.h"
#include "platform/engine/anim/Tween.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Vector3.h"
#include "platform/net/view/NetworkObserved.h"

namespace engine {
class Transform;
}
namespace net {
struct Player;
struct RpcInfo;
}  // namespace net

namespace game {

class InteractableButton;

class Door : public engine::Component, public net::INetworkObserved {
public:
    // The remote call that carries a press to the door's controller.
    static constexpr const char* kToggleDoor = "ToggleDoor";
    // The remote call by which the controller tells players who enter the room whether it is open.
    static constexpr const char* kDoorState = "DoorState";

    float animDuration = 0.5f;  // seconds
    engine::AnimationCurve easeCurve = engine::AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
    engine::Ref<engine::Transform> doorTransform;
    engine::Vector3 openRot;   // local Euler angles, degrees
    engine::Vector3 closeRot;  // local Euler angles, degrees
    engine::Ref<InteractableButton> button;
    bool isOpen = false;
    engine::TweenHandle doorTween;

    // The button's click: toggles the door here when this peer controls it, else asks the
    // controller to.
    void Press();
    // Flips isOpen and swings the door to match.
    void OpenDoor();
    // "ToggleDoor": on the controller, a press made on another peer of the room.
    void RpcToggleDoor(const net::RpcInfo& info);
    // "DoorState": from the controller only, on the other copies: the door as it is.
    void RpcDoorState(bool open, const net::RpcInfo& info);

    void Start() override;
    void OnDestroy() override;
    void OnNetworkWrite(net::StreamWriter& stream) override;
    void OnNetworkRead(net::StreamReader& stream, const net::StreamInfo& info) override;

private:
    bool Controls() const;
    void OnPlayerEntered(const net::Player& player);
};

// Makes "ToggleDoor" reachable in the current world.
void RegisterDoorVocabulary();

}  // namespace game
