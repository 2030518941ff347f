#pragma once
// BotNavigation: the navigation mesh of a map, built when the map's objects are all there (at
// Start, before any character exists) from the static geometry within `area`, and registered as
// the scene's mesh (aikit::NavMeshes) for the bots' agents. The bot spawn points listed here are
// moved onto the mesh, so a point placed a little off the walkable ground still works.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Bounds.h"

namespace aikit {
class NavMesh;
}
namespace engine {
class Transform;
}

namespace game::bots {

class BotNavigation : public engine::Component {
public:
    // Metres a spawn point may be moved to reach the mesh.
    static constexpr float kSnapDistance = 4.f;

    engine::Bounds area;
    std::vector<engine::Ref<engine::Transform>> spawnPoints;

    // The mesh built at Start; null before, or when the build failed (error()).
    const std::shared_ptr<const aikit::NavMesh>& Mesh() const { return mesh_; }
    const std::string& Error() const { return error_; }

    // Builds and registers the mesh now (Start does it once).
    bool Build();

    void Start() override;

private:
    std::shared_ptr<const aikit::NavMesh> mesh_;
    std::string error_;
};

}  // namespace game::bots
