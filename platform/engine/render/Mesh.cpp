/*
 * Stores mesh data behind setters that keep the arrays consistent. Vertices come first: normals,
 * texture coordinates and triangles are checked against the current vertex count. Each accepted
 * change raises version_, while a refused one leaves both the data and the version as they were.
 */
#include "platform/engine/render/Mesh.h"

#include <algorithm>

#include "platform/engine/system/Log.h"

namespace engine {

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    vertices_ = std::move(vertices);
    // Only the count is compared. Going from 4 vertices to 3 drops the normals, but moving 4
    // vertices keeps the old ones, so call RecalculateNormals after a change of shape.
    if (!normals_.empty() && normals_.size() != vertices_.size()) {
        Log::Error("Mesh '" + name_ + "': vertex count changed, normals dropped");
        normals_.clear();
    }
    if (!uvs_.empty() && uvs_.size() != vertices_.size()) {
        Log::Error("Mesh '" + name_ + "': vertex count changed, texture coordinates dropped");
        uvs_.clear();
    }
    const auto count = static_cast<std::uint32_t>(vertices_.size());
    // One bad index drops the whole list: with 3 new vertices, an index of 3 is already past the
    // end. RecalculateNormals relies on this, as it reads vertices_ by index unchecked.
    if (std::any_of(triangles_.begin(), triangles_.end(), [count](std::uint32_t i) { return i >= count; })) {
        Log::Error("Mesh '" + name_ + "': triangles refer past the new vertices, dropped");
        triangles_.clear();
    }
    RecalculateBounds();
    ++version_;
}

bool Mesh::SetNormals(std::vector<Vector3> normals) {
    if (normals.size() != vertices_.size()) {
        Log::Error("Mesh '" + name_ + "': " + std::to_string(normals.size()) + " normals for " +
                   std::to_string(vertices_.size()) + " vertices refused");
        return false;
    }
    normals_ = std::move(normals);
    ++version_;
    return true;
}

bool Mesh::SetUvs(std::vector<Vector2> uvs) {
    if (uvs.size() != vertices_.size()) {
        Log::Error("Mesh '" + name_ + "': " + std::to_string(uvs.size()) + " texture coordinates for " +
                   std::to_string(vertices_.size()) + " vertices refused");
        return false;
    }
    uvs_ = std::move(uvs);
    ++version_;
    return true;
}

bool Mesh::SetTriangles(std::vector<std::uint32_t> triangles) {
    if (triangles.size() % 3 != 0) {
        Log::Error("Mesh '" + name_ + "': triangle index count " + std::to_string(triangles.size()) +
                   " is not a multiple of 3");
        return false;
    }
    const auto count = static_cast<std::uint32_t>(vertices_.size());
    // Checked in full before the move, so a bad index leaves the previous triangles in place.
    for (std::uint32_t index : triangles) {
        if (index >= count) {
            Log::Error("Mesh '" + name_ + "': triangle index " + std::to_string(index) + " out of range (" +
                       std::to_string(count) + " vertices)");
            return false;
        }
    }
    triangles_ = std::move(triangles);
    ++version_;
    return true;
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uvs_.clear();
    triangles_.clear();
    bounds_ = Bounds{};
    // The version goes up rather than back to 0, so that a holder of an earlier version sees a
    // difference. The name is kept.
    ++version_;
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> sums(vertices_.size(), Vector3::Zero());
    for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        const std::uint32_t a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
        // Unnormalised: the cross product's length is twice the area, which weights the sum.
        const Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        // Triangles of area 1 and 3 that share a vertex add vectors of length 2 and 6, so the
        // larger one pulls the normal three times as hard.
        sums[a] += face;
        sums[b] += face;
        sums[c] += face;
    }
    for (Vector3& n : sums)
        n = n.Normalized();
    normals_ = std::move(sums);
    ++version_;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds{};
        return;
    }
    // Starts from a real vertex rather than zero, which would stretch the box to the origin for a
    // mesh that lies away from it.
    Vector3 lo = vertices_.front(), hi = vertices_.front();
    for (const Vector3& v : vertices_) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

}  // namespace engine
