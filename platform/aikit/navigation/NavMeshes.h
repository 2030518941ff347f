#pragma once
// NavMeshes: which navigation mesh each scene of the current world walks on. Per world (a
// WorldLocal): several worlds in one process each have their own. Meshes are shared, immutable
// and kept alive by whoever still uses one, so replacing a scene's mesh never pulls it from
// under an agent that is walking a path on it.

#include <memory>

#include "platform/aikit/navigation/NavMesh.h"
#include "platform/engine/scene/Scene.h"

namespace aikit {

class NavMeshes {
public:
    // Sets (or, with null, clears) the mesh of a scene of the current world. Entries of scenes
    // that no longer exist are dropped on the way.
    static void SetForScene(engine::Scene scene, std::shared_ptr<const NavMesh> mesh);
    // The scene's mesh; null when none was set.
    static std::shared_ptr<const NavMesh> ForScene(engine::Scene scene);
    // The mesh of the active scene; null when none was set.
    static std::shared_ptr<const NavMesh> Current();
    // The mesh an object in `scene` walks on: its scene's, else the active scene's.
    static std::shared_ptr<const NavMesh> For(engine::Scene scene);
};

}  // namespace aikit
