#pragma once
// ServiceContainer: the persistent host object of the framework's services. One scene object
// "ServiceContainer", kept across scene loads, carries the service components (the agents); its
// child "ServiceCanvas", a screen-space overlay canvas sorting at 32766 (one below the 16-bit
// maximum), carries the service UI (fade screen, service message, warning panel) above every
// scene's UI. Both are created on first use and again after the engine destroyed them.
//
// Main thread only. The world owns the objects: keep Refs, never the returned pointers.

#include <string_view>

#include "platform/engine/core/GameObject.h"
#include "platform/engine/ui/RectTransform.h"

namespace Korvi {

class ServiceContainer {
public:
    static constexpr std::string_view kHostName = "ServiceContainer";
    static constexpr std::string_view kCanvasName = "ServiceCanvas";
    static constexpr int kCanvasSortingOrder = 32766;

    // The host object (created when missing).
    static engine::GameObject& host();
    // The rectangle of ServiceCanvas (host and canvas created when missing).
    static engine::RectTransform& canvas();
    // True when `object` is the current host.
    static bool IsHost(const engine::GameObject* object);

    // A new T on the host.
    template <class T>
    static T& AddComponent() {
        return host().AddComponent<T>();
    }
    // A new T on the ServiceCanvas object.
    template <class T>
    static T& AddComponentUI() {
        return canvas().gameObject().AddComponent<T>();
    }

    // A copy of the template at `path` as a child of the host, keeping the template's local
    // placement. Null (with the engine's error line) when no template has that path.
    static engine::GameObject* Instantiate(std::string_view path);
    // A copy under ServiceCanvas with the template's anchored position; with add_beginning it
    // becomes the first child, drawn beneath the other service UI.
    static engine::GameObject* InstantiateUI(std::string_view path, bool add_beginning = false);
};

}  // namespace Korvi
