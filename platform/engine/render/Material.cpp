/*
 * Copies materials and keeps a library of them, looked up by name in a linear search. The library
 * lives in a WorldLocal, and the two fallback materials sit in their own slots beside the named
 * entries, so Find and Names do not report them.
 */
#include "platform/engine/render/Material.h"

#include <algorithm>

#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"

namespace engine {
namespace {

struct MaterialLibrary {
    std::vector<std::shared_ptr<Material>> entries;  // registration order
    std::shared_ptr<Material> defaultMaterial;
    std::shared_ptr<Material> missing;
};
WorldLocal<MaterialLibrary> g_library;

}  // namespace

std::shared_ptr<Material> Material::Clone(std::string name) const {
    // The copy constructor duplicates the settings but copies mainTexture as a pointer, so the
    // clone and its source share one texture.
    auto copy = std::make_shared<Material>(*this);
    copy->name_ = std::move(name);
    return copy;
}

bool Materials::Register(std::shared_ptr<Material> material) {
    if (!material) {
        Log::Error("Materials::Register: null material");
        return false;
    }
    if (material->Name().empty()) {
        Log::Error("Materials::Register: a material needs a name");
        return false;
    }
    auto& entries = g_library.Get().entries;
    // A replacement takes over the old entry's place in the order. Code that already holds the old
    // shared_ptr keeps the old material.
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const std::shared_ptr<Material>& m) { return m->Name() == material->Name(); });
    if (it != entries.end())
        *it = std::move(material);
    else
        entries.push_back(std::move(material));
    return true;
}

std::shared_ptr<Material> Materials::Create(std::string name, Color color, MaterialShader shader,
                                            BlendMode blend) {
    auto material = std::make_shared<Material>(std::move(name), color, shader);
    material->blendMode = blend;
    // Register receives its own shared_ptr copy, which leaves the local one valid to return.
    if (!Register(material)) return nullptr;
    return material;
}

std::shared_ptr<Material> Materials::Find(std::string_view name) {
    MaterialLibrary* library = g_library.TryGet();
    if (!library) return nullptr;
    for (const auto& m : library->entries)
        if (m->Name() == name) return m;
    return nullptr;
}

bool Materials::Unregister(std::string_view name) {
    auto& entries = g_library.Get().entries;
    // SetName can rename a registered material, so two entries may end up with one name: this
    // removes both, while Find returns the earlier one.
    return std::erase_if(entries, [&](const std::shared_ptr<Material>& m) { return m->Name() == name; }) > 0;
}

std::vector<std::string> Materials::Names() {
    std::vector<std::string> names;
    if (MaterialLibrary* library = g_library.TryGet())
        for (const auto& m : library->entries)
            names.push_back(m->Name());
    return names;
}

std::shared_ptr<Material> Materials::Default() {
    // Made on first request and then kept, so callers share one object and a change to it shows
    // for them all.
    auto& slot = g_library.Get().defaultMaterial;
    if (!slot) slot = std::make_shared<Material>("Default-Material", Color(0.8f, 0.8f, 0.8f, 1.f));
    return slot;
}

std::shared_ptr<Material> Materials::Missing() {
    auto& slot = g_library.Get().missing;
    if (!slot) slot = std::make_shared<Material>("Missing-Material", Color::Magenta(), MaterialShader::Unlit);
    return slot;
}

}  // namespace engine
