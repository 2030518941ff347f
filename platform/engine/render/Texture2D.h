#pragma once
// Texture2D: a bitmap the renderer samples (materials, sprites, billboards). Shared through
// std::shared_ptr; the GPU copy is refreshed whenever Version() changes.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/render/Bitmap.h"

namespace engine {

enum class TextureFilter : std::uint8_t { Point, Bilinear };
enum class TextureWrap : std::uint8_t { Repeat, Clamp };

class Texture2D {
public:
    // width x height opaque white pixels (at least 1 x 1).
    Texture2D(int width, int height, std::string name = "Texture");
    explicit Texture2D(Bitmap bitmap, std::string name = "Texture");

    // Reads an image file (PNG, JPEG, ...). Null with an error line when it cannot be read.
    static std::shared_ptr<Texture2D> LoadFile(const std::filesystem::path& path);
    // Reads an image under the resources folder by relative path ("Textures/grass.png"). Paths
    // that leave the folder (absolute, "..") are refused with an error line.
    static std::shared_ptr<Texture2D> LoadResource(std::string_view path);

    const std::string& Name() const { return name_; }
    int Width() const { return bitmap_.Width(); }
    int Height() const { return bitmap_.Height(); }

    // (0, 0) is the bottom-left pixel; out of range reads transparent black and writes nothing.
    Color32 GetPixel(int x, int y) const { return bitmap_.At(x, y); }
    void SetPixel(int x, int y, Color32 color);
    // Replaces the whole image (the size may change; an empty bitmap is refused).
    bool SetBitmap(Bitmap bitmap);
    const Bitmap& GetBitmap() const { return bitmap_; }
    // Writable access for edits in place; counts as a change.
    Bitmap& EditBitmap() {
        ++version_;
        return bitmap_;
    }

    TextureFilter filter = TextureFilter::Bilinear;
    TextureWrap wrap = TextureWrap::Repeat;

    std::uint32_t Version() const { return version_; }

private:
    std::string name_;
    Bitmap bitmap_;
    std::uint32_t version_ = 0;
};

}  // namespace engine
