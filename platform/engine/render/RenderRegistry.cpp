/*
 * Holds one registry per world, which Current creates on demand and Find only looks up.
 */
#include "platform/engine/render/RenderRegistry.h"

#include "platform/engine/system/WorldLocal.h"

namespace engine {
namespace {
WorldLocal<RenderRegistry> g_registry;
}

RenderRegistry& RenderRegistry::Current() {
    return g_registry.Get();
}
RenderRegistry* RenderRegistry::Find() {
    return g_registry.TryGet();
}

}  // namespace engine
