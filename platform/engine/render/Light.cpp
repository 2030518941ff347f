/*
 * Puts a light in the render registry while it is enabled and picks the scene's sun from that
 * list.
 */
#include "platform/engine/render/Light.h"

#include "platform/engine/core/Transform.h"
#include "platform/engine/render/RenderRegistry.h"

namespace engine {

void Light::OnEnable() {
    RenderRegistry::Current().lights.Add(this);
}

void Light::OnDisable() {
    if (RenderRegistry* registry = RenderRegistry::Find()) registry->lights.Remove(this);
}

Light* Light::Sun() {
    RenderRegistry* registry = RenderRegistry::Find();
    if (!registry) return nullptr;
    Light* found = nullptr;
    // The callback sees later lights too, so the !found test keeps them from replacing the first
    // match.
    registry->lights.ForEach([&](Light& l) {
        if (!found && l.type == LightType::Directional) found = &l;
    });
    return found;
}

Vector3 Light::Direction() const {
    return transform().Forward().Normalized();
}

}  // namespace engine
