#pragma once
// Bitmap: an RGBA image of 8-bit channels in memory, rows bottom first (the order OpenGL reads
// back and samples), with PNG output for screenshots and file input for textures.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/engine/math/Color.h"

namespace engine {

class Bitmap {
public:
    Bitmap() = default;
    // width x height pixels of `fill`; a non-positive size gives an empty bitmap.
    Bitmap(int width, int height, Color32 fill = Color32(0, 0, 0, 0));

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return pixels_.empty(); }

    // (0, 0) is the bottom-left pixel. Out-of-range reads give transparent black; writes are
    // ignored.
    Color32 At(int x, int y) const;
    void Set(int x, int y, Color32 color);
    // Row-major, bottom row first; Width() * Height() entries.
    const std::vector<Color32>& Pixels() const { return pixels_; }
    std::vector<Color32>& MutablePixels() { return pixels_; }

    // Writes a PNG (top row first, as image files are). False with an error line when the
    // bitmap is empty or the file cannot be written.
    bool WritePng(const std::filesystem::path& path) const;
    // Reads PNG, JPEG, BMP, TGA or GIF (first frame). Nothing, with an error line, when the file
    // is missing or not an image.
    static std::optional<Bitmap> ReadFile(const std::filesystem::path& path);
    // The same from bytes in memory.
    static std::optional<Bitmap> Decode(const std::uint8_t* data, std::size_t size);

    // Builds a bitmap from RGBA bytes whose rows run top first (what glReadPixels gives after a
    // flip, or an image decoder before one). `topFirst` false takes them bottom first.
    static Bitmap FromRgba(int width, int height, const std::uint8_t* rgba, bool topFirst);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Color32> pixels_;
};

}  // namespace engine
