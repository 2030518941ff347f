#pragma once
// The built-in meshes (box, sphere, capsule, cylinder, cone, plane, quad) and heightfield terrain
// meshes, and a helper that makes a scene object drawing one of them.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/RenderTypes.h"

namespace engine {

class GameObject;

class Primitives {
public:
    // A new mesh of the given type (sizes in RenderTypes.h). The caller owns it.
    static std::shared_ptr<Mesh> Build(PrimitiveType type);
    // The current world's shared mesh of that type, built on first use. Objects that share it
    // (and a material) are drawn together in one instanced draw call.
    static std::shared_ptr<Mesh> Shared(PrimitiveType type);
    // "Cube", "Sphere", ...
    static const char* Name(PrimitiveType type);

    // Terrain: samplesX * samplesZ heights in metres, row after row along +z
    // (heights[z * samplesX + x]), on a grid that starts at the local origin and spans sizeX
    // metres along +x and sizeZ along +z, the layout TerrainCollider takes. Normals from the
    // slopes, texture coordinates 0..1 over the grid. Null with an error line unless there are at
    // least 2 samples each way, exactly samplesX * samplesZ finite heights and positive sizes.
    static std::shared_ptr<Mesh> Heightfield(int samplesX, int samplesZ, const std::vector<float>& heights,
                                             float sizeX, float sizeZ);
};

// Creates an active object named after the primitive (or `name`), with a MeshFilter holding the
// shared mesh and a MeshRenderer using the default material. The world owns the object.
GameObject* CreatePrimitive(PrimitiveType type, std::string name = {});

}  // namespace engine
