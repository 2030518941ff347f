/*
 * Turns the geometry inside `area` into a mesh that this component and the scene's registry share,
 * then corrects the spawn points against it. Start builds only while no mesh is held, but a direct
 * Build() call always builds again; if that fails, the earlier mesh and its registration stay as
 * they were.
 */
#include "game/bots/BotNavigation.h"

#include "platform/aikit/navigation/NavMeshBuilder.h"
#include "platform/aikit/navigation/NavMeshQuery.h"
#include "platform/aikit/navigation/NavMeshes.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/system/Log.h"

namespace game::bots {

void BotNavigation::Start() {
    if (!mesh_) Build();
}

bool BotNavigation::Build() {
    aikit::NavMeshBuild build = aikit::NavMeshBuilder::BuildFromWorld(area);
    if (!build) {
        error_ = build.error;
        engine::Log::Error("BotNavigation: no navigation mesh for '" + gameObject().GetScene().Name() +
                           "': " + error_);
        return false;
    }
    mesh_ = std::make_shared<const aikit::NavMesh>(std::move(*build.mesh));
    aikit::NavMeshes::SetForScene(gameObject().GetScene(), mesh_);
    aikit::NavMeshQuery query(*mesh_);
    for (const engine::Ref<engine::Transform>& point : spawnPoints) {
        if (!point) continue;
        // When nothing is found within kSnapDistance, the point keeps its position.
        if (auto on = query.SamplePosition(point->Position(), kSnapDistance)) point->SetPosition(*on);
    }
    return true;
}

}  // namespace game::bots
