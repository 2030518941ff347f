/*
 * Keeps the process-wide registry of offer types and leads an offer back into the scene flow.
 * Types enter through OfferTypes::Add until Frozen closes the registry; a later one is refused
 * with an error line. CompleteOffer prefers the running transition and falls back to switching to
 * the suspended scene.
 */
#include "framework/scenes/ISceneOffer.h"

#include <algorithm>
#include <utility>

#include "framework/core/KorviDebug.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "platform/engine/core/CallGuard.h"
#include "platform/engine/scene/StaticRegistry.h"

namespace Korvi::SceneManagement {

namespace {
// A local static is built on first use. Add is called from static initialisers in other
// translation units, which may run before the globals of this one exist.
engine::StaticRegistry<OfferTypes::Entry>& Registry() {
    static engine::StaticRegistry<OfferTypes::Entry> registry;
    return registry;
}
}  // namespace

bool SceneListContains(const SceneList& list, const std::string& scene) {
    return list && std::find(list->begin(), list->end(), scene) != list->end();
}

// Only a "::" at bracket depth 0 moves the start, so "a::Box<b::C>" becomes "Box<b::C>": the first
// "::" sets start to 3, the second lies at depth 1 and is ignored.
std::string ShortTypeName(const std::type_info& type) {
    const std::string full = engine::TypeName(type);
    // The last "::" outside template arguments ends the namespaces.
    std::size_t start = 0;
    int depth = 0;
    for (std::size_t i = 0; i + 1 < full.size(); ++i) {
        if (full[i] == '<') ++depth;
        if (full[i] == '>') --depth;
        if (depth == 0 && full[i] == ':' && full[i + 1] == ':') start = i + 2;
    }
    return full.substr(start);
}

bool OfferTypes::Add(Entry entry) {
    // Copied before entry is moved away, because the error line still needs it.
    const std::string name = entry.typeName;
    if (Registry().Add(std::move(entry))) return true;
    KorviDebugExtensions::Error(
        KorviDebug::SceneLoader,
        "Offer " + name + " was marked after the offers were created; it is not registered");
    return false;
}

std::vector<OfferTypes::Entry> OfferTypes::Frozen() {
    std::vector<Entry> entries = Registry().Freeze();
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.typeName < b.typeName; });
    return entries;
}

void SceneOfferExtension::CompleteOffer(const std::shared_ptr<ISceneOffer>& offer) {
    if (const auto transition = SceneLoaderBase::GetTransitionHandler()) {
        transition->CompleteOffer(offer);
        return;
    }
    const std::string suspended = SceneLoaderBase::GetSuspendedSceneName();
    KorviDebugExtensions::Log(KorviDebug::SceneLoader, "Complete Offer and continue load: " + suspended);
    SceneLoaderBase::SwitchToScene(suspended, -1.f);
}

}  // namespace Korvi::SceneManagement
