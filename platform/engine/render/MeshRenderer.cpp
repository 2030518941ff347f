/*
 * Resolves which material and mesh an object is drawn with, and where its bounds lie in the world.
 * The material is the default, a shared one or a private instance, as told by materialSet_ and
 * ownsInstance_.
 */
#include "platform/engine/render/MeshRenderer.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/MeshFilter.h"
#include "platform/engine/render/RenderRegistry.h"

namespace engine {

void MeshRenderer::OnEnable() {
    RenderRegistry::Current().renderers.Add(this);
}

void MeshRenderer::OnDisable() {
    if (RenderRegistry* registry = RenderRegistry::Find()) registry->renderers.Remove(this);
}

std::shared_ptr<Material> MeshRenderer::SharedMaterial() const {
    // materialSet_ tells "never set" from "set to null"; a null check alone would turn an explicit
    // null into the default.
    return materialSet_ ? material_ : Materials::Default();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    material_ = std::move(material);
    materialSet_ = true;
    ownsInstance_ = false;
}

std::shared_ptr<Material> MeshRenderer::GetMaterial() {
    if (!ownsInstance_) {
        const std::shared_ptr<Material> shared = SharedMaterial();
        // Missing() returns a temporary pointer, but the library's slot keeps the material alive
        // while it is cloned.
        const Material& source = shared ? *shared : *Materials::Missing();
        material_ = source.Clone(source.Name() + " (Instance)");
        materialSet_ = true;
        ownsInstance_ = true;
    }
    return material_;
}

MeshFilter* MeshRenderer::Filter() const {
    // A failed lookup leaves the cache empty, so a MeshFilter added later is found by the next
    // call.
    if (MeshFilter* cached = filter_.Get()) return cached;
    MeshFilter* found = gameObject().GetComponent<MeshFilter>();
    filter_ = Ref<MeshFilter>(found);
    return found;
}

Bounds MeshRenderer::WorldBounds() const {
    const Transform& t = transform();
    const MeshFilter* filter = Filter();
    if (!filter || !filter->GetMesh()) return Bounds{t.Position(), Vector3::Zero()};
    const Bounds local = filter->GetMesh()->GetBounds();
    const Matrix4x4 m = t.LocalToWorldMatrix();
    // The extents of a transformed box: |M| applied to the local extents.
    const Vector3 c = m.MultiplyPoint3x4(local.center);
    const Vector3 e = local.extents;
    Vector3 extents;
    // Absolute values stop the terms from cancelling. Extents (1, 2, 3) turned 90 degrees about y
    // become (3, 2, 1); a unit extent box turned 45 degrees gets about 1.41 in x and z.
    for (int row = 0; row < 3; ++row) {
        extents[row] =
            Mathf::Abs(m(row, 0)) * e.x + Mathf::Abs(m(row, 1)) * e.y + Mathf::Abs(m(row, 2)) * e.z;
    }
    return Bounds{c, extents};
}

}  // namespace engine
