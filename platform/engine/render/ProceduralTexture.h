#pragma once
// ProceduralTexture: tileable greyscale surface patterns made at start instead of stored images,
// to be multiplied by a material's colour (so that one pattern serves sand, grass and concrete):
// near white with darker grain, never brighter than the colour itself.
//
//   Grain    soft mottling with a few small pebbles: ground of any kind.
//   Bricks   courses of bricks with darker mortar and slightly varying faces: walls.
//   Planks   long boards with seams and a fine grain along them: floors, crates, fences.
//
// The same kind, size and seed give the same pixels on every peer and every run.

#include <cstdint>
#include <memory>

namespace engine {

class Texture2D;

enum class SurfacePattern : std::uint8_t { Grain, Bricks, Planks };

class ProceduralTexture {
public:
    // A `size` x `size` texture (8 to 1024, rounded into range) that repeats seamlessly.
    static std::shared_ptr<Texture2D> Make(SurfacePattern pattern, int size = 128, std::uint32_t seed = 1);
    // The brightness of the pattern at pixel (x, y), 0..1 (what Make writes in each channel).
    static float Sample(SurfacePattern pattern, int size, std::uint32_t seed, int x, int y);
};

}  // namespace engine
