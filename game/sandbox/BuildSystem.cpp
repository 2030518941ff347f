/*
 * Runs a placement preview on the player's machine and turns each placement into a request that
 * the master client judges. NewBuild makes the preview; Update then reads the keys, places,
 * follows the ground and last pulls an unsnapped or distant preview back in front of the camera.
 * ConfirmPlace hands a request to SpawnBuildObjectMaster directly on the master or outside a room,
 * and by remote call otherwise; both ways in pass Admit before Create. The placed pieces, the
 * pending list and the request times are the shared state behind the duplicate and rate checks.
 */
#include "game/sandbox/BuildSystem.h"

#include <cmath>

#include "framework/audio/Common.h"
#include "game/combat/HudPort.h"
#include "game/combat/PlayerManager.h"
#include "game/common/FindObject.h"
#include "game/common/NetworkNames.h"
#include "game/match/GameManager.h"
#include "game/sandbox/BuildPieces.h"
#include "game/sandbox/BuildPrefabType.h"
#include "game/sandbox/BuildPreview.h"
#include "game/social/GameInputChat.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/engine/ui/Text.h"
#include "platform/net/view/NetworkClient.h"
#include "platform/net/view/NetworkView.h"

namespace game {
namespace {

using engine::Vector3;

struct BuildState {
    engine::Ref<BuildSystem> instance;
};
// One slot per world, so that several worlds in one process each find their own build system
// through Instance.
engine::WorldLocal<BuildState> g_build;

// Compares the length, not its square, with 1: a length of 1.0005 passes and 1.01 does not. The
// all-zero quaternion has length 0 and fails, and the finite test catches NaN and infinite
// components.
bool IsUnit(const engine::Quaternion& q) {
    const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    return std::isfinite(n) && std::fabs(std::sqrt(n) - 1.f) <= BuildSystem::kUnitRotationTolerance;
}

// The faces count as inside. With the default area, centre y 50 and extent 150, heights from -100
// to 200 pass.
bool Inside(const engine::Bounds& area, const Vector3& p) {
    const Vector3 d = p - area.center;
    return std::fabs(d.x) <= area.extents.x && std::fabs(d.y) <= area.extents.y &&
           std::fabs(d.z) <= area.extents.z;
}

}  // namespace

BuildSystem* BuildSystem::Instance() {
    return g_build.Get().instance.Get();
}

void BuildSystem::Awake() {
    g_build.Get().instance = this;
    BuildToolsPort::Register(*this);
}

void BuildSystem::OnDestroy() {
    BuildToolsPort::Unregister(*this);
    // Clears the slot only while it still names this object, so that a system which took the slot
    // over in Awake stays reachable.
    if (g_build.Get().instance.Get() == this) g_build.Get().instance = nullptr;
    if (preview) engine::Destroy(preview.Get());
}

engine::GameObject* BuildSystem::LocalCharacter() const {
    GameManager* manager = GameManager::Instance();
    return manager ? manager->player.Get() : nullptr;
}

engine::Transform* BuildSystem::Camera() {
    if (!cam) {
        if (engine::GameObject* character = LocalCharacter())
            if (auto* life = character->GetComponent<PlayerManager>(); life && life->look_camera)
                cam = life->look_camera;
    }
    // The main camera is returned but not stored in cam, so later calls go on looking for the
    // character's own camera and switch to it once it exists.
    if (cam) return cam.Get();
    engine::Camera* main = engine::Camera::Main();
    return main ? &main->transform() : nullptr;
}

// ----- the preview -----

bool BuildSystem::NewBuild(const std::string& name) {
    const std::optional<std::string> path = build::PreviewPath(name);
    if (!path || !engine::Templates::Exists(*path)) {
        // A piece without a preview cannot be aimed: keep whatever was going on.
        Notice(kNoPreviewText);
        engine::Log::Warning("BuildSystem: no preview for the piece '" + name + "'");
        return false;
    }
    // Old previews are found by tag, not through `preview`, so a stray one that the field no
    // longer names goes too.
    for (engine::GameObject* old : engine::GameObject::FindGameObjectsWithTag(build::kPreviewTag))
        engine::Destroy(old);
    engine::GameObject* made =
        engine::Templates::Instantiate(*path, Vector3::Zero(), engine::Quaternion::Identity());
    Preview* script = made ? made->GetComponent<Preview>() : nullptr;
    if (!script) {
        if (made) engine::Destroy(made);
        Notice(kNoPreviewText);
        return false;
    }
    preview = made;
    previewScript = script;
    script->buildSystem = this;
    script->buildPrefabString = name;
    // Starts unsnapped, so a held "Fire" places nothing until the preview has snapped somewhere.
    script->SetSnapped(false);
    isBuilding = true;
    pauseBuilding = false;
    PutAtDefault();
    if (Hud* hud = HudPort::Current()) hud->HideSpawnMenu();
    ShowControls(true);
    return true;
}

void BuildSystem::ShowControls(bool shown) {
    if (engine::GameObject* controls = FindObject::FindHud(kControlsObject)) controls->SetActive(shown);
}

// Works without a preview too. Both references are cleared here, so the checks in Update and
// PlaceBuild see at once that there is nothing to place.
void BuildSystem::CancelBuild() {
    if (preview) engine::Destroy(preview.Get());
    preview = nullptr;
    previewScript = nullptr;
    isBuilding = false;
    pauseBuilding = false;
    ShowControls(false);
}

// PutAtDefault sets the angles outright, so a turn lasts only while the preview stays snapped.
void BuildSystem::Rotate() {
    if (preview) preview->transform().Rotate({0.f, kRotateStep, 0.f}, false);
}

void BuildSystem::PutAtDefault(float lower) {
    engine::Transform* camera = Camera();
    if (!preview || !camera) return;
    // The offset is in camera space but the lowering is along the world's up. A level, unscaled
    // camera at (0, 2, 0) facing +z puts the preview at (0, 1, 4) with the default distance of 4
    // and `lower` of 1.
    preview->transform().SetPosition(camera->TransformPoint({0.f, 0.f, distanceFromPlayer}) -
                                     Vector3::Up() * lower);
    preview->transform().SetEulerAngles({0.f, -90.f, 0.f});
}

void BuildSystem::Update() {
    // While a text field has the keyboard (the chat), R and G are letters.
    const bool typing = GameInputChat::AnyFieldTyping();
    if (isBuilding && !typing && engine::Input::GetKeyDown(engine::KeyCode::R)) Rotate();
    if (isBuilding && !typing && engine::Input::GetKeyDown(engine::KeyCode::G)) CancelBuild();

    // Held, not pressed: "Fire" keeps placing at the pace of BuildCooldown. After a placement at
    // 5.0 s with the default 0.1 the next needs a game time past 5.1 s. The time moves on even
    // when PlaceBuild declines because the room is full, which also spaces out its notice.
    if (preview && engine::Input::GetButton("Fire") && engine::Time::GameTime() > NextBuildTime &&
        previewScript && previewScript->GetSnapped()) {
        PlaceBuild();
        NextBuildTime = engine::Time::GameTime() + BuildCooldown;
    }

    if (isBuilding && preview) {
        // While paused the foundation ray is not cast, so the preview keeps its place until the
        // movement stick reaches the tolerance on either axis; the ray resumes on the next frame.
        if (pauseBuilding) {
            // An axis never goes past 1: a larger tolerance would keep the pause for ever.
            const float tolerance = std::fmin(stickTolerance, 1.f);
            if (std::fabs(engine::Input::GetAxis("Horizontal")) >= tolerance ||
                std::fabs(engine::Input::GetAxis("Vertical")) >= tolerance)
                pauseBuilding = false;
        } else {
            FoundationRay();
        }
    }

    engine::GameObject* character = LocalCharacter();
    if (preview && previewScript && character) {
        // Runs after the ray, so the distance limit has the last word over a snap made this frame.
        // At 9 m or more the preview is unsnapped, and the next check then carries it back to the
        // camera.
        if (Vector3::Distance(preview->transform().Position(), character->transform().Position()) >=
            kMaxPreviewDistance)
            previewScript->SetSnapped(false);
        if (!previewScript->GetSnapped()) PutAtDefault();
    }
}

// Moves foundations only; for other pieces it returns before touching the position or the snap.
void BuildSystem::FoundationRay() {
    if (!previewScript || !previewScript->isFoundation) return;
    engine::Transform* camera = Camera();
    if (!camera) return;
    const Vector3 forward = camera->Forward();
    engine::RaycastHit hit;
    // The preview sits on the ignore-raycast layer: the ray never stops on it.
    if (engine::Physics::Raycast(camera->Position() + forward * rayOffset, forward, hit, kRayLength,
                                 layer & ~build::Mask(build::kPreviewLayer),
                                 engine::QueryTriggerInteraction::Ignore) &&
        hit.collider && hit.collider->gameObject().Layer() == groundLayer) {
        preview->transform().SetPosition(hit.point);
        previewScript->ChangeColor();
        return;
    }
    previewScript->SetSnapped(false);
    PutAtDefault(0.f);
}

// ----- placing -----

void BuildSystem::PlaceBuild() {
    if (!preview || !previewScript) return;
    // A local check that spares a request and tells the player at once; Admit repeats it on the
    // master with that client's own count.
    if (BuildPrefabType::PlacedCount() >= kMaxPieces) {
        Notice(kRoomFullText);
        return;
    }
    // Place has to run before PutAtDefault, while the preview still stands where it was aimed.
    // Unsnapping afterwards means the next piece needs a new snap.
    previewScript->Place();
    previewScript->SetSnapped(false);
    PutAtDefault();
    if (!buildSound) return;
    if (engine::GameObject* character = LocalCharacter())
        if (auto* source = character->GetComponent<engine::AudioSource>())
            Korvi::AudioController::PlayClipOn(*source, buildSound);
}

void BuildSystem::ConfirmPlace(const std::string& path, const Vector3& position,
                               const engine::Quaternion& rotation, const std::string& type) {
    net::NetworkClient& net = net::NetworkClient::Current();
    // Marked before the request leaves, so SocketTaken answers true from this moment, without
    // waiting for the master.
    pending_.push_back({type, position, engine::Time::UnscaledTime()});
    if (!net.InRoom() || net.IsMasterClient()) {
        SpawnBuildObjectMaster(path, position, rotation);
    } else if (net::NetworkView* view = GetComponent<net::NetworkView>()) {
        // The type is not sent: the master looks it up in its own `pieces` from the path.
        view->Rpc(names::kSpawnBuildObjectMaster, net::msg::RpcTarget::MasterClient, path, position,
                  rotation);
    }
}

// Looks at two sources: pieces that already stand, and requests made here that may still be on
// their way. Pieces of different types may share a place. A request made at 10.0 s blocks its
// place until just before 12.0 s, then the place is free again unless the piece has arrived.
bool BuildSystem::SocketTaken(const std::string& type, const Vector3& position) const {
    for (const engine::Ref<BuildPrefabType>& piece : BuildPrefabType::Placed()) {
        if (!piece || piece->Type != type) continue;
        if (Vector3::Distance(piece->transform().Position(), position) <= kSamePlaceDistance) return true;
    }
    const double now = engine::Time::UnscaledTime();
    for (const Pending& p : pending_)
        if (now - p.since < kPendingSeconds && p.type == type &&
            Vector3::Distance(p.position, position) <= kSamePlaceDistance)
            return true;
    return false;
}

// ----- the master client -----

bool BuildSystem::Admit(const std::string& name, const Vector3& position, const engine::Quaternion& rotation,
                        std::int32_t sender, std::string& type) {
    net::NetworkClient& net = net::NetworkClient::Current();
    const auto refuse = [&](const std::string& why) {
        engine::Log::Warning("BuildSystem: refused to build '" + name + "' for actor " +
                             std::to_string(sender) + ": " + why);
        return false;
    };
    if (net.InRoom() && !net.IsMasterClient()) return refuse("not the master client");
    const std::optional<std::string> piece = build::PieceName(name);
    // A name that yields no piece name is mapped to pieces.end(), so one test covers both the
    // malformed and the unknown name.
    const auto known = piece ? pieces.find(*piece) : pieces.end();
    if (known == pieces.end() || !engine::Templates::Exists(name)) return refuse("not a building piece");
    if (!position.IsFinite()) return refuse("position is not finite");
    if (!Inside(buildArea, position)) return refuse("outside the building area");
    if (!IsUnit(rotation)) return refuse("rotation is not a unit rotation");

    const double now = engine::Time::UnscaledTime();
    // A sliding window of one second per sender. With twelve pieces admitted between 20.0 and 20.5
    // s, a request at 20.9 s is refused; at 21.0 s the entry from 20.0 drops out and one more
    // fits.
    std::deque<double>& times = requestTimes_[sender];
    while (!times.empty() && now - times.front() >= 1.0)
        times.pop_front();
    if (static_cast<int>(times.size()) >= kMaxPlacementsPerSecond) return refuse("too many requests");
    if (BuildPrefabType::PlacedCount() >= kMaxPieces) {
        // The HUD message is for the player at this machine; a remote sender's refusal is only
        // logged.
        if (sender == net.LocalActor() || !net.InRoom()) Notice(kRoomFullText);
        return refuse("the room holds too many pieces");
    }
    type = known->second;
    // Compares with standing pieces and does not call SocketTaken: on the master ConfirmPlace has
    // already put this very request into pending_, so SocketTaken would find it and refuse it.
    for (const engine::Ref<BuildPrefabType>& placed : BuildPrefabType::Placed())
        if (placed && placed->Type == type &&
            Vector3::Distance(placed->transform().Position(), position) <= kSamePlaceDistance)
            return refuse("a piece of that kind stands there");
    // Only admitted requests enter the window, so refused ones do not prolong a sender's wait.
    times.push_back(now);
    return true;
}

engine::GameObject* BuildSystem::Create(const std::string& name, const Vector3& position,
                                        const engine::Quaternion& rotation) {
    net::NetworkClient& net = net::NetworkClient::Current();
    if (!net.InRoom()) return engine::Templates::Instantiate(name, position, rotation);
    // Offline the one player owns what it builds; in a room the pieces belong to the room.
    return net.Instantiate(name, position, rotation, {}, !net.IsOffline());
}

engine::GameObject* BuildSystem::SpawnBuildObjectMaster(const std::string& name, const Vector3& position,
                                                        const engine::Quaternion& rot) {
    std::string type;
    // The local actor is passed as the sender, so the master's own building falls under the same
    // rate limit as everybody else's.
    if (!Admit(name, position, rot, net::NetworkClient::Current().LocalActor(), type)) return nullptr;
    return Create(name, position, rot);
}

void BuildSystem::RpcSpawnBuildObjectMaster(std::string name, Vector3 position, engine::Quaternion rot,
                                            const net::RpcInfo& info) {
    std::string type;
    // The sender comes from the call's own information, not from an argument the caller could
    // choose. A copy that is not the master refuses in Admit.
    if (!Admit(name, position, rot, info.sender, type)) return;
    Create(name, position, rot);
}

// ----- removal -----

bool BuildSystem::RemovePieceOnRay(const Vector3& origin, const Vector3& direction, float length,
                                   std::uint32_t layerMask, const engine::GameObject& self) {
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(
             origin, direction, length, layerMask, engine::QueryTriggerInteraction::Ignore)) {
        if (!hit.collider) continue;
        engine::GameObject& object = hit.collider->gameObject();
        // Skips the caller's own object and its children, which the ray may cross first.
        if (&object == &self || object.transform().IsChildOf(self.transform())) continue;
        if (!object.CompareTag(build::kPieceTag)) return false;
        BuildPrefabType* piece = hit.collider->GetComponentInParent<BuildPrefabType>();
        if (!piece) return false;
        net::NetworkClient& client = net::NetworkClient::Current();
        net::NetworkView* view = piece->GetComponent<net::NetworkView>();
        // Without a room or a view nobody else shares the piece, so a plain destroy is enough. A
        // view that is ours is destroyed through the network client; otherwise the other clients
        // are asked, and true is returned before any answer.
        if (!client.InRoom() || !view) {
            engine::Destroy(&piece->gameObject());
        } else if (view->IsMine()) {
            client.Destroy(&piece->gameObject());
        } else {
            view->Rpc(build::kRemoveBuildPrefab, net::msg::RpcTarget::Others);
        }
        return true;
    }
    return false;
}

// ----- messages -----

void BuildSystem::Notice(const std::string& text) {
    engine::Log::Info("BuildSystem: " + text);
    engine::GameObject* notice = FindObject::FindHud(kNoticeObject);
    engine::Text* label = notice ? notice->GetComponentInChildren<engine::Text>(true) : nullptr;
    // Without a label on the HUD the message still stands in the log.
    if (!label) return;
    label->SetText(text);
    notice->SetActive(true);
    // Each notice takes a new serial and starts its own timer; earlier timers keep running.
    StartRoutine(HideNoticeAfter(kNoticeSeconds, ++noticeSerial_));
}

engine::Routine BuildSystem::HideNoticeAfter(float seconds, std::uint64_t serial) {
    co_yield engine::Wait::Realtime(seconds);
    // A newer notice owns the text now. With notices at 0 s and 2 s, the first timer wakes at 3 s,
    // sees serial 1 against 2 and leaves; the second hides the text at 5 s.
    if (serial != noticeSerial_) co_return;
    if (engine::GameObject* notice = FindObject::FindHud(kNoticeObject)) notice->SetActive(false);
}

}  // namespace game
