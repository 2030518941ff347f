#pragma once
// MeshFilter: which mesh an object's MeshRenderer draws (shared, not copied).

#include <memory>

#include "platform/engine/core/Component.h"
#include "platform/engine/render/Mesh.h"

namespace engine {

class MeshFilter final : public Component {
public:
    // Null: nothing is drawn.
    const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
