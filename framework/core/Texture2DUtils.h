#pragma once
// Texture2DUtils: decoding, encoding and caching of small images (promotion icons). Textures here
// are CPU-side pixel buffers; the renderer uploads them when it draws them.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/Rect.h"
#include "platform/engine/math/Vector2.h"

namespace Korvi {

enum class TextureFormat : std::uint8_t { RGBA32, RGB24 };

enum class FilterMode : std::uint8_t { Point, Bilinear, Trilinear };

// Pixels row by row from the top, `BytesPerPixel()` bytes each.
struct Texture2D {
    int width = 0;
    int height = 0;
    TextureFormat format = TextureFormat::RGBA32;
    FilterMode filterMode = FilterMode::Trilinear;
    std::vector<std::uint8_t> pixels;

    int BytesPerPixel() const { return format == TextureFormat::RGBA32 ? 4 : 3; }
};

// A region of a texture with a pivot (0..1 in the region).
struct Sprite {
    std::shared_ptr<const Texture2D> texture;
    engine::Rect rect;
    engine::Vector2 pivot{0.5f, 0.5f};
};

class Texture2DUtils {
public:
    // A texture decoded from PNG or JPG bytes, trilinear filtering; null when the bytes are not an
    // image.
    static std::shared_ptr<Texture2D> Create(const std::vector<std::uint8_t>& data,
                                             TextureFormat format = TextureFormat::RGBA32);
    // False when the file is missing; a file that cannot be read or decoded is logged as a caught
    // exception with the prefix "Read texture" (false).
    static bool TryLoad(const std::string& path, std::shared_ptr<Texture2D>& texture,
                        TextureFormat format = TextureFormat::RGBA32);
    // A sprite over the whole texture, pivot at the centre. A file that exists but cannot be read
    // is reported ("Can't read content at " + path) and deleted, so a corrupt cache heals.
    static bool TryLoadSprite(const std::string& path, Sprite& sprite);

    // Empty on failure.
    static std::vector<std::uint8_t> EncodeToPNG(const Texture2D& texture);
    static std::vector<std::uint8_t> EncodeToJPG(const Texture2D& texture, int quality = 75);

    // Writes the icon as PNG to ConstSettings::GetStorageIconPath(alias); failures are logged with
    // the prefix "Save Icon.".
    static void CacheLikeIconFor(std::string_view alias, const Texture2D& icon);
    static bool TryLoadIconFor(std::string_view alias, Sprite& sprite);
};

}  // namespace Korvi
