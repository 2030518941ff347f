/*
 * Swaps the shared material of a weapon's mesh renderers for a camouflage chosen by name. Start
 * takes the name from the settings store and SendCamoOverNetwork is handed one, but both resolve
 * it with FindCamo before calling ApplyMaterial. DefaultMat keeps a material from before the swap,
 * and curCamo names the one worn now.
 */
#include "game/combat/ApplyCamoInGame.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/io/KeyValueStore.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/net/view/NetworkView.h"

namespace game {

std::string ApplyCamoInGame::StripInstance(std::string name) {
    const std::string suffix = kInstanceSuffix;
    // Searching again from the front after each erase removes repeats too: "Steel (Instance)
    // (Instance)" ends as "Steel".
    for (std::size_t at = name.find(suffix); at != std::string::npos; at = name.find(suffix))
        name.erase(at, suffix.size());
    return name;
}

std::shared_ptr<engine::Material> ApplyCamoInGame::FindCamo(const std::string& name) const {
    const std::string wanted = StripInstance(name);
    if (wanted.empty()) return nullptr;
    // Only the requested name was stripped; the entries are compared by their names as they stand,
    // and the first match wins.
    for (const auto& camo : allCamos)
        if (camo && camo->Name() == wanted) return camo;
    return nullptr;
}

void ApplyCamoInGame::ApplyMaterial(const std::shared_ptr<engine::Material>& material) {
    if (!material) return;
    std::vector<engine::MeshRenderer*> renderers;
    gameObject().GetComponentsInChildren<engine::MeshRenderer>(renderers, true);
    for (engine::MeshRenderer* renderer : renderers)
        renderer->SetSharedMaterial(material);
}

void ApplyCamoInGame::Start() {
    const net::NetworkView* view = gameObject().GetComponentInParent<net::NetworkView>(true);
    // An object with no network view above it counts as owned. A copy owned by another peer leaves
    // here with doOnce still false.
    if ((view && !view->IsMine()) || doOnce) return;
    doOnce = true;
    const std::string choice =
        engine::Settings::Store().GetString(kSettingPrefix + gameObject().Name(), kDefault);
    if (choice.empty() || choice == kDefault) return;
    std::vector<engine::MeshRenderer*> renderers;
    gameObject().GetComponentsInChildren<engine::MeshRenderer>(renderers, true);
    // Must be read before ApplyMaterial overwrites it. The last renderer found stands for the
    // whole weapon.
    if (!renderers.empty()) DefaultMat = renderers.back()->SharedMaterial();
    // Only this weapon's own camouflages: a stale or unknown choice keeps the template look and
    // streams nothing.
    const std::shared_ptr<engine::Material> camo = FindCamo(choice);
    if (!camo) return;
    ApplyMaterial(camo);
    curCamo = camo->Name();
}

bool ApplyCamoInGame::SendCamoOverNetwork(const std::string& name) {
    if (name.empty()) return false;
    const std::shared_ptr<engine::Material> camo = FindCamo(name);
    // curCamo holds the material's own name, so receiving "Steel (Instance)" while "Steel" is worn
    // counts as no change.
    if (!camo || camo->Name() == curCamo) return false;
    // Captured only while unset: reading it again on a second change would record the first
    // camouflage as the default.
    if (!DefaultMat) {
        std::vector<engine::MeshRenderer*> renderers;
        gameObject().GetComponentsInChildren<engine::MeshRenderer>(renderers, true);
        if (!renderers.empty()) DefaultMat = renderers.back()->SharedMaterial();
    }
    ApplyMaterial(camo);
    curCamo = camo->Name();
    return true;
}

}  // namespace game
