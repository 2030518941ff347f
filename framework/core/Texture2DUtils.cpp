/*
 * Converts between image files and pixel buffers and keeps icons on disk as PNG files. Loading
 * runs from TryLoadSprite through TryLoad to Create, which decodes the bytes with stb_image; each
 * level reports failure to the one above by a false or null result. Saving encodes in memory first
 * and then writes the file. Both icon functions get their path from ConstSettings for the same
 * alias, so what one stores the other finds. Standard exceptions raised while reading, writing or
 * deleting files are logged here and not passed on.
 */
#include "framework/core/Texture2DUtils.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "framework/core/CatchedException.h"
#include "framework/core/ConstSettings.h"
#include "platform/engine/system/Log.h"

namespace Korvi {

namespace {

// Reads a whole file; throws on a read failure.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("cannot read " + path);
    return bytes;
}

// The write callback for stb_image_write, which may deliver the image in several pieces; context
// is the output vector, and each piece is appended in order.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// The encoders read width x height x bytes per pixel from the buffer without knowing its length,
// so the size must match exactly: 2 x 2 at 4 bytes per pixel needs 16 bytes.
bool ValidTexture(const Texture2D& t) {
    return t.width > 0 && t.height > 0 &&
           t.pixels.size() == static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) *
                                  static_cast<std::size_t>(t.BytesPerPixel());
}

}  // namespace

std::shared_ptr<Texture2D> Texture2DUtils::Create(const std::vector<std::uint8_t>& data,
                                                  TextureFormat format) {
    // stb_image takes the length as an int, so larger inputs are refused before the cast could
    // change the value.
    if (data.empty() || data.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return nullptr;
    const int channels = format == TextureFormat::RGBA32 ? 4 : 3;
    int width = 0;
    int height = 0;
    int inFile = 0;
    // Passing the wanted channel count makes stb_image convert the picture, so the buffer has 3 or
    // 4 bytes per pixel whatever the file holds. inFile only receives the file's own count.
    stbi_uc* pixels =
        stbi_load_from_memory(data.data(), static_cast<int>(data.size()), &width, &height, &inFile, channels);
    if (!pixels) return nullptr;
    auto texture = std::make_shared<Texture2D>();
    texture->width = width;
    texture->height = height;
    texture->format = format;
    texture->filterMode = FilterMode::Trilinear;
    texture->pixels.assign(pixels, pixels + static_cast<std::size_t>(width) *
                                                static_cast<std::size_t>(height) *
                                                static_cast<std::size_t>(channels));
    stbi_image_free(pixels);
    return texture;
}

bool Texture2DUtils::TryLoad(const std::string& path, std::shared_ptr<Texture2D>& texture,
                             TextureFormat format) {
    // The error_code overload reports a failed lookup as false instead of throwing; a missing file
    // is therefore a quiet miss, without a log line.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    try {
        std::shared_ptr<Texture2D> loaded = Create(ReadFile(path), format);
        if (!loaded) throw std::runtime_error("not a PNG or JPG image: " + path);
        // The caller's texture is replaced only after a complete decode, so it keeps its old value
        // on each failure path.
        texture = std::move(loaded);
        return true;
    } catch (const std::exception& e) {
        CatchedException::Log("Read texture", e);
        return false;
    }
}

bool Texture2DUtils::TryLoadSprite(const std::string& path, Sprite& sprite) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return false;
    std::shared_ptr<Texture2D> texture;
    if (!TryLoad(path, texture)) {
        engine::Log::Error("Can't read content at " + path);
        try {
            // Deleting the unreadable file turns the next call into a plain miss instead of a
            // repeated error. remove returns false when there was nothing to delete, and the throw
            // sends that case to the same log as a real failure.
            if (!std::filesystem::remove(path)) throw std::runtime_error("nothing was deleted at " + path);
        } catch (const std::exception& e) {
            CatchedException::Log("Delete corrupted cache", e);
        }
        return false;
    }
    sprite.rect =
        engine::Rect(0.f, 0.f, static_cast<float>(texture->width), static_cast<float>(texture->height));
    sprite.pivot = {0.5f, 0.5f};
    // The move comes last because the rectangle above still reads the size through texture.
    sprite.texture = std::move(texture);
    return true;
}

std::vector<std::uint8_t> Texture2DUtils::EncodeToPNG(const Texture2D& texture) {
    std::vector<std::uint8_t> out;
    if (!ValidTexture(texture)) return out;
    const int channels = texture.BytesPerPixel();
    // The last argument is the row stride in bytes; rows are tightly packed, so it is width x
    // channels. A failed write may leave partial data in out, which is why it is cleared: empty
    // means failure.
    if (!stbi_write_png_to_func(AppendBytes, &out, texture.width, texture.height, channels,
                                texture.pixels.data(), texture.width * channels))
        out.clear();
    return out;
}

std::vector<std::uint8_t> Texture2DUtils::EncodeToJPG(const Texture2D& texture, int quality) {
    std::vector<std::uint8_t> out;
    if (!ValidTexture(texture)) return out;
    if (!stbi_write_jpg_to_func(AppendBytes, &out, texture.width, texture.height, texture.BytesPerPixel(),
                                texture.pixels.data(), quality))
        out.clear();
    return out;
}

void Texture2DUtils::CacheLikeIconFor(std::string_view alias, const Texture2D& icon) {
    const std::optional<std::string> path = ConstSettings::GetStorageIconPath(alias);
    if (!path) return;
    try {
        // Encoding comes before the file is opened, since opening truncates it; an icon that
        // cannot be encoded leaves the earlier file as it was.
        const std::vector<std::uint8_t> png = EncodeToPNG(icon);
        if (png.empty()) throw std::runtime_error("the icon cannot be encoded");
        std::ofstream out(*path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        if (!out) throw std::runtime_error("cannot write " + *path);
    } catch (const std::exception& e) {
        CatchedException::Log("Save Icon.", e);
    }
}

bool Texture2DUtils::TryLoadIconFor(std::string_view alias, Sprite& sprite) {
    const std::optional<std::string> path = ConstSettings::GetStorageIconPath(alias);
    // No storage path for the alias means false without touching the disk or the sprite.
    return path && TryLoadSprite(*path, sprite);
}

}  // namespace Korvi
