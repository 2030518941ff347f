/*
 * Decides who sits in a vehicle and keeps the peers agreed on it. A character in the entry zone
 * becomes curPlayer; GetIn obtains ownership of the view, at once or by request, and CompleteGetIn
 * swaps the character for the vehicle, which GetOut reverses. canDrive says that the local player
 * drives, while occupied and driver are the shared state that the taken and free messages set on
 * each peer. The peer controlling the view answers requests, and the master client informs joiners
 * and frees seats whose driver left.
 */
#include "game/vehicles/VehicleSeat.h"

#include <string>

#include "game/combat/PlayerManager.h"
#include "game/common/FindObject.h"
#include "game/common/LocalCalls.h"
#include "game/common/NetworkNames.h"
#include "game/common/PropiertiesKeys.h"
#include "game/match/GameManager.h"
#include "game/sandbox/GraviGun.h"
#include "game/vehicles/ExitPlayerPoints.h"
#include "game/vehicles/IsInsideObject.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/ui/Button.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"

namespace game {
namespace {

net::NetworkClient& Net() {
    return net::NetworkClient::Current();
}

// The HUD switches of the seat table. The enter buttons are never shown by a table: only an entry zone shows
// its vehicle's enter button, to a character standing in it. The car shows its leave button with
// its controls: without it a touch screen had no way out of the car.
constexpr HudSwitch kCarIn[] = {
    {"CarControlls", true}, {"Leave Car", true},  {"JoyStick", false},  {"CarKeys", false},
    {"SniperPanel", false}, {"SniperAim", false}, {"PlaneKeys", false}, {"HeliKeys", false},
    {"Aim", false},         {"Sit", false},       {"Fire", false},      {"Reload", false},
    {"Jump", false},        {"Weapons", false},   {"Remove", false},    {"SpawnMenuButton", false},
};
// Whatever a get-in table hides stays hidden on foot unless its get-out table or other code shows
// it again, so edit the two as a pair.
constexpr HudSwitch kCarOut[] = {
    {"CarControlls", false}, {"Leave Car", false}, {"JoyStick", true}, {"CarKeys", false},
    {"Aim", true},           {"Sit", true},        {"Fire", true},     {"Reload", true},
    {"Jump", true},          {"Weapons", true},    {"Remove", true},   {"SpawnMenuButton", true},
};
constexpr HudSwitch kHeliIn[] = {
    {"SniperPanel", false}, {"SniperAim", false},  {"PlaneKeys", false}, {"HeliKeys", false},
    {"CarKeys", false},     {"JoyStick", false},   {"Leave Heli", true}, {"Heli Controls", true},
    {"Aim", false},         {"Sit", false},        {"Fire", false},      {"Reload", false},
    {"Jump", false},        {"NextWeapon", false}, {"Remove", false},    {"SpawnMenuButton", false},
};
constexpr HudSwitch kHeliOut[] = {
    {"JoyStick", true},   {"Leave Heli", false}, {"Heli Controls", false},  {"Aim", true},
    {"Sit", true},        {"Fire", true},        {"Reload", true},          {"Jump", true},
    {"NextWeapon", true}, {"Remove", true},      {"SpawnMenuButton", true},
};
constexpr HudSwitch kPlaneIn[] = {
    {"JoyStick", false},   {"SniperPanel", false}, {"SniperAim", false},       {"PlaneKeys", false},
    {"HeliKeys", false},   {"CarKeys", false},     {"Leave Plane", true},      {"Aim", false},
    {"Sit", false},        {"Fire", false},        {"Reload", false},          {"Jump", false},
    {"NextWeapon", false}, {"Remove", false},      {"SpawnMenuButton", false},
};
constexpr HudSwitch kPlaneOut[] = {
    {"JoyStick", true}, {"Leave Plane", false},    {"Aim", true},  {"Sit", true},
    {"Fire", true},     {"Reload", true},          {"Jump", true}, {"NextWeapon", true},
    {"Remove", true},   {"SpawnMenuButton", true},
};

// Adds the Button when the HUD object has none, so null means that the object itself was not
// found.
engine::Button* HudButton(const char* name) {
    engine::GameObject* o = FindObject::FindHud(name);
    if (!o) return nullptr;
    if (engine::Button* button = o->GetComponent<engine::Button>()) return button;
    return &o->AddComponent<engine::Button>();
}

}  // namespace

// This row has no camera child, so the car's camera is whatever SetVehicleCamera was given.
const SeatConfig kCarSeat{
    "CarKeys", "Leave Car", "carTaken", "carFree", nullptr, 1.f, SeatExitRule::FirstFreeExitPoint,
    false,     kCarIn,      kCarOut};
const SeatConfig kHeliSeat{
    "HeliKeys", "Leave Heli", "heliTaken", "heliFree", "Heli Camera", 0.7f, SeatExitRule::RespawnOrBackUp,
    true,       kHeliIn,      kHeliOut};
const SeatConfig kPlaneSeat{
    "PlaneKeys", "Leave Plane", "planeTaken", "planeFree", "Plane Camera", 1.f, SeatExitRule::RespawnOrBackUp,
    true,        kPlaneIn,      kPlaneOut};

// A name the HUD does not have is skipped, so one table can serve HUDs that lack some of its
// entries.
void SetHudActive(const char* name, bool show) {
    if (engine::GameObject* o = FindObject::FindHud(name)) o->SetActive(show);
}

void ApplyHudSwitches(std::span<const HudSwitch> switches) {
    for (const HudSwitch& s : switches)
        SetHudActive(s.name, s.show);
}

net::NetworkView* VehicleSeat::View() const {
    return GetComponent<net::NetworkView>();
}

engine::GameObject* VehicleSeat::VehicleCamera() const {
    // A camera set explicitly wins over the child named in the seat row.
    if (camera_) return camera_.Get();
    if (!config_->cameraChild) return nullptr;
    return FindObject::Find(&gameObject(), config_->cameraChild);
}

void VehicleSeat::SetVehicleCamera(engine::GameObject* camera) {
    camera_ = camera;
}

void VehicleSeat::ActivateVehicleCamera(bool active) {
    if (engine::GameObject* camera = VehicleCamera()) camera->SetActive(active);
}

// ----- lifecycle -----

void VehicleSeat::Awake() {
    if (net::NetworkView* view = View()) {
        // The handler holds a Ref instead of this, so a request arriving after the seat is
        // destroyed is refused rather than run on a dead object.
        engine::Ref<VehicleSeat> self = this;
        view->SetOwnershipRequestHandler([self](std::int32_t requester) {
            VehicleSeat* seat = self.Get();
            return seat != nullptr && seat->OwnershipRequestAnswer(requester);
        });
    }
}

void VehicleSeat::OnEnable() {
    // The flag makes enabling and disabling repeatable: a second subscription would handle each
    // network event twice.
    if (subscribed_) return;
    subscribed_ = true;
    net::NetworkClient& net = Net();
    net.playerEntered += engine::Delegate<const net::Player&>::Bind<&VehicleSeat::OnPlayerEntered>(this);
    net.playerLeft += engine::Delegate<const net::Player&>::Bind<&VehicleSeat::OnPlayerLeft>(this);
    net.masterSwitched += engine::Delegate<std::int32_t>::Bind<&VehicleSeat::OnMasterSwitched>(this);
    net.ownershipChanged +=
        engine::Delegate<const net::event::OwnershipChanged&>::Bind<&VehicleSeat::OnOwnershipChanged>(this);
    net.ownershipRefused +=
        engine::Delegate<const net::event::OwnershipRefused&>::Bind<&VehicleSeat::OnOwnershipRefused>(this);
    // Exit points may be added after the vehicle's own components: AddExitPoint subscribes those.
    for (const engine::Ref<ExitPlayerPoints>& point : _exitPlayerPoints)
        if (point)
            point->OnChangeState.AddUnique(engine::Delegate<>::Bind<&VehicleSeat::OnExitPointChanged>(this));
}

// Mirrors OnEnable, so an event added there must be removed here, or it would call into a
// destroyed seat. OnDestroy calls this too, and the flag makes a second run do nothing.
void VehicleSeat::OnDisable() {
    if (!subscribed_) return;
    subscribed_ = false;
    net::NetworkClient& net = Net();
    net.playerEntered -= engine::Delegate<const net::Player&>::Bind<&VehicleSeat::OnPlayerEntered>(this);
    net.playerLeft -= engine::Delegate<const net::Player&>::Bind<&VehicleSeat::OnPlayerLeft>(this);
    net.masterSwitched -= engine::Delegate<std::int32_t>::Bind<&VehicleSeat::OnMasterSwitched>(this);
    net.ownershipChanged -=
        engine::Delegate<const net::event::OwnershipChanged&>::Bind<&VehicleSeat::OnOwnershipChanged>(this);
    net.ownershipRefused -=
        engine::Delegate<const net::event::OwnershipRefused&>::Bind<&VehicleSeat::OnOwnershipRefused>(this);
    for (const engine::Ref<ExitPlayerPoints>& point : _exitPlayerPoints)
        if (point)
            point->OnChangeState.Remove(engine::Delegate<>::Bind<&VehicleSeat::OnExitPointChanged>(this));
}

void VehicleSeat::AddExitPoint(ExitPlayerPoints& point) {
    // A point added before OnEnable is subscribed there; one added later must be subscribed here.
    _exitPlayerPoints.emplace_back(&point);
    if (subscribed_)
        point.OnChangeState.AddUnique(engine::Delegate<>::Bind<&VehicleSeat::OnExitPointChanged>(this));
}

void VehicleSeat::OnDestroy() {
    // A vehicle destroyed under its driver (a wreck) leaves the on-foot HUD to whoever destroyed
    // it; its seat messages die with its view.
    OnDisable();
}

namespace {

// F also turns a prop the gravity gun holds: with one held, the key is the gun's.
bool HoldsAProp(const engine::GameObject& character) {
    const GraviGun* gun = character.GetComponentInChildren<GraviGun>(true);
    return gun && gun->Holding();
}

}  // namespace

void VehicleSeat::Update() {
    const double now = engine::Time::UnscaledTime();
    // An unanswered request expires, which brings the enter button back for a player still
    // standing in the zone.
    if (requesting_ && now - requestedAt_ > kRequestWaitSeconds) {
        requesting_ = false;
        RefreshZoneHud();
    }
    // A promised seat that was not taken in time is open to other requesters again.
    if (grantedTo_ != 0 && now - grantedAt_ > kGrantHoldSeconds) grantedTo_ = 0;
    if (engine::Input::GetButtonDown(kSeatButton)) {
        // The same key gets in and out. The branches exclude each other, so one press cannot do
        // both.
        if (canDrive) {
            GetOut();
        } else if (curPlayer && !occupied && !HoldsAProp(*curPlayer)) {
            GetIn();
        }
    }
}

void VehicleSeat::FixedUpdate() {
    // The controller simulates the vehicle; every other copy follows its stream.
    net::NetworkView* view = View();
    engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
    // Outside a room nobody streams the vehicle, so its body is left as it is.
    if (!view || !body || !Net().InRoom()) return;
    const bool kinematic = !view->IsMine();
    if (body->IsKinematic() != kinematic) body->SetIsKinematic(kinematic);
}

// ----- the entry zone -----

bool VehicleSeat::IsLocalLiveCharacter(const engine::GameObject* character) const {
    if (!character || !character->ActiveInHierarchy() || !character->CompareTag(names::kPlayerTag))
        return false;
    const net::NetworkView* view = character->GetComponent<net::NetworkView>();
    if (!view) return false;
    net::NetworkClient& net = Net();
    // Other peers' characters touch the trigger on this machine too. In a room just the character
    // owned by the local actor counts; outside one, ownership is not asked.
    if (net.InRoom() && (view->IsRoomView() || view->Owner() != net.LocalActor())) return false;
    // When the match manager knows the current player, an older character that is being replaced
    // is turned away.
    if (const GameManager* manager = GameManager::Instance();
        manager && manager->player && manager->player.Get() != character)
        return false;
    const PlayerManager* life = character->GetComponent<PlayerManager>();
    // A character without a PlayerManager counts as alive.
    return !life || !life->IsDead();
}

void VehicleSeat::ZoneEnter(engine::GameObject& character) {
    // While driving, the zone must not claim a character, since curPlayer and the HUD belong to
    // the getting-in steps.
    if (canDrive || !IsLocalLiveCharacter(&character)) return;
    if (curPlayer.Get() == &character) return;  // already standing here
    curPlayer = &character;
    RefreshZoneHud();
}

void VehicleSeat::ZoneExit(engine::GameObject& character) {
    // A character destroyed in the zone reads null by the time its exit arrives.
    const bool standing = curPlayer.Get() == &character || (!curPlayer && zoneShown_);
    // Someone else leaving the zone must not clear the player who still stands in it.
    if (!standing) return;
    curPlayer = nullptr;
    zoneShown_ = false;
    // The driving HUD is up by then, and its lock sign is governed by RefreshLockHud.
    if (canDrive) return;
    SetHudActive(config_->enterButton, false);
    SetHudActive(kCarLocked, false);
}

// Vehicles with the same seat row share these HUD buttons. Clearing first drops the handlers of
// the vehicle bound before, so a click reaches this one alone.
void VehicleSeat::BindButtons() {
    if (engine::Button* enter = HudButton(config_->enterButton)) {
        enter->onClick.Clear();
        enter->onClick.Add(engine::Delegate<>::Bind<&VehicleSeat::GetIn>(this));
    }
    if (engine::Button* leave = HudButton(config_->leaveButton)) {
        leave->onClick.Clear();
        leave->onClick.Add(engine::Delegate<>::Bind<&VehicleSeat::GetOut>(this));
    }
}

// Gives three pictures: a free seat shows the enter button, an occupied one shows the lock, and
// one being requested shows neither.
void VehicleSeat::RefreshZoneHud() {
    if (canDrive || !curPlayer) return;
    const bool free = !occupied && !requesting_;
    zoneShown_ = true;
    SetHudActive(config_->enterButton, free);
    SetHudActive(kCarLocked, occupied);
    if (free) BindButtons();
}

// ----- exit points -----

bool VehicleSeat::AnyExitPointFree() const {
    if (_exitPlayerPoints.empty()) return true;
    // A destroyed exit point reads null and counts as not free.
    for (const engine::Ref<ExitPlayerPoints>& point : _exitPlayerPoints)
        if (point && point->IsFree()) return true;
    return false;
}

void VehicleSeat::OnExitPointChanged() {
    RefreshLockHud();
}

void VehicleSeat::RefreshLockHud() {
    // One "Car Locked" serves every vehicle: only the one the local player drives writes it here.
    if (!canDrive || config_->exitRule != SeatExitRule::FirstFreeExitPoint) return;
    SetHudActive(kCarLocked, !AnyExitPointFree());
}

// Returns false, with position untouched, when the car rule finds no free point; the other rule
// always finds a place.
bool VehicleSeat::ExitPosition(engine::Vector3& position) const {
    if (config_->exitRule == SeatExitRule::FirstFreeExitPoint) {
        for (const engine::Ref<ExitPlayerPoints>& point : _exitPlayerPoints) {
            if (point && point->IsFree()) {
                position = point->transform().Position();
                return true;
            }
        }
        return false;
    }
    engine::GameObject* respawn = FindObject::Find(&gameObject(), "Respawn");
    engine::GameObject* backUp = FindObject::Find(&gameObject(), "BackUpRespawn");
    const IsInsideObject* probe = respawn ? respawn->GetComponent<IsInsideObject>() : nullptr;
    // A blocked "Respawn" gives way only if "BackUpRespawn" exists. With no backup the blocked one
    // is still used, and the backup's own probe is not asked. With neither child, the pilot
    // appears 2 units above the vehicle.
    if (respawn && !(probe && probe->InsideObject() && backUp)) {
        position = respawn->transform().Position();
        return true;
    }
    if (backUp) {
        position = backUp->transform().Position();
        return true;
    }
    position = transform().Position() + engine::Vector3::Up() * 2.f;
    return true;
}

// ----- getting in -----

void VehicleSeat::GetIn() {
    // requesting_ stops a second click from sending another request while the first is under way.
    if (occupied || canDrive || requesting_) return;
    if (!IsLocalLiveCharacter(curPlayer.Get())) return;
    net::NetworkView* view = View();
    net::NetworkClient& net = Net();
    // With no view or no room there is nobody to ask, so the seat is taken directly.
    if (!view || !net.InRoom()) {
        CompleteGetIn();
        return;
    }
    // True while this peer's promise of the seat to a requester still holds; 0 means that nobody
    // was promised it.
    const bool granted = grantedTo_ != 0 && engine::Time::UnscaledTime() - grantedAt_ <= kGrantHoldSeconds;
    // Ownership is taken before CompleteGetIn sends the taken message, because OnTaken compares
    // the sender with the view's owner.
    if (view->IsMine() && !granted) {
        // This peer arbitrates the seat itself: it takes it at once.
        view->TransferOwnership(net.LocalActor());
        CompleteGetIn();
        return;
    }
    // The promised player's taken message has not arrived yet, so the lock is shown here without
    // waiting for occupied.
    if (granted) {
        SetHudActive(config_->enterButton, false);
        SetHudActive(kCarLocked, true);
        return;
    }
    // Set before the request goes out, since both answer handlers ignore events unless it is set.
    requesting_ = true;
    requestedAt_ = engine::Time::UnscaledTime();
    SetHudActive(config_->enterButton, false);
    // A request that could not be sent will get no answer, so the zone HUD is restored now instead
    // of at the timeout.
    if (!view->RequestOwnership()) {
        requesting_ = false;
        RefreshZoneHud();
    }
}

// Runs where the view is controlled and lets the first requester win. If actor 3 was granted the
// seat, actor 5 is refused until kGrantHoldSeconds have passed, while actor 3 may ask again and
// renews the hold.
bool VehicleSeat::OwnershipRequestAnswer(std::int32_t requester) {
    if (occupied || canDrive || requesting_) return false;
    const double now = engine::Time::UnscaledTime();
    if (grantedTo_ != 0 && grantedTo_ != requester && now - grantedAt_ <= kGrantHoldSeconds) return false;
    grantedTo_ = requester;
    grantedAt_ = now;
    return true;
}

void VehicleSeat::OnOwnershipChanged(const net::event::OwnershipChanged& e) {
    net::NetworkView* view = View();
    // Ownership events for other views arrive here too. The requesting_ test also skips transfers
    // that this seat did not ask for, such as the one GetIn makes itself.
    if (!view || e.viewId != view->ViewId() || !requesting_) return;
    if (e.owner != Net().LocalActor()) return;  // someone else's grant: our refusal follows
    requesting_ = false;
    // The player may have walked off or died while waiting. The view then goes back, or this peer
    // would keep an empty vehicle.
    if (!occupied && IsLocalLiveCharacter(curPlayer.Get())) {
        CompleteGetIn();
    } else {
        GiveBack();
    }
}

void VehicleSeat::OnOwnershipRefused(const net::event::OwnershipRefused& e) {
    net::NetworkView* view = View();
    if (!view || e.viewId != view->ViewId() || !requesting_) return;
    requesting_ = false;
    // Someone else was quicker: the player stays outside and is told so.
    if (curPlayer) {
        // The winner's taken message may still be on its way, so the lock is shown without asking
        // occupied.
        SetHudActive(config_->enterButton, false);
        SetHudActive(kCarLocked, true);
    }
}

// Owner 0 stands for the room. The owner test keeps this from giving away a view that another
// actor holds.
void VehicleSeat::GiveBack() {
    net::NetworkView* view = View();
    if (view && Net().InRoom() && view->Owner() == Net().LocalActor()) view->TransferOwnership(0);
}

// Turns the waiting character into the driver, once ownership is settled or there is nobody to
// ask. The character is needed for its camera and is destroyed late, after the vehicle's camera
// and controls are on. Without a character nothing changes.
void VehicleSeat::CompleteGetIn() {
    engine::GameObject* character = curPlayer.Get();
    if (!character) return;
    net::NetworkClient& net = Net();
    OnSeatEntering();
    driver = net.InRoom() ? net.LocalActor() : 0;
    if (net::NetworkView* view = View(); view && net.InRoom()) {
        net::Table properties;
        // Published as a player property so that the master can tell through AnyPlayerInVehicle
        // that the vehicle is in use, even if driver is out of date.
        properties.Set(PropiertiesKeys::CurVehicleViewId, net::Value(view->ViewId()));
        net.Client().SetPlayerProperties(net.LocalActor(), properties);
    }
    OnGetInPrepare();
    ApplyHudSwitches(config_->onGetIn);
    // The character's camera goes off before the vehicle's goes on, so the two are not active
    // together.
    if (PlayerManager* life = character->GetComponent<PlayerManager>(); life && life->camera)
        life->camera->SetActive(false);
    ActivateVehicleCamera(true);
    // Must be true before the taken message is sent. curPlayer is still set then, and if the
    // message is handled at once, RefreshZoneHud would show the lock to the driver.
    canDrive = true;
    // The body may still be kinematic from following another peer's stream; this frees it without
    // waiting for the next FixedUpdate.
    if (engine::Rigidbody* body = GetComponent<engine::Rigidbody>(); body && body->IsKinematic())
        body->SetIsKinematic(false);
    SendSeatMessage(config_->takenMessage);
    // The driver has no character while driving.
    if (!net.InRoom() || !net.Destroy(character)) engine::Destroy(character);
    // Clearing both makes ZoneExit ignore a late exit of the destroyed character.
    curPlayer = nullptr;
    zoneShown_ = false;
    SetEngineVolume(config_->engineVolume);
    // Needs canDrive set; for the car it shows at once whether the exits are blocked.
    RefreshLockHud();
}

// ----- getting out -----

void VehicleSeat::GetOut() {
    if (!canDrive) return;
    engine::Vector3 position;
    // The place is found before anything changes, so a driver whose exits are blocked stays seated
    // and sees the lock.
    if (!ExitPosition(position)) {
        RefreshLockHud();
        return;
    }
    OnSeatLeaving();
    // The view goes back to the room before LeaveSeat sends the free message. Receivers still
    // accept it, because OnFree checks the sender against driver and not against the view's owner.
    ReleaseSeat(true);
    const auto newCharacter = [&] {
        const engine::Quaternion none = engine::Quaternion::Identity();
        // The manager replaces the local character when there is one; without it the character is
        // created over the network or, outside a room, locally.
        if (GameManager* manager = GameManager::Instance()) {
            manager->ReplaceLocalCharacter(kSeatCharacterTemplate, position, none);
        } else if (Net().InRoom()) {
            Net().Instantiate(kSeatCharacterTemplate, position, none);
        } else {
            engine::Templates::Instantiate(kSeatCharacterTemplate, position, none);
        }
    };
    // The car frees its seat before the new character exists, the others after.
    if (config_->exitRule == SeatExitRule::FirstFreeExitPoint) {
        LeaveSeat();
        newCharacter();
    } else {
        newCharacter();
        LeaveSeat();
    }
}

// Needs no exit place and creates no character: the caller destroys the vehicle and respawns the
// player. It must run first, while the view can still send the free message.
void VehicleSeat::GetOutOfWreck() {
    if (!canDrive) return;
    OnSeatLeaving();
    // The vehicle stays this peer's until its driver destroys it.
    ReleaseSeat(false);
    LeaveSeat();
}

// Undoes the shared and HUD side of driving; LeaveSeat then undoes the vehicle's own side, and
// canDrive stays true until that point.
void VehicleSeat::ReleaseSeat(bool giveBack) {
    net::NetworkClient& net = Net();
    net::NetworkView* view = View();
    if (view && net.InRoom()) {
        // Back to the room: the master client controls a parked vehicle, whoever that is.
        if (giveBack) view->TransferOwnership(0);
        net::Table properties;
        // The value -1 tells other peers that this player is in no vehicle; AnyPlayerInVehicle
        // would otherwise keep finding this view's id.
        properties.Set(PropiertiesKeys::CurVehicleViewId, net::Value(std::int32_t{-1}));
        net.Client().SetPlayerProperties(net.LocalActor(), properties);
    }
    ApplyHudSwitches(config_->onGetOut);
    // The get-out tables have no entry for the lock sign, so it is switched off separately.
    SetHudActive(kCarLocked, false);
}

void VehicleSeat::LeaveSeat() {
    // canDrive is still true here, so a free message handled at once leaves the zone HUD alone.
    SendSeatMessage(config_->freeMessage);
    ActivateVehicleCamera(false);
    curPlayer = nullptr;
    SetEngineVolume(0.f);
    canDrive = false;
    // The vehicle's own shutdown comes last and finds canDrive already false.
    OnGetOutShutDown();
}

// ----- seat messages -----

void VehicleSeat::SendSeatMessage(const char* message) {
    net::NetworkView* view = View();
    if (!view) return;
    // The message goes to the sender as well, so the driver's own occupied and driver are set by
    // the same handlers as on other peers. Outside a room the handler is called directly.
    if (Net().InRoom()) {
        view->Rpc(message, net::msg::RpcTarget::All);
    } else {
        InvokeLocally(*view, message);
    }
}

// Accepts the message from the view's owner, or from the master client while that owner is in the
// room. With a view owned by actor 4 and actor 1 as master, messages from 4 and 1 count and one
// from actor 2 is logged and dropped.
void VehicleSeat::OnTaken(const net::RpcInfo& info) {
    net::NetworkClient& net = Net();
    net::NetworkView* view = View();
    if (!view) return;
    std::int32_t owner = view->Owner();
    if (net.InRoom()) {
        const net::RoomClient& room = net.Client();
        const bool fromOwner = owner != 0 && info.sender == owner;
        // The master client tells joiners about a seat whose owner is in the room.
        const bool announced = info.sender == room.MasterActor() && owner != 0 && room.FindPlayer(owner);
        if (!fromOwner && !announced) {
            engine::Log::Warning("vehicle: ignored '" + std::string(config_->takenMessage) + "' from actor " +
                                 std::to_string(info.sender) + ", who does not own view " +
                                 std::to_string(view->ViewId()));
            return;
        }
    } else {
        // Outside a room there is no ownership to check, so the sender is taken as the driver.
        owner = info.sender;
    }
    occupied = true;
    // The owner is stored, not the sender, because an announcement to joiners comes from the
    // master client and not from the driver.
    driver = owner;
    // The promise is settled once somebody sits in the vehicle.
    grantedTo_ = 0;
    RefreshZoneHud();
}

void VehicleSeat::OnFree(const net::RpcInfo& info) {
    net::NetworkClient& net = Net();
    if (net.InRoom()) {
        const net::RoomClient& room = net.Client();
        // Compared with driver because the view may already be back with the room, with owner 0,
        // when this arrives.
        const bool fromDriver = driver != 0 && info.sender == driver;
        // The master may free a seat only when its driver has left or none is known. A joiner
        // starts with no driver, so the master's free message passes there.
        const bool driverGone = driver == 0 || !room.FindPlayer(driver);
        const bool fromMaster = info.sender == room.MasterActor() && driverGone;
        if (!fromDriver && !fromMaster) {
            engine::Log::Warning("vehicle: ignored '" + std::string(config_->freeMessage) + "' from actor " +
                                 std::to_string(info.sender) + ", who is not the driver");
            return;
        }
    }
    occupied = false;
    driver = 0;
    // A player still waiting in the zone gets the enter button back.
    RefreshZoneHud();
}

bool VehicleSeat::DriverInRoom() const {
    return driver != 0 && Net().Client().FindPlayer(driver) != nullptr;
}

// Asks the players' published properties, a second source beside driver, which may be unset or out
// of date.
bool VehicleSeat::AnyPlayerInVehicle() const {
    const net::NetworkView* view = View();
    if (!view) return false;
    for (const net::Player& player : Net().Client().Players()) {
        const net::Value* value = player.properties.Find(PropiertiesKeys::CurVehicleViewId);
        // A missing property or one of another type counts as being in no vehicle, as does 0.
        const std::int32_t* id = value ? value->TryGet<std::int32_t>() : nullptr;
        if (id && *id != 0 && *id == view->ViewId()) return true;
    }
    return false;
}

void VehicleSeat::FreeIfDriverGone() {
    // Runs on each peer, but only the master sends, so the room gets one free message. Either sign
    // of a driver, the actor in the room or a player's published view id, keeps the seat taken.
    if (!occupied || !Net().IsMasterClient() || DriverInRoom() || AnyPlayerInVehicle()) return;
    SendSeatMessage(config_->freeMessage);
}

void VehicleSeat::OnPlayerEntered(const net::Player&) {
    if (!Net().IsMasterClient()) return;
    // A joiner missed the earlier seat messages, so the master repeats the current state. Peers
    // that already have it just set the same values again.
    SendSeatMessage(occupied ? config_->takenMessage : config_->freeMessage);
}

void VehicleSeat::OnPlayerLeft(const net::Player& player) {
    // Other players leaving do not touch the seat; only its driver's departure can free it.
    if (!occupied || player.actor != driver) return;
    FreeIfDriverGone();
}

void VehicleSeat::OnMasterSwitched(std::int32_t master) {
    // A new master client frees what a departed driver left behind (the old master may have been
    // that driver).
    if (master == Net().LocalActor()) FreeIfDriverGone();
}

}  // namespace game
