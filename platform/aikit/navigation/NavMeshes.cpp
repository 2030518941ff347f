/*
 * Keeps a per-world table from scene handle to shared mesh; SetForScene writes and prunes it, and
 * the lookups read it, falling back to the active scene in For.
 */
#include "platform/aikit/navigation/NavMeshes.h"

#include <map>

#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/system/WorldLocal.h"

namespace aikit {
namespace {

struct Registry {
    std::map<int, std::shared_ptr<const NavMesh>> byScene;  // by scene handle
};
engine::WorldLocal<Registry> g_registry;

}  // namespace

void NavMeshes::SetForScene(engine::Scene scene, std::shared_ptr<const NavMesh> mesh) {
    auto& byScene = g_registry->byScene;
    // Runs before the validity check, so a call with an invalid scene still drops the entries of
    // vanished scenes.
    std::erase_if(byScene, [](const auto& entry) { return !engine::Scene(entry.first).IsValid(); });
    if (!scene.IsValid()) return;
    if (mesh)
        byScene[scene.Handle()] = std::move(mesh);
    else
        byScene.erase(scene.Handle());
}

std::shared_ptr<const NavMesh> NavMeshes::ForScene(engine::Scene scene) {
    const Registry* registry = g_registry.TryGet();
    // A world without a registry simply has no meshes.
    if (!registry || !scene.IsValid()) return nullptr;
    const auto found = registry->byScene.find(scene.Handle());
    return found == registry->byScene.end() ? nullptr : found->second;
}

std::shared_ptr<const NavMesh> NavMeshes::Current() {
    return ForScene(engine::SceneManager::GetActiveScene());
}

std::shared_ptr<const NavMesh> NavMeshes::For(engine::Scene scene) {
    // An invalid scene also yields null here and so gets the active scene's mesh.
    if (auto mesh = ForScene(scene)) return mesh;
    return Current();
}

}  // namespace aikit
