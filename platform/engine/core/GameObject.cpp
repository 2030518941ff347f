/*
 * Keeps the active state of an object tree current, attaches components, searches the loaded
 * scenes and takes destruction requests. SetActive changes an object's own flag; RefreshActive
 * combines it with the parent's state and carries the result through the components and down to
 * the children. Transform::SetParent enters the same path after relinking. Searches go depth first
 * from the scene roots and skip inactive branches, while Destroy only hands work to the World, at
 * once or with a due time.
 */
#include "platform/engine/core/GameObject.h"

#include <string>

#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/routine/Routine.h"
#include "platform/engine/system/Log.h"

namespace engine {

GameObject* GameObject::Create(std::string name) {
    return CurrentWorld().NewObject(std::move(name));
}

GameObject::GameObject(World& world, std::string name) : Object(std::move(name)), world_(&world) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("SetLayer: layer " + std::to_string(layer) + " of '" + Name() + "' is outside 0..31");
        return;
    }
    if (layer_ != layer) transform().Note();
    layer_ = layer;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || !IsAlive()) return;
    activeSelf_ = active;
    RefreshActive();
}

void GameObject::RefreshActive() {
    const Transform* parent = transform_->Parent();
    // Reads the parent's stored result, so activeInHierarchy_ must be written before the children
    // are visited below. An object switched off by its own flag gets false under any parent, and
    // the early return then leaves its subtree untouched.
    const bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Snapshots: callbacks may add components or children; those handle their own state.
    std::vector<Component*> components;
    components.reserve(components_.size());
    for (const auto& c : components_)
        components.push_back(c.get());
    for (Component* c : components) {
        // Deactivation ends the routines of every component, enabled or not.
        if (!now) Routines::StopAll(c);
        c->Refresh();
    }
    // Held as Refs because a callback run for one child may destroy another, which then reads null
    // and is skipped.
    std::vector<Ref<GameObject>> children;
    for (Transform* child : transform_->children_)
        children.emplace_back(&child->gameObject());
    for (const Ref<GameObject>& child : children) {
        if (GameObject* o = child.Get()) o->RefreshActive();
    }
}

Component& GameObject::Attach(std::unique_ptr<Component> component, std::uint8_t hooks) {
    Component& c = *component;
    c.gameObject_ = this;
    c.hooks_ = hooks;
    if (!(hooks & Component::kStart)) c.started_ = true;  // nothing to wait for before updates
    // Stored before Refresh so that callbacks can already find the component. The reference c
    // survives further additions, since a growing vector moves only the owning pointers.
    components_.push_back(std::move(component));
    if (!IsAlive()) {
        c.MarkDead();
        return c;
    }
    c.Refresh();
    return c;
}

Scene GameObject::GetScene() const {
    return Scene(sceneHandle_);
}

namespace {
GameObject* FindInTree(GameObject& o, std::string_view name, std::string_view tag) {
    if (!o.IsAlive() || !o.ActiveInHierarchy()) return nullptr;
    // An empty tag selects the name comparison. The object is tested before its children, so a
    // parent wins over a descendant that also matches.
    if ((tag.empty() && o.Name() == name) || (!tag.empty() && o.Tag() == tag)) return &o;
    Transform& t = o.transform();
    for (int i = 0; i < t.ChildCount(); ++i) {
        if (GameObject* found = FindInTree(t.GetChild(i)->gameObject(), name, tag)) return found;
    }
    return nullptr;
}

void CollectTagged(GameObject& o, std::string_view tag, std::vector<GameObject*>& out) {
    if (!o.IsAlive() || !o.ActiveInHierarchy()) return;
    if (o.Tag() == tag) out.push_back(&o);
    Transform& t = o.transform();
    for (int i = 0; i < t.ChildCount(); ++i)
        CollectTagged(t.GetChild(i)->gameObject(), tag, out);
}

template <class F>
GameObject* SearchLoaded(F&& f) {
    for (const auto& scene : CurrentWorld().Scenes()) {
        if (!scene->loaded) continue;
        for (GameObject* root : scene->roots) {
            if (GameObject* found = f(*root)) return found;
        }
    }
    return nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
    return SearchLoaded([&](GameObject& root) { return FindInTree(root, name, {}); });
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    // With an empty tag FindInTree would compare names instead and could return an object whose
    // name is empty.
    if (tag.empty()) return nullptr;
    return SearchLoaded([&](GameObject& root) { return FindInTree(root, {}, tag); });
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    if (tag.empty()) return out;
    for (const auto& scene : CurrentWorld().Scenes()) {
        if (!scene->loaded) continue;
        for (GameObject* root : scene->roots)
            CollectTagged(*root, tag, out);
    }
    return out;
}

void Destroy(GameObject* object, float delaySeconds) {
    if (!object || !object->IsAlive()) return;
    World& world = *object->world_;
    if (delaySeconds > 0.f) {
        // The Ref reads null if the object is destroyed earlier by other means. At game time 10 a
        // delay of 2.5 gives a due time of 12.5; zero and negative delays go straight to the
        // queue.
        world.delayed_.push_back({Ref<GameObject>(object), {}, world.CurrentGameTime() + delaySeconds});
        return;
    }
    world.QueueDestroy(object);
}

void Destroy(Component* component, float delaySeconds) {
    if (!component || !component->IsAlive()) return;
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("Destroy: the Transform of '" + component->gameObject().Name() +
                   "' cannot be destroyed alone; destroy the object");
        return;
    }
    World& world = *component->gameObject().world_;
    if (delaySeconds > 0.f) {
        world.delayed_.push_back({{}, Ref<Component>(component), world.CurrentGameTime() + delaySeconds});
        return;
    }
    world.QueueDestroy(component);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object || !object->IsAlive()) return;
    // A child takes its scene from its parent when SetParent links it, so only a root can be moved
    // on its own.
    if (object->transform().Parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects; '" + object->Name() + "' has a parent");
        return;
    }
    object->world_->MoveToScene(object, object->world_->PersistentSceneHandle());
}

}  // namespace engine
