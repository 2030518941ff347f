/*
 * Makes copies of registered templates by running a factory on a fresh root object and then
 * placing the result. Factories reach a world's table in two ways: from a process-wide static list
 * copied in when the table is built, or through Register for the current world alone. The
 * Instantiate overloads just fill in a Placement and pass it to Copy, which checks, builds under
 * an inactive holder and moves the root out near the end. A failed check or factory is logged and
 * gives null.
 */
#include "platform/engine/scene/Templates.h"

#include <exception>
#include <map>
#include <utility>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/scene/StaticRegistry.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"

namespace engine {

namespace {

// Copies nested inside factories deeper than this are refused: a template that copies itself
// would otherwise recurse until the stack runs out.
constexpr int kMaxNestedCopies = 32;

struct StaticTemplate {
    std::string path;
    TemplateFactory factory;
};

// A function-local static is built on its first call, so registrars in other source files can use
// it whatever the order of static initialisation.
StaticRegistry<StaticTemplate>& StaticTemplates() {
    static StaticRegistry<StaticTemplate> registry;
    return registry;
}

// Building the first table freezes the static list, which closes it to later TemplateRegistrar
// objects. emplace leaves an existing key alone, so the earlier of two equal paths stays.
struct TemplateTable {
    TemplateTable() {
        for (const StaticTemplate& t : StaticTemplates().Freeze()) {
            if (!factories.emplace(t.path, t.factory).second)
                Log::Error("Templates: '" + t.path +
                           "' is registered twice at start-up; the first one is kept");
        }
    }
    // std::less<> lets find take a string_view without building a string first.
    std::map<std::string, TemplateFactory, std::less<>> factories;
    int depth = 0;  // copies being built right now (nested Instantiate calls)
};

WorldLocal<TemplateTable> g_templates;

const TemplateFactory* FindFactory(std::string_view path) {
    const auto& factories = g_templates.Get().factories;
    auto it = factories.find(path);
    return it == factories.end() ? nullptr : &it->second;
}

// Final placement of a copy before it leaves its holder.
struct Placement {
    Transform* parent = nullptr;
    // Has no effect without a parent; Copy then passes true.
    bool worldPositionStays = false;
    bool hasPose = false;
    Vector3 position{};
    Quaternion rotation = Quaternion::Identity();
};

// All checks come before the first object is created, so a refusal leaves nothing to clean up.
GameObject* Copy(std::string_view path, const Placement& placement) {
    if (!World::Current()) {
        Log::Error("Templates: Instantiate('" + std::string(path) + "') needs a current world");
        return nullptr;
    }
    const TemplateFactory* found = FindFactory(path);
    if (!found) {
        Log::Error("Templates: no template is registered at '" + std::string(path) + "'");
        return nullptr;
    }
    if (placement.parent && !placement.parent->gameObject().IsAlive()) {
        Log::Error("Templates: the parent for a copy of '" + std::string(path) + "' is destroyed");
        return nullptr;
    }
    if (placement.parent && &placement.parent->gameObject().GetWorld() != World::Current()) {
        Log::Error("Templates: the parent for a copy of '" + std::string(path) +
                   "' belongs to another world");
        return nullptr;
    }
    TemplateTable& table = g_templates.Get();
    // For a template that copies itself, the outermost call sees depth 0 and the 32nd sees 31, so
    // both run; the 33rd sees 32 and returns null to the factory that asked.
    if (table.depth >= kMaxNestedCopies) {
        Log::Error("Templates: copies of '" + std::string(path) +
                   "' are nested too deeply (a template copying itself?)");
        return nullptr;
    }
    // The factory may register templates itself, which could replace this very entry.
    const TemplateFactory factory = *found;

    // The holder keeps the root inactive in the hierarchy without touching the root's own
    // active flag, which belongs to the factory.
    GameObject* holder = GameObject::Create("TemplateHolder");
    holder->SetActive(false);
    GameObject* root = GameObject::Create(Templates::BaseName(path));
    root->transform().SetParent(&holder->transform(), false);
    // The factory may destroy its root, so later steps test this reference before they touch the
    // raw pointer.
    const Ref<GameObject> rootRef(root);

    ++table.depth;
    bool built = true;
    try {
        factory(*root);
    } catch (const std::exception& e) {
        Log::Error("Templates: the factory of '" + std::string(path) + "' failed: " + e.what());
        built = false;
    } catch (...) {
        Log::Error("Templates: the factory of '" + std::string(path) + "' failed");
        built = false;
    }
    // Both handlers swallow the exception, so the count drops again whether the factory returned
    // or threw.
    --g_templates.Get().depth;

    if (built && !rootRef) {
        Log::Error("Templates: the factory of '" + std::string(path) + "' destroyed its own root");
        built = false;
    }
    // Tested a second time because the factory ran in between and may have destroyed the parent.
    if (built && placement.parent && !placement.parent->gameObject().IsAlive()) {
        Log::Error("Templates: the parent for a copy of '" + std::string(path) + "' was destroyed meanwhile");
        built = false;
    }
    if (!built) {
        // Destroyed on its own as well as the holder, since the factory may have moved the root
        // elsewhere before failing.
        if (GameObject* partial = rootRef.Get()) Destroy(partial);
        Destroy(holder);
        return nullptr;
    }

    // Renamed after the factory ran, so a name it chose is kept: a root it called "Gate" becomes
    // "Gate(Clone)".
    root->SetName(root->Name() + "(Clone)");
    // With the root at x = 1 and an unrotated, unscaled parent at x = 10, worldPositionStays false
    // puts the copy at world x = 11, and true leaves it at 1.
    Transform& t = root->transform();
    // The holder sits at the origin without rotation or scale, so the factory's local placement
    // is also its world placement here.
    t.SetParent(placement.parent, placement.parent ? placement.worldPositionStays : true);
    if (placement.hasPose) t.SetPositionAndRotation(placement.position, placement.rotation);
    Destroy(holder);
    // Read through the reference because leaving the holder can wake components, and one of them
    // may destroy the copy; the caller then gets null.
    return rootRef.Get();
}

}  // namespace

// Unlike static registration, the last factory wins here, and it also replaces a static one in
// this world without changing the shared list.
bool Templates::Register(std::string path, TemplateFactory factory) {
    if (path.empty() || !factory) {
        Log::Error("Templates: Register needs a path and a factory");
        return false;
    }
    g_templates.Get().factories.insert_or_assign(std::move(path), std::move(factory));
    return true;
}

bool Templates::Exists(std::string_view path) {
    return FindFactory(path) != nullptr;
}

GameObject* Templates::Instantiate(std::string_view path) {
    return Copy(path, {});
}

GameObject* Templates::Instantiate(std::string_view path, const Vector3& position,
                                   const Quaternion& rotation) {
    Placement p;
    p.hasPose = true;
    p.position = position;
    p.rotation = rotation;
    return Copy(path, p);
}

GameObject* Templates::Instantiate(std::string_view path, Transform* parent, bool worldPositionStays) {
    Placement p;
    p.parent = parent;
    p.worldPositionStays = worldPositionStays;
    return Copy(path, p);
}

GameObject* Templates::Instantiate(std::string_view path, const Vector3& position, const Quaternion& rotation,
                                   Transform* parent) {
    Placement p;
    p.parent = parent;
    p.worldPositionStays = true;
    p.hasPose = true;
    p.position = position;
    p.rotation = rotation;
    return Copy(path, p);
}

// The child is moved below the parent before the caller can add components, so they start out
// under the parent's active state.
GameObject& Templates::CreateChild(GameObject& parent, std::string name) {
    GameObject* child = GameObject::Create(std::move(name));
    child->transform().SetParent(&parent.transform(), false);
    return *child;
}

// A path without a slash is returned whole, and one ending in a slash gives an empty name.
std::string Templates::BaseName(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

TemplateRegistrar::TemplateRegistrar(std::string path, TemplateFactory factory) {
    if (path.empty() || !factory) {
        Log::Error("TemplateRegistrar: a static template needs a path and a factory");
        return;
    }
    // Copied first because path is moved from before the error line needs it.
    const std::string name = path;
    if (!StaticTemplates().Add({std::move(path), std::move(factory)}))
        Log::Error("TemplateRegistrar: '" + name + "' registered after start-up; use Templates::Register");
}

}  // namespace engine
