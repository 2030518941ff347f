/*
 * Wraps a bitmap with a name and a change counter that tells the renderer when its copy is out of
 * date. The constructors and SetBitmap keep the image at least 1 x 1. The loaders decode first and
 * create a texture only on success, so callers must check for null.
 */
#include "platform/engine/render/Texture2D.h"

#include "platform/engine/io/ResourceFiles.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/system/Log.h"

namespace engine {

// Sizes below 1 are raised per axis, so 0 x 5 becomes 1 x 5.
Texture2D::Texture2D(int width, int height, std::string name)
    : name_(std::move(name)),
      bitmap_(Mathf::Max(width, 1), Mathf::Max(height, 1), Color32(255, 255, 255, 255)) {}

Texture2D::Texture2D(Bitmap bitmap, std::string name) : name_(std::move(name)), bitmap_(std::move(bitmap)) {
    if (bitmap_.Empty()) bitmap_ = Bitmap(1, 1, Color32(255, 255, 255, 255));
}

std::shared_ptr<Texture2D> Texture2D::LoadFile(const std::filesystem::path& path) {
    auto bitmap = Bitmap::ReadFile(path);
    if (!bitmap) return nullptr;
    return std::make_shared<Texture2D>(std::move(*bitmap), path.stem().string());
}

std::shared_ptr<Texture2D> Texture2D::LoadResource(std::string_view path) {
    // Resources refuses paths that leave the resources folder (with an error line).
    auto bytes = Resources::LoadBytes(path);
    if (!bytes) {
        Log::Error("Texture2D::LoadResource: no image '" + std::string(path) + "'");
        return nullptr;
    }
    auto bitmap = Bitmap::Decode(bytes->data(), bytes->size());
    if (!bitmap) return nullptr;
    // The name is the file name without folder or extension: "Textures/grass.png" becomes "grass".
    return std::make_shared<Texture2D>(std::move(*bitmap), std::filesystem::path(path).stem().string());
}

void Texture2D::SetPixel(int x, int y, Color32 color) {
    // Returns before the counter moves, so a write outside the image causes no refresh.
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    bitmap_.Set(x, y, color);
    ++version_;
}

bool Texture2D::SetBitmap(Bitmap bitmap) {
    // A refused image leaves both the old pixels and the version as they were.
    if (bitmap.Empty()) {
        Log::Error("Texture2D '" + name_ + "': an empty image was refused");
        return false;
    }
    bitmap_ = std::move(bitmap);
    ++version_;
    return true;
}

}  // namespace engine
