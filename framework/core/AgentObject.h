#pragma once
// AgentObject<T>: the base of every framework service component that exists once per world (an
// "agent"). The first T component to wake registers itself as Instance(); any later one destroys
// itself (the component only, not its object). Static helpers create the agent on the service host
// on first use: as a bare component (CheckAgent) or by copying a template (CheckAgent(path) on the
// host, CheckUIAgent(path) under ServiceCanvas).
//
//   class KeyListener : public AgentObject<KeyListener> { ... };
//
// Derived agents use OnAgentAwake / OnAgentDestroy instead of Awake / OnDestroy; those run for the
// registered agent only.

#include <string>
#include <string_view>
#include <typeinfo>

#include "framework/core/ServiceContainer.h"
#include "platform/engine/core/CallGuard.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/scene/Templates.h"
#include "platform/engine/system/Log.h"
#include "platform/engine/system/WorldLocal.h"

namespace Korvi {

template <class T>
class AgentObject : public engine::Component {
public:
    // The registered agent of the current world, or null; never creates one.
    static T* Instance() {
        const engine::Ref<T>* agent = s_agent.TryGet();
        return agent ? agent->Get() : nullptr;
    }

    // Destroys `object` after `delay` scaled seconds, except the service host: that is refused
    // with an error line.
    static void Destroy(engine::GameObject* object, float delay = 0.f) {
        if (!object) return;
        if (ServiceContainer::IsHost(object)) {
            engine::Log::Error("It is impossible to destroy a service container!");
            return;
        }
        engine::Destroy(object, delay);
    }
    static void Destroy(engine::Component* component, float delay = 0.f) {
        if (component) engine::Destroy(component, delay);
    }

    void Awake() final {
        if (T* existing = Instance(); existing && existing != this) {
            engine::Destroy(this);
            return;
        }
        s_agent.Get() = engine::Ref<T>(static_cast<T*>(this));
        registered_ = true;
        OnAgentAwake();
    }

    void OnDestroy() final {
        if (!registered_) return;
        registered_ = false;
        OnAgentDestroy();
        if (engine::Ref<T>* agent = s_agent.TryGet(); agent && agent->Get() == static_cast<T*>(this))
            agent->Reset();
    }

protected:
    virtual void OnAgentAwake() {}
    virtual void OnAgentDestroy() {}

    // Adds a bare T to the host when no agent is registered; it registers itself at once.
    static void CheckAgent() {
        if (!Instance()) ServiceContainer::AddComponent<T>();
    }
    // True when an agent exists or a copy of the template at `path` brought one. A missing template
    // or a copy without a T gives a warning and false (the copy is destroyed), so the caller falls
    // back.
    static bool CheckAgent(std::string_view path) { return CheckFromTemplate(path, false, false); }
    static bool CheckUIAgent(std::string_view path, bool add_beginning = false) {
        return CheckFromTemplate(path, true, add_beginning);
    }

private:
    static bool CheckFromTemplate(std::string_view path, bool ui, bool add_beginning) {
        if (Instance()) return true;
        const std::string type = engine::TypeName(typeid(T));
        if (!engine::Templates::Exists(path)) {
            engine::Log::Warning(type + ": no template at resource path '" + std::string(path) + "'");
            return false;
        }
        engine::GameObject* copy =
            ui ? ServiceContainer::InstantiateUI(path, add_beginning) : ServiceContainer::Instantiate(path);
        if (!copy) return false;
        if (!Instance()) {
            engine::Log::Warning(type + ": the template '" + std::string(path) + "' holds no active " + type +
                                 "; its copy was destroyed");
            engine::Destroy(copy);
            return false;
        }
        return true;
    }

    bool registered_ = false;
    static inline engine::WorldLocal<engine::Ref<T>> s_agent;
};

}  // namespace Korvi
