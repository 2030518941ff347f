/*
 * Creates the service host and its overlay canvas on demand and remembers them per world. Each
 * access goes through CheckContainer or CheckCanvas, which return the remembered object or build a
 * new one when the reference is null. The canvas check always secures the host first, because the
 * canvas is parented to it. Template copies use the same route, so instantiating one can create
 * the host and canvas as a side effect.
 */
#include "framework/core/ServiceContainer.h"

#include "platform/engine/core/Ref.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/system/WorldLocal.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasScaler.h"

namespace Korvi {

namespace {

struct HostState {
    engine::Ref<engine::GameObject> container;
    engine::Ref<engine::RectTransform> canvas_container;
};
engine::WorldLocal<HostState> g_host;

engine::GameObject& CheckContainer() {
    HostState& state = g_host.Get();
    if (engine::GameObject* existing = state.container.Get()) return *existing;
    engine::GameObject* host = engine::GameObject::Create(std::string(ServiceContainer::kHostName));
    // Marks the host to survive scene loads; its child canvas persists with it.
    engine::DontDestroyOnLoad(host);
    state.container = host;
    return *host;
}

engine::RectTransform& CheckCanvas() {
    engine::GameObject& host = CheckContainer();
    HostState& state = g_host.Get();
    if (engine::RectTransform* existing = state.canvas_container.Get()) return *existing;
    engine::GameObject* object = engine::GameObject::Create(std::string(ServiceContainer::kCanvasName));
    object->transform().SetParent(&host.transform(), false);
    // The rectangle is secured before the canvas components are added, and it is this rectangle
    // that the state remembers, not the object.
    engine::RectTransform& rect = engine::RectTransform::Ensure(*object);
    auto& canvas = object->AddComponent<engine::Canvas>();
    canvas.renderMode = engine::RenderMode::ScreenSpaceOverlay;
    canvas.SetSortingOrder(ServiceContainer::kCanvasSortingOrder);
    object->AddComponent<engine::CanvasScaler>();
    state.canvas_container = &rect;
    return rect;
}

}  // namespace

engine::GameObject& ServiceContainer::host() {
    return CheckContainer();
}

engine::RectTransform& ServiceContainer::canvas() {
    return CheckCanvas();
}

bool ServiceContainer::IsHost(const engine::GameObject* object) {
    // TryGet and the plain reference read keep this a pure query: asking never creates a host, and
    // a null object is never one.
    const HostState* state = g_host.TryGet();
    return object && state && state->container.Get() == object;
}

engine::GameObject* ServiceContainer::Instantiate(std::string_view path) {
    return engine::Templates::Instantiate(path, &host().transform(), false);
}

engine::GameObject* ServiceContainer::InstantiateUI(std::string_view path, bool add_beginning) {
    engine::RectTransform& parent = canvas();
    engine::GameObject* copy = engine::Templates::Instantiate(path, &parent.transform(), false);
    if (!copy) return nullptr;
    if (add_beginning) copy->transform().SetAsFirstSibling();
    return copy;
}

}  // namespace Korvi
