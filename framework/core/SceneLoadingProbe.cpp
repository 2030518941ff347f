/*
 * Answers whether a transition runs by calling a query kept per world; a world without state or
 * with an empty query answers false.
 */
#include "framework/core/SceneLoadingProbe.h"

#include "platform/engine/system/WorldLocal.h"

namespace Korvi {

namespace {
struct Probe {
    std::function<bool()> query;
};
engine::WorldLocal<Probe> g_probe;
}  // namespace

bool SceneLoadingProbe::IsLoadingLevel() {
    const Probe* probe = g_probe.TryGet();
    return probe && probe->query && probe->query();
}

void SceneLoadingProbe::Install(std::function<bool()> query) {
    g_probe->query = std::move(query);
}

}  // namespace Korvi
