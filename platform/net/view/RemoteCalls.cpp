/*
 * Keeps the current world's table of remote call handlers, keyed by component type and then by
 * name. Add fills it, and the two lookups treat a missing registry as having no handlers.
 */
#include "platform/net/view/RemoteCalls.h"

#include <set>

#include "platform/engine/system/WorldLocal.h"

namespace net {

namespace {

struct Registry {
    std::map<std::type_index, std::map<std::string, RemoteCalls::Invoker, std::less<>>> byType;
    // Names across all types, so IsRegistered can answer without a component.
    std::set<std::string, std::less<>> names;
};

engine::WorldLocal<Registry> g_registry;

}  // namespace

void RemoteCalls::Add(std::type_index type, std::string name, Invoker invoker) {
    Registry& registry = g_registry.Get();
    // Copies the name before the next line moves it away.
    registry.names.insert(name);
    registry.byType[type][std::move(name)] = std::move(invoker);
}

bool RemoteCalls::IsRegistered(std::string_view name) {
    const Registry* registry = g_registry.TryGet();
    return registry && registry->names.count(name) > 0;
}

const RemoteCalls::Invoker* RemoteCalls::Find(const engine::Component& component, std::string_view name) {
    const Registry* registry = g_registry.TryGet();
    if (!registry) return nullptr;
    // Uses the component's dynamic type, so a handler registered for a base class is not found on
    // a derived one.
    auto type = registry->byType.find(typeid(component));
    if (type == registry->byType.end()) return nullptr;
    auto it = type->second.find(name);
    return it == type->second.end() ? nullptr : &it->second;
}

}  // namespace net
