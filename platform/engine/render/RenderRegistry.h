#pragma once
// Internal: the current world's enabled render components, kept by their OnEnable / OnDisable so
// that a frame walks lists instead of searching the scene. Entries are weak handles: a component
// marked for destruction reads null at once and is skipped until its OnDisable removes it.

#include <algorithm>
#include <vector>

#include "platform/engine/core/Ref.h"

namespace engine {

class Camera;
class MeshRenderer;
class Light;
class ParticleSystem;
class LineRenderer;
class TrailRenderer;
class BillboardRenderer;

template <class T>
class ComponentList {
public:
    void Add(T* component) { entries_.push_back({component->GetInstanceID(), Ref<T>(component)}); }
    // By instance id, since the handle of a destroyed component already reads null.
    void Remove(const T* component) {
        const int id = component->GetInstanceID();
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    // Calls f(T&) for every live entry, in enable order.
    template <class F>
    void ForEach(F&& f) const {
        for (const Entry& e : entries_)
            if (T* c = e.ref.Get()) f(*c);
    }
    std::size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        int id;
        Ref<T> ref;
    };
    std::vector<Entry> entries_;
};

struct RenderRegistry {
    ComponentList<Camera> cameras;
    ComponentList<MeshRenderer> renderers;
    ComponentList<Light> lights;
    ComponentList<ParticleSystem> particles;
    ComponentList<LineRenderer> lines;
    ComponentList<TrailRenderer> trails;
    ComponentList<BillboardRenderer> billboards;

    // The current world's registry (made on first use; aborts outside a world).
    static RenderRegistry& Current();
    // Null outside a world or before the first render component was enabled.
    static RenderRegistry* Find();
};

}  // namespace engine
