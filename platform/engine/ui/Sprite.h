#pragma once
// Sprite: an image the UI draws (RGBA, 8 bits per channel, first row at the top). Sprites are
// immutable once made and shared by the images that show them.
//
// SpriteLibrary loads sprites by resource path from the world's resources folder: "Nointernet"
// finds Nointernet.png (or .jpg, .bmp, .tga). The path rules of Resources apply (no absolute
// paths, no "..").

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Sprite {
public:
    // A sprite from pixels (width × height × 4 bytes, RGBA, top row first). Null (with an error line)
    // when the sizes do not match or are not positive.
    static std::shared_ptr<const Sprite> FromPixels(std::string name, int width, int height,
                                                    std::vector<std::uint8_t> rgba);
    // A sprite decoded from an image file's bytes (PNG, JPEG, BMP, TGA); null when it cannot be read.
    static std::shared_ptr<const Sprite> FromImageBytes(std::string name,
                                                        const std::vector<std::uint8_t>& bytes);

    const std::string& Name() const { return name_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

private:
    Sprite() = default;
    std::string name_;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

class SpriteLibrary {
public:
    // The current world's library (created on first use; aborts outside a world).
    static SpriteLibrary& Current();

    // The sprite at a resource path, loaded once per world. Null when missing (a warning line) or
    // unreadable (an error line).
    std::shared_ptr<const Sprite> Load(std::string_view path);
    // Makes a sprite made in code findable by name.
    void Add(std::shared_ptr<const Sprite> sprite);
    void Clear() { cache_.clear(); }

private:
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> cache_;
};

}  // namespace engine
