/*
 * Computes greyscale surface patterns from integer hashes and writes them into a repeating
 * texture. Make calls Sample for each pixel; Sample picks the pattern and combines layout
 * arithmetic with noise built up from Hash through Unit and ValueNoise to Fractal. No state or
 * random generator is involved, so a pixel depends only on pattern, size, seed and position.
 */
#include "platform/engine/render/ProceduralTexture.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/math/Color.h"
#include "platform/engine/render/Bitmap.h"
#include "platform/engine/render/Texture2D.h"

namespace engine {
namespace {

// Unsigned arithmetic wraps by definition, so overflow in these products is intended and
// repeatable.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}
// Keeps the low 24 bits, which a float holds exactly; the result runs from 0 to 1, both included.
float Unit(std::uint32_t h) {
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}

// Smooth value noise on a lattice of `cells` per side, wrapped so that it tiles.
float ValueNoise(float u, float v, int cells, std::uint32_t seed) {
    const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto at = [&](int i, int j) {
        // Wraps lattice indices, negative ones too: with 4 cells, index 4 reads column 0, so
        // opposite edges meet.
        const auto wi = static_cast<std::uint32_t>(((i % cells) + cells) % cells);
        const auto wj = static_cast<std::uint32_t>(((j % cells) + cells) % cells);
        return Unit(Hash(wi, wj, seed));
    };
    // Smoothstep weights flatten the slope at lattice points and so hide the grid: 0.2 becomes
    // 0.104.
    const float sx = fx * fx * (3.f - 2.f * fx), sy = fy * fy * (3.f - 2.f * fy);
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

// The weights add up to 1, keeping the sum in 0..1, and whole cell counts let each layer tile.
float Fractal(float u, float v, std::uint32_t seed) {
    return 0.55f * ValueNoise(u, v, 4, seed) + 0.3f * ValueNoise(u, v, 11, seed + 1) +
           0.15f * ValueNoise(u, v, 29, seed + 2);
}

}  // namespace

// Divides by size, which must not be zero; Make clamps it first.
float ProceduralTexture::Sample(SurfacePattern pattern, int size, std::uint32_t seed, int x, int y) {
    const float u = static_cast<float>(x) / static_cast<float>(size);
    const float v = static_cast<float>(y) / static_cast<float>(size);
    switch (pattern) {
        case SurfacePattern::Grain: {
            float b = 0.8f + 0.2f * Fractal(u, v, seed);
            // Pebbles: a few darker specks.
            if (Unit(Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed + 7)) > 0.985f)
                b -= 0.12f;
            return std::clamp(b, 0.f, 1.f);
        }
        case SurfacePattern::Bricks: {
            // Eight courses of four bricks per tile, every other course shifted by half a brick.
            const int course = y * 8 / size;
            // At size 128 a brick is 32 pixels wide and a course 16 high.
            const float along = u * 4.f + (course % 2 ? 0.5f : 0.f);
            const int brick = static_cast<int>(std::floor(along));
            const float inBrick = along - static_cast<float>(brick);
            const float inCourse = v * 8.f - static_cast<float>(course);
            const float mortar = 0.06f;
            // Courses are half as high as bricks are long, so doubling the limit gives joints of
            // equal width, 2 pixels each at size 128.
            if (inCourse < mortar * 2.f || inBrick < mortar) return 0.68f;
            // The mask gives the half brick at the right edge (index 4) the shade of brick 0,
            // which it continues across the seam.
            const float face = 0.86f + 0.1f * Unit(Hash(static_cast<std::uint32_t>(brick & 3),
                                                        static_cast<std::uint32_t>(course), seed));
            return std::clamp(face + 0.06f * (Fractal(u, v, seed + 3) - 0.5f), 0.f, 1.f);
        }
        case SurfacePattern::Planks: {
            // Six boards across the tile, each with its own shade and a fine grain along it.
            const int board = x * 6 / size;
            const float inBoard = u * 6.f - static_cast<float>(board);
            if (inBoard < 0.04f) return 0.62f;
            const float shade = 0.84f + 0.12f * Unit(Hash(static_cast<std::uint32_t>(board), 0u, seed));
            // The offset gives each board its own stretch of noise; the jump between boards falls
            // on a seam.
            const float grain = ValueNoise(u * 0.2f + static_cast<float>(board) * 0.37f, v, 23, seed + 5);
            return std::clamp(shade - 0.08f * grain, 0.f, 1.f);
        }
    }
    return 1.f;
}

std::shared_ptr<Texture2D> ProceduralTexture::Make(SurfacePattern pattern, int size, std::uint32_t seed) {
    size = std::clamp(size, 8, 1024);
    Bitmap bitmap(size, size, Color32(255, 255, 255, 255));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Sample stays within 0..1, so the rounded value fits a byte.
            const auto c = static_cast<std::uint8_t>(std::lround(255.f * Sample(pattern, size, seed, x, y)));
            bitmap.Set(x, y, Color32(c, c, c, 255));
        }
    // Must follow the order of SurfacePattern; a new pattern needs its name here.
    const char* names[] = {"Grain", "Bricks", "Planks"};
    auto texture = std::make_shared<Texture2D>(std::move(bitmap), names[static_cast<int>(pattern)]);
    texture->wrap = TextureWrap::Repeat;
    texture->filter = TextureFilter::Bilinear;
    return texture;
}

}  // namespace engine
