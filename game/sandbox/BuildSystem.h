#pragma once
// BuildSystem: placing building pieces (one, on the match manager's object; its remote calls
// arrive on the manager's scene view). Locally it runs the preview of the piece being placed:
// NewBuild makes the preview, every frame it follows the camera, rests foundations on the
// ground and places the piece while "Fire" is held and the preview is green; R turns it, G
// cancels. Placing sends "SpawnBuildObjectMaster" to the master client, which alone creates the
// room-owned piece, so that pieces outlive their builder.
//
// The master client checks every request before anything is made: "BuildPrefabs/" + a piece of
// `pieces`, a finite position inside `buildArea`, a unit rotation, at most
// kMaxPlacementsPerSecond per sender, at most kMaxPieces pieces in the room, and no piece of the
// same kind within kSamePlaceDistance. The builder marks a requested socket pending until the
// piece arrives (or kPendingSeconds pass), so that holding "Fire" over a slow link asks once.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/combat/SandboxTools.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Bounds.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/routine/Routine.h"

namespace engine {
class AudioClip;
class Transform;
}  // namespace engine
namespace net {
struct RpcInfo;
}

namespace game {

class Preview;
class BuildPrefabType;

class BuildSystem : public engine::Component, public BuildTools {
public:
    // Metres from the local character beyond which a preview is always red.
    static constexpr float kMaxPreviewDistance = 9.f;
    // Length of the foundation and socket rays (metres).
    static constexpr float kRayLength = 40.f;
    // Degrees one Rotate turns the preview about the vertical.
    static constexpr float kRotateStep = 90.f;
    // Master-client limits.
    static constexpr int kMaxPlacementsPerSecond = 12;  // per sender, unscaled time
    static constexpr std::size_t kMaxPieces = 400;      // placed pieces in the room
    static constexpr float kSamePlaceDistance = 1e-3f;  // metres: "the same place"
    static constexpr float kUnitRotationTolerance = 1e-3f;
    // Seconds a requested placement keeps its socket taken while the piece is on its way.
    static constexpr double kPendingSeconds = 2.0;
    // Seconds a message stays on the HUD.
    static constexpr float kNoticeSeconds = 3.f;
    // What the HUD says when the room holds kMaxPieces pieces.
    static constexpr const char* kRoomFullText = "This room cannot hold more building pieces";
    static constexpr const char* kNoPreviewText = "This piece cannot be built";
    // The HUD text that carries those messages, and the HUD's turn and stop buttons, shown while
    // a preview is.
    static constexpr const char* kNoticeObject = "BuildNotice";
    static constexpr const char* kControlsObject = "BuildControls";

    // The current world's build system, or null. Not owned.
    static BuildSystem* Instance();

    // ----- fields -----
    engine::Ref<engine::Transform> cam;  // the local player's camera; found when unset
    std::uint32_t layer = 0;             // layers hit by the foundation ray (template)
    int groundLayer = 0;                 // the layer of the ground foundations rest on (template)
    engine::Ref<engine::GameObject> preview;
    engine::Ref<Preview> previewScript;
    float stickTolerance = 1.f;  // movement-stick deflection that ends a socket pause (at most 1)
    bool isBuilding = false;
    bool pauseBuilding = false;
    std::shared_ptr<engine::AudioClip> buildSound;
    float distanceFromPlayer = 4.f;
    float rayOffset = 3.f;
    double NextBuildTime = 0.1;
    float BuildCooldown = 0.1f;

    // ----- template: what may be built -----
    std::map<std::string, std::string, std::less<>> pieces;  // piece name -> its Type
    engine::Bounds buildArea{{0.f, 50.f, 0.f}, {500.f, 150.f, 500.f}};

    // ----- operations -----
    // Starts previewing the piece `name` (a name under "BuildPrefabs/"); a name without a preview
    // is refused (said on the HUD) and the system stays as it was.
    bool NewBuild(const std::string& name);
    void CancelBuild();
    void CancelBuilding() { CancelBuild(); }
    void Rotate();
    void PauseBuild(bool pause) { pauseBuilding = pause; }
    // Places the piece under a green preview; plays buildSound on the local character.
    void PlaceBuild();
    // The preview's placement request: to the master client, or made here on the master.
    void ConfirmPlace(const std::string& path, const engine::Vector3& position,
                      const engine::Quaternion& rotation, const std::string& type);

    // Whether a piece of `type` stands (or was asked for here) within kSamePlaceDistance of
    // `position`.
    bool SocketTaken(const std::string& type, const engine::Vector3& position) const;
    // The camera the rays start from: `cam`, else the local character's, else the main camera.
    engine::Transform* Camera();
    // The default placement of the preview: distanceFromPlayer in front of the camera, `lower`
    // metres lower, turned (0, -90, 0).
    void PutAtDefault(float lower = 1.f);
    // Says `text` on the HUD for kNoticeSeconds (and in the log); the gravity gun's messages go
    // there too.
    void Notice(const std::string& text);

    // Master client only: a room-owned piece; null when refused. Not owned.
    engine::GameObject* SpawnBuildObjectMaster(const std::string& name, const engine::Vector3& position,
                                               const engine::Quaternion& rot);
    // "SpawnBuildObjectMaster" from the network, checked with its sender.
    void RpcSpawnBuildObjectMaster(std::string name, engine::Vector3 position, engine::Quaternion rot,
                                   const net::RpcInfo& info);

    // BuildTools
    bool PreviewShown() const override { return static_cast<bool>(preview); }
    bool RemovePieceOnRay(const engine::Vector3& origin, const engine::Vector3& direction, float length,
                          std::uint32_t layerMask, const engine::GameObject& self) override;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    struct Pending {
        std::string type;
        engine::Vector3 position;
        double since;
    };
    void FoundationRay();
    bool Admit(const std::string& name, const engine::Vector3& position, const engine::Quaternion& rotation,
               std::int32_t sender, std::string& type);
    engine::GameObject* Create(const std::string& name, const engine::Vector3& position,
                               const engine::Quaternion& rotation);
    engine::Routine HideNoticeAfter(float seconds, std::uint64_t serial);
    engine::GameObject* LocalCharacter() const;
    static void ShowControls(bool shown);

    std::vector<Pending> pending_;
    std::map<std::int32_t, std::deque<double>> requestTimes_;
    std::uint64_t noticeSerial_ = 0;
};

}  // namespace game
