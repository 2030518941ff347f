/*
 * Builds immutable RGBA sprites from raw pixels or encoded image bytes and caches them by name.
 * Load checks the cache, then the path, then tries file extensions in turn; the bytes it finds are
 * decoded by stb_image and pass through FromPixels, which checks sizes. Failures come back as
 * null.
 */
#include "platform/engine/ui/Sprite.h"

#include <stb_image.h>

#include <cstring>

#include "platform/engine/io/ResourceFiles.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"

namespace engine {

namespace {
WorldLocal<SpriteLibrary> g_sprites;

// Tried in this order, so a .png wins over a .jpg with the same base name.
constexpr const char* kImageExtensions[] = {"", ".png", ".jpg", ".bmp", ".tga"};
}  // namespace

std::shared_ptr<const Sprite> Sprite::FromPixels(std::string name, int width, int height,
                                                 std::vector<std::uint8_t> rgba) {
    // The product is computed in size_t so that large dimensions do not overflow int. A 2x2 sprite
    // needs exactly 16 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u) {
        Log::Error("Sprite '" + name + "': the pixel data does not match " + std::to_string(width) + "x" +
                   std::to_string(height) + " RGBA");
        return nullptr;
    }
    std::shared_ptr<Sprite> s(new Sprite());
    s->name_ = std::move(name);
    s->width_ = width;
    s->height_ = height;
    s->pixels_ = std::move(rgba);
    return s;
}

std::shared_ptr<const Sprite> Sprite::FromImageBytes(std::string name,
                                                     const std::vector<std::uint8_t>& bytes) {
    // stb_image takes the length as an int; this limit keeps the cast below in range.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(1 << 30)) return nullptr;
    int w = 0, h = 0, channels = 0;
    // The final 4 forces RGBA output whatever channel count the file has.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) return nullptr;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
    std::memcpy(pixels.data(), data, pixels.size());
    stbi_image_free(data);
    return FromPixels(std::move(name), w, h, std::move(pixels));
}

SpriteLibrary& SpriteLibrary::Current() {
    return g_sprites.Get();
}

std::shared_ptr<const Sprite> SpriteLibrary::Load(std::string_view path) {
    // Looked up before the path check, so names registered through Add need not be valid paths.
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    if (!Resources::IsSafePath(path)) {
        Log::Error("SpriteLibrary: refused the path '" + std::string(path) + "'");
        return nullptr;
    }
    for (const char* ext : kImageExtensions) {
        const std::string candidate = std::string(path) + ext;
        if (!Resources::Find(candidate)) continue;
        auto bytes = Resources::LoadBytes(candidate);
        std::shared_ptr<const Sprite> sprite =
            bytes ? Sprite::FromImageBytes(std::string(path), *bytes) : nullptr;
        // The first file found decides: an unreadable one ends the search instead of trying the
        // next extension.
        if (!sprite) {
            Log::Error("SpriteLibrary: '" + candidate + "' is not a readable image");
            return nullptr;
        }
        // Only successes are cached, so a failed path is searched and logged again on the next
        // call.
        cache_.emplace(std::string(path), sprite);
        return sprite;
    }
    Log::Warning("SpriteLibrary: no sprite '" + std::string(path) + "'");
    return nullptr;
}

void SpriteLibrary::Add(std::shared_ptr<const Sprite> sprite) {
    // Replaces an entry of the same name; holders of the old sprite keep it alive.
    if (sprite) cache_[sprite->Name()] = std::move(sprite);
}

}  // namespace engine
