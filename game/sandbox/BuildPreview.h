#pragma once
// Preview: the translucent stand-in of a building piece that follows the local player's aim (a
// local object, tag "Preview", on the ignore-raycast layer). Every physics step it casts the
// socket ray and snaps to a socket of a placed piece; foundations rest on the ground instead
// (the build system's foundation ray, then ChangeColor). Green when it may be placed, red when
// not.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"

namespace engine {
class Material;
class MeshRenderer;
class BoxCollider;
}  // namespace engine

namespace game {

class BuildSystem;
class BuildPrefabType;

class Preview : public engine::Component {
public:
    // Metres the ground may lie below a foundation for it to be placed.
    static constexpr float kMaxGroundGap = 0.3f;
    // The downward ray starts this far above the preview, so that ground right at its base is hit.
    static constexpr float kGroundRayLift = 0.1f;
    // Length of the downward ray below the preview (metres).
    static constexpr float kGroundRayLength = 10.f;

    // ----- template -----
    std::uint32_t socketLayer = 0;
    std::string buildPrefabString;  // the piece placed: a name under "BuildPrefabs/"
    std::vector<engine::Ref<engine::MeshRenderer>> myRend;
    std::shared_ptr<engine::Material> goodMat;
    std::shared_ptr<engine::Material> badMat;
    engine::Ref<engine::BoxCollider> box;  // the bounds tested against placed pieces
    bool isFoundation = false;

    // ----- state -----
    engine::Ref<BuildSystem> buildSystem;
    bool isSnapped = false;
    engine::Ref<BuildPrefabType> buildPrefabIntersectedWith;

    bool GetSnapped() const { return isSnapped; }
    // Snapped (green) or not (red).
    void SetSnapped(bool snapped);
    // The foundation test: the material from isSnapped; then, for a foundation, red when it
    // overlaps a placed piece of its kind or the ground is missing or more than kMaxGroundGap
    // below it, else green.
    void ChangeColor();
    // Sends the piece under the preview to the master client (through the build system).
    void Place();
    // The kind of piece (the Type of the preview's own BuildPrefabType), empty without one.
    const std::string& Type() const;

    void Start() override;
    void FixedUpdate() override;

private:
    void Snap();
};

}  // namespace game
