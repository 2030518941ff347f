/*
 * Answers a scene handle's questions by looking up its record in the current world on each call,
 * so a handle without a record yields defaults such as an empty name or index -1.
 */
#include "platform/engine/scene/Scene.h"

#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/World.h"

namespace engine {

namespace {
const SceneData* Lookup(int handle) {
    World* world = World::Current();
    return world && handle != 0 ? world->FindScene(handle) : nullptr;
}
// Name returns a reference, so the fallback string has to outlive the call.
const std::string kNoName;
}  // namespace

bool Scene::IsValid() const {
    return Lookup(handle_) != nullptr;
}
const std::string& Scene::Name() const {
    const SceneData* s = Lookup(handle_);
    return s ? s->name : kNoName;
}
int Scene::BuildIndex() const {
    const SceneData* s = Lookup(handle_);
    return s ? s->buildIndex : -1;
}
bool Scene::IsLoaded() const {
    const SceneData* s = Lookup(handle_);
    return s && s->loaded;
}
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    const SceneData* s = Lookup(handle_);
    std::vector<GameObject*> roots;
    if (!s) return roots;
    // Destroyed roots may still be listed and are skipped, which also lowers RootCount.
    for (GameObject* o : s->roots)
        if (o->IsAlive()) roots.push_back(o);
    return roots;
}
int Scene::RootCount() const {
    return static_cast<int>(GetRootGameObjects().size());
}

}  // namespace engine
