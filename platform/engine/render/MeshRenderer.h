#pragma once
// MeshRenderer: draws the mesh of the MeshFilter on the same object with a material, lit by the
// scene's directional light, in every camera whose culling mask has the object's layer.

#include <memory>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Bounds.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/RenderTypes.h"

namespace engine {

class MeshFilter;

class MeshRenderer final : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    // The shared material (Materials::Default() until one is set). Null once set to null: the
    // renderer then draws with Materials::Missing().
    std::shared_ptr<Material> SharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own copy of its material, named "<name> (Instance)", made from the shared
    // one on first use; later changes to it touch this renderer only (and end its batching with
    // others). Setting a shared material again drops the copy.
    std::shared_ptr<Material> GetMaterial();

    ShadowCasting shadowCasting = ShadowCasting::On;
    bool receiveShadows = true;

    // The MeshFilter on this object, or null.
    MeshFilter* Filter() const;
    // The mesh's bounds in world space (an axis-aligned box around the transformed local box);
    // empty at the object's position without a mesh.
    Bounds WorldBounds() const;

private:
    std::shared_ptr<Material> material_;
    bool materialSet_ = false;
    bool ownsInstance_ = false;
    mutable Ref<MeshFilter> filter_;
};

}  // namespace engine
