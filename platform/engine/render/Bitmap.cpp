/*
 * Holds an image's pixels and moves them between the top-first rows of image files and the
 * bottom-first order of pixels_. ReadFile and Decode let stb_image unpack to RGBA and pass the
 * result to FromRgba, which flips the rows; WritePng flips them back. pixels_ must keep width_ *
 * height_ entries, because At, Set and WritePng index by those numbers.
 */
#include "platform/engine/render/Bitmap.h"

#include <climits>
#include <cstring>

#include <stb_image.h>
#include <stb_image_write.h>

#include "platform/engine/system/Log.h"

namespace engine {

Bitmap::Bitmap(int width, int height, Color32 fill) {
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width) * height, fill);
}

Color32 Bitmap::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Bitmap::Set(int x, int y, Color32 color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = color;
}

bool Bitmap::WritePng(const std::filesystem::path& path) const {
    if (Empty()) {
        Log::Error("Bitmap::WritePng: nothing to write to '" + path.string() + "'");
        return false;
    }
    // The row copies here and in FromRgba treat Color32 as four raw bytes, so padding would break
    // both.
    static_assert(sizeof(Color32) == 4, "Color32 must be four packed bytes");
    // PNG rows run top first; ours bottom first.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width_) * height_ * 4);
    const std::size_t stride = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y) {
        std::memcpy(rows.data() + static_cast<std::size_t>(height_ - 1 - y) * stride,
                    pixels_.data() + static_cast<std::size_t>(y) * width_, stride);
    }
    if (!stbi_write_png(path.c_str(), width_, height_, 4, rows.data(), static_cast<int>(stride))) {
        Log::Error("Bitmap::WritePng: cannot write '" + path.string() + "'");
        return false;
    }
    return true;
}

Bitmap Bitmap::FromRgba(int width, int height, const std::uint8_t* rgba, bool topFirst) {
    Bitmap out(width, height);
    // A null rgba with a valid size returns a bitmap of that size in transparent black, not an
    // empty one.
    if (out.Empty() || !rgba) return out;
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        // With height 3 and topFirst, row 0 here comes from source row 2, and row 2 from source
        // row 0.
        const int source = topFirst ? height - 1 - y : y;
        std::memcpy(out.pixels_.data() + static_cast<std::size_t>(y) * width,
                    rgba + static_cast<std::size_t>(source) * stride, stride);
    }
    return out;
}

std::optional<Bitmap> Bitmap::Decode(const std::uint8_t* data, std::size_t size) {
    // stb_image takes the length as an int, so a larger buffer is refused before the cast below
    // could wrap.
    if (!data || size == 0 || size > static_cast<std::size_t>(INT_MAX)) {
        Log::Error("Bitmap::Decode: no image data");
        return std::nullopt;
    }
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels makes stb_image expand grey or RGB images to RGBA; channels receives
    // the file's own count and is not used.
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels) {
        Log::Error(std::string("Bitmap::Decode: ") + stbi_failure_reason());
        return std::nullopt;
    }
    Bitmap out = FromRgba(w, h, pixels, true);
    stbi_image_free(pixels);
    return out;
}

std::optional<Bitmap> Bitmap::ReadFile(const std::filesystem::path& path) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        Log::Error("Bitmap::ReadFile: cannot read '" + path.string() + "': " + stbi_failure_reason());
        return std::nullopt;
    }
    Bitmap out = FromRgba(w, h, pixels, true);
    stbi_image_free(pixels);
    return out;
}

}  // namespace engine
