#pragma once
// Small enumerations shared by the renderer's components and its backends.

#include <cstdint>

namespace engine {

// Built-in meshes (sizes in metres, centred on the origin unless noted):
// Cube 1 x 1 x 1; Sphere diameter 1; Capsule height 2, diameter 1 (along Y); Cylinder height 2,
// diameter 1 (along Y); Cone height 1, base diameter 1 (apex up); Plane 10 x 10 in XZ facing up;
// Quad 1 x 1 in XY facing -Z (towards a camera that looks along +Z).
enum class PrimitiveType : std::uint8_t { Cube, Sphere, Capsule, Cylinder, Cone, Plane, Quad };

// What a camera does to its viewport before drawing.
enum class CameraClearFlags : std::uint8_t {
    Skybox,      // colour from the sky gradient of RenderSettings, depth cleared
    SolidColor,  // the camera's background colour, depth cleared
    Depth,       // depth only: draws over what earlier cameras drew
    Nothing,     // nothing cleared
};

// How a material's colour reaches the screen.
enum class BlendMode : std::uint8_t {
    Opaque,       // depth written, no blending
    Transparent,  // alpha blended, drawn back to front after the opaque pass, no depth writes
    Additive,     // added to what is behind (fire, sparks, muzzle flashes), no depth writes
};

enum class MaterialShader : std::uint8_t {
    Lit,    // ambient + the directional light + shadows + fog
    Unlit,  // colour x texture (+ fog)
};

enum class ShadowCasting : std::uint8_t { Off, On };

enum class LightType : std::uint8_t { Directional };

enum class LightShadows : std::uint8_t { None, Hard, Soft };

enum class FogMode : std::uint8_t { Linear, Exponential, ExponentialSquared };

}  // namespace engine
