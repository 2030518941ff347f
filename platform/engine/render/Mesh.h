#pragma once
// Mesh: triangles with per-vertex positions, normals and texture coordinates, in the local space
// of the object that draws it (metres). Shared between renderers through std::shared_ptr; the
// renderer uploads it to the GPU again whenever Version() changes.
//
// Front faces are wound clockwise as seen from the front (the left-handed convention of the
// engine's axes): for a triangle (a, b, c), Vector3::Cross(b - a, c - a) points out of the front.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/math/Bounds.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

class Mesh {
public:
    explicit Mesh(std::string name = "Mesh") : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    const std::vector<Vector3>& Vertices() const { return vertices_; }
    const std::vector<Vector3>& Normals() const { return normals_; }
    const std::vector<Vector2>& Uvs() const { return uvs_; }
    // Three indices per triangle.
    const std::vector<std::uint32_t>& Triangles() const { return triangles_; }

    // Replaces the positions and recomputes the bounds. Normals and texture coordinates whose
    // count no longer matches are dropped (with an error line), and so are triangles that refer
    // past the new vertex count.
    void SetVertices(std::vector<Vector3> vertices);
    // Refused with an error line unless there is one per vertex.
    bool SetNormals(std::vector<Vector3> normals);
    bool SetUvs(std::vector<Vector2> uvs);
    // Refused with an error line unless the count is a multiple of three and every index names
    // a vertex.
    bool SetTriangles(std::vector<std::uint32_t> triangles);
    // Removes everything.
    void Clear();

    // Smooth normals: each vertex gets the normalised sum of its triangles' face normals,
    // weighted by their area.
    void RecalculateNormals();
    // Bounds of the vertices in local space; empty (zero) without vertices.
    const Bounds& GetBounds() const { return bounds_; }
    void RecalculateBounds();

    int VertexCount() const { return static_cast<int>(vertices_.size()); }
    int TriangleCount() const { return static_cast<int>(triangles_.size() / 3); }
    // True when there is at least one triangle (the setters keep the data consistent).
    bool IsDrawable() const { return !triangles_.empty(); }

    // Increases on every change; the GPU copy is refreshed when it differs.
    std::uint32_t Version() const { return version_; }

private:
    std::string name_;
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uvs_;
    std::vector<std::uint32_t> triangles_;
    Bounds bounds_{};
    std::uint32_t version_ = 0;
};

}  // namespace engine
