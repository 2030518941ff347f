/*
 * Keeps enabled billboards listed in the RenderRegistry and computes their anchor point; OnDisable
 * asks Find instead of Current, so an absent registry is skipped.
 */
#include "platform/engine/render/BillboardRenderer.h"

#include "platform/engine/core/Transform.h"
#include "platform/engine/render/RenderRegistry.h"

namespace engine {

void BillboardRenderer::OnEnable() {
    RenderRegistry::Current().billboards.Add(this);
}

void BillboardRenderer::OnDisable() {
    if (RenderRegistry* registry = RenderRegistry::Find()) registry->billboards.Remove(this);
}

Vector3 BillboardRenderer::Anchor() const {
    return transform().Position() + offset;
}

}  // namespace engine
